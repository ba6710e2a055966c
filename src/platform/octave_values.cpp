// Octave only: large numeric results made as Octave's own values, so that handing them back costs no
// copy. An array made with mxCreate* is copied into a new Octave value when the call returns (and the
// fresh pages of both are faulted in); an mxArray that wraps an Octave value is handed back as that
// value. Nothing is looked up by name, so a user's function cannot stand in for the one meant.
//
// Octave's mex.h declares mxArray as void, its mxarray.h as the class; this file sees only the
// class, the rest of the gateway only mex.h, and the two meet through the C functions below.
#include <octave/oct.h>
#include <octave/mxarray.h>

#include <cstring>
#include <utility>
#include <vector>

extern "C" {
mxArray* mxCreateCellMatrix(mwSize m, mwSize n);
void mxSetCell(mxArray* cell, mwIndex i, mxArray* value);
}

namespace {

// A wrapper is not among the arrays the call's clean-up frees. Inside a struct or cell it is freed
// with its container; returned by itself it is put in its holder, a one-cell array of the call's own,
// which the clean-up frees after the value has been handed back.
struct Owned {
  void* value;
  mxArray* holder;
};
std::vector<Owned> owned;  // this call's

template <class Array>
void* wrap(size_t m, size_t n, void** data) {
  Array values(dim_vector(static_cast<octave_idx_type>(m), static_cast<octave_idx_type>(n)));
  *data = values.fortran_vec();
  return new (std::nothrow) mxArray(false, octave_value(values));
}

}  // namespace

extern "C" {

// A real m-by-n array of MATLAB class `cls` made as an Octave value; its elements at *data. Null
// when the class has no such value here or memory is short.
void* velmora_octave_value(size_t m, size_t n, int cls, void** data) {
  mxArray* holder = mxCreateCellMatrix(1, 1);
  if (holder == nullptr) return nullptr;
  void* value = nullptr;
  try {
    switch (cls) {
      case mxDOUBLE_CLASS: value = wrap<NDArray>(m, n, data); break;
      case mxSINGLE_CLASS: value = wrap<FloatNDArray>(m, n, data); break;
      case mxINT16_CLASS: value = wrap<int16NDArray>(m, n, data); break;
      case mxINT32_CLASS: value = wrap<int32NDArray>(m, n, data); break;
      case mxUINT8_CLASS: value = wrap<uint8NDArray>(m, n, data); break;
      case mxUINT16_CLASS: value = wrap<uint16NDArray>(m, n, data); break;
      case mxUINT32_CLASS: value = wrap<uint32NDArray>(m, n, data); break;
      default: break;
    }
    if (value != nullptr) owned.push_back({value, holder});
  } catch (...) {
    // The wrapper, if any, is not handed out: free it and report no array.
    delete static_cast<mxArray*>(value);
    value = nullptr;
  }
  return value;
}

// `array` is about to be output 0: a wrapper of this call's goes into its holder.
void velmora_octave_output(void* array) {
  for (const Owned& o : owned)
    if (o.value == array) mxSetCell(o.holder, 0, static_cast<mxArray*>(array));
}

// A new call: the holders of the last one are gone with it.
void velmora_octave_call_begins() { owned.clear(); }

// Whether the user asked to interrupt (Ctrl-C): Octave notes it and acts on it once the call returns.
int velmora_octave_interrupted() { return octave_signal_caught != 0 || octave_interrupt_state > 0; }

// An identified error raised as Octave's own, as mexErrMsgIdAndTxt would, but without the MEX file's
// name before the message: the functions that call the engine are what the user called.
void velmora_octave_raise(const char* identifier, const char* message) { error_with_id(identifier, "%s", message); }

}  // extern "C"
