// Owners for what the host hands us: an mxArray until it is stored in an output or a container, and a
// text copy from mxArrayToString until it is released. Every path, failing ones included, lets go.
#ifndef VELMORA_PLATFORM_MEX_OWNER_H
#define VELMORA_PLATFORM_MEX_OWNER_H

#include <cstring>
#include <memory>

#include "platform/mex_api.h"

struct ArrayDeleter {
  void operator()(mxArray* a) const { mxDestroyArray(a); }
};
using ArrayPtr = std::unique_ptr<mxArray, ArrayDeleter>;

struct TextDeleter {
  void operator()(char* text) const { mxFree(text); }
};
using MxText = std::unique_ptr<char, TextDeleter>;

inline MxText text_of(const mxArray* a) { return MxText(mxArrayToString(a)); }

// The copy of a char array ends at its first NUL character, and a Tango string cannot carry one:
// true when `a` holds one, so that its copy `text` would send only the part before it.
inline bool cut_short(const mxArray* a, const char* text) {
  return std::strlen(text) < mxGetNumberOfElements(a);
}
constexpr const char* kNulRefused = "text holds a NUL character, which a Tango string cannot carry";

// A 1-by-1 real double holding `v`, or null when the host is out of memory.
inline mxArray* new_double(double v) {
  mxArray* a = mxCreateDoubleMatrix(1, 1, mxREAL);
  if (a != nullptr) *mxGetPr(a) = v;
  return a;
}

// A real numeric array of two dimensions.
inline mxArray* new_numeric(size_t m, size_t n, mxClassID cls) {
  const mwSize dims[2] = {static_cast<mwSize>(m), static_cast<mwSize>(n)};
  return mxCreateNumericArray(2, dims, cls, mxREAL);
}

// A 1-by-n struct array with the given field names.
inline mxArray* new_structs(size_t n, int field_count, const char* const* fields) {
  const mwSize dims[2] = {1, static_cast<mwSize>(n)};
  return mxCreateStructArray(2, dims, field_count, const_cast<const char**>(fields));
}

// A 1-by-n cell array.
inline mxArray* new_cells(size_t n) {
  const mwSize dims[2] = {1, static_cast<mwSize>(n)};
  return mxCreateCellArray(2, dims);
}

#endif
