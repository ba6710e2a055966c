#include "platform/mex_api.h"

#include <cstdint>
#include <cstring>

namespace platform {

void set_name(mxArray* array, const char* name) {
#if defined(VELMORA_HAVE_MXSETNAME)
  mxSetName(array, name);
#else
  (void)array;
  (void)name;
#endif
}

namespace {

template <class T>
void copy_truth(const void* data, mxLogical* out, size_t count) {
  const T* in = static_cast<const T*>(data);
  for (size_t i = 0; i < count; ++i) out[i] = in[i] != 0;
}

}  // namespace

mxArray* make_logical(mxArray* array) {
  if (array == nullptr) return nullptr;
  const size_t m = mxGetM(array);
  const size_t n = mxGetN(array);
  mxArray* logical = mxCreateLogicalMatrix(static_cast<mwSize>(m), static_cast<mwSize>(n));
  if (logical == nullptr) return nullptr;
  mxLogical* out = static_cast<mxLogical*>(mxGetData(logical));
  const void* in = mxGetData(array);
  const size_t count = m * n;
  switch (mxGetClassID(array)) {
    case mxLOGICAL_CLASS: if (count) std::memcpy(out, in, count * sizeof(mxLogical)); break;
    case mxDOUBLE_CLASS: copy_truth<double>(in, out, count); break;
    case mxSINGLE_CLASS: copy_truth<float>(in, out, count); break;
    case mxINT8_CLASS: copy_truth<int8_t>(in, out, count); break;
    case mxUINT8_CLASS: copy_truth<uint8_t>(in, out, count); break;
    case mxINT16_CLASS: copy_truth<int16_t>(in, out, count); break;
    case mxUINT16_CLASS: copy_truth<uint16_t>(in, out, count); break;
    case mxINT32_CLASS: copy_truth<int32_t>(in, out, count); break;
    case mxUINT32_CLASS: copy_truth<uint32_t>(in, out, count); break;
    case mxINT64_CLASS: copy_truth<int64_t>(in, out, count); break;
    case mxUINT64_CLASS: copy_truth<uint64_t>(in, out, count); break;
    default: break;  // no numeric content: every element stays false
  }
  mxDestroyArray(array);
  return logical;
}

#if defined(VELMORA_HOST_OCTAVE)
}  // namespace platform
// In octave_values.cpp, which sees Octave's C++ side.
extern "C" {
void velmora_octave_output(void* array);
void velmora_octave_call_begins();
void velmora_octave_raise(const char* identifier, const char* message);
}
namespace platform {
#endif

void begin_call(int nrhs, const mxArray** prhs) {
#if defined(VELMORA_HOST_OCTAVE)
  velmora_octave_call_begins();
  // Octave 7 converts a cell or struct argument into an array of its own the first time an element
  // is fetched, and the dimensions it cached for the argument before then are never freed (some 80
  // bytes a call). One element fetched first, before anything asks for a dimension, leaves none.
  for (int k = 0; k < nrhs; ++k) {
    const mxArray* a = prhs[k];
    if (mxGetNumberOfElements(a) == 0) continue;
    if (mxIsCell(a)) (void)mxGetCell(a, 0);
    else if (mxIsStruct(a) && mxGetNumberOfFields(a) > 0) (void)mxGetFieldByNumber(a, 0, 0);
  }
#else
  (void)nrhs;
  (void)prhs;
#endif
}

void before_output(mxArray* array) {
#if defined(VELMORA_HOST_OCTAVE)
  velmora_octave_output(array);
#else
  (void)array;
#endif
}

void raise(const char* identifier, const char* message) {
#if defined(VELMORA_HOST_OCTAVE)
  velmora_octave_raise(identifier, message);
#else
  mexErrMsgIdAndTxt(identifier, "%s", message);
#endif
}

}  // namespace platform
