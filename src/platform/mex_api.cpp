#include "platform/mex_api.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Texts.h"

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
    case mxLOGICAL_CLASS:
      if (count) std::memcpy(out, in, count * sizeof(mxLogical));
      break;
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
int velmora_octave_output(void* array);
void velmora_octave_destroy(void* array);
void velmora_octave_call_begins();
int velmora_octave_is_texts(const void* cells);
void velmora_octave_raise(const char* identifier, const char* message);
int velmora_octave_interrupted();
}
namespace platform {
#endif

#if defined(VELMORA_HOST_OCTAVE)
namespace {
// Octave 7 converts a cell or struct into an array of its own the first time an element is fetched,
// and the dimensions it cached for it before then are never freed (some 80 bytes a call). That holds
// for the cells and structs inside an argument too (the texts of a compound command argument, a
// property's values): each is converted as soon as its container is, and on its own when one of its
// elements is fetched. Every element fetched first, down to the last container, before anything asks
// for a dimension, leaves none. Counting elements caches nothing. A cell array of texts is left as it
// is: its texts are read off Octave's own value (Arrays::each_cell), which converts nothing.
void settle(const mxArray* a) {
  const size_t n = mxGetNumberOfElements(a);
  if (n == 0) return;
  if (mxIsCell(a)) {
    if (velmora_octave_is_texts(a) != 0) return;
    for (size_t i = 0; i < n; ++i)
      if (const mxArray* e = mxGetCell(a, static_cast<mwIndex>(i))) settle(e);
  } else if (mxIsStruct(a)) {
    const int fields = mxGetNumberOfFields(a);
    for (size_t i = 0; i < n; ++i)
      for (int f = 0; f < fields; ++f)
        if (const mxArray* e = mxGetFieldByNumber(a, static_cast<mwIndex>(i), f)) settle(e);
  }
}
}  // namespace
#endif

void begin_call(int nrhs, const mxArray** prhs) {
#if defined(VELMORA_HOST_OCTAVE)
  velmora_octave_call_begins();
  for (int k = 0; k < nrhs; ++k) settle(prhs[k]);
#else
  (void)nrhs;
  (void)prhs;
#endif
}

bool before_output(mxArray* array) {
#if defined(VELMORA_HOST_OCTAVE)
  return velmora_octave_output(array) != 0;
#else
  (void)array;
  return true;
#endif
}

void destroy(mxArray* array) {
#if defined(VELMORA_HOST_OCTAVE)
  velmora_octave_destroy(array);
#else
  mxDestroyArray(array);
#endif
}

#if !defined(VELMORA_HOST_OCTAVE)
}  // namespace platform
// MATLAB's own (libut), which our test host also provides.
extern "C" bool utIsInterruptPending(void);
namespace platform {
#endif

namespace {

// Counts the loaded objects named as the gateway's MEX files (velmora.mex, velmora_engine.mexa64...)
// other than the one at `self`.
int count_others(struct dl_phdr_info* info, size_t, void* data) {
  auto* seen = static_cast<std::pair<ElfW(Addr), int>*>(data);
  if (info->dlpi_name == nullptr || info->dlpi_addr == seen->first) return 0;
  const std::string path(info->dlpi_name);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const bool ours = (name == "velmora.mex" || name == "velmora_engine.mex" || name == "velmora.mexa64" ||
                     name == "velmora_engine.mexa64");
  if (ours) ++seen->second;
  return 0;
}

}  // namespace

bool alone() {
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&count_others), &self) == 0) return true;
  std::pair<ElfW(Addr), int> seen(reinterpret_cast<ElfW(Addr)>(self.dli_fbase), 0);
  dl_iterate_phdr(count_others, &seen);
  return seen.second == 0;
}

bool known_texts(const mxArray* cells) {
#if defined(VELMORA_HOST_OCTAVE)
  return velmora_octave_is_texts(cells) != 0;
#else
  (void)cells;
  return false;
#endif
}

bool interrupted() {
#if defined(VELMORA_HOST_OCTAVE)
  return velmora_octave_interrupted() != 0;
#else
  return utIsInterruptPending();
#endif
}

void raise(const char* identifier, const char* message) {
  // Both hosts take the message as UTF-8 (MATLAB's mexErrMsgIdAndTxt as its mxCreateString does); its
  // texts are those of the error stack, UTF-8 where their bytes are. The host does not return, so the
  // text made is kept where it stays.
  static std::string buffer;
  const std::string_view text = Texts::utf8_of(message, Texts::Coding::kUtf8, buffer);
  if (text.data() != buffer.data()) buffer.assign(text.data(), text.size());
#if defined(VELMORA_HOST_OCTAVE)
  velmora_octave_raise(identifier, buffer.c_str());
#else
  mexErrMsgIdAndTxt(identifier, "%s", buffer.c_str());
#endif
}

}  // namespace platform
