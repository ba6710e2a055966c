// Which MATLAB arrays the conversions take numbers from. A sparse array holds only its nonzero
// entries, so reading it as m times n elements would read past its data: it is never accepted, and
// the refusal says that a full array is expected.
#ifndef VELMORA_CONVERSION_INPUTSHAPE_H
#define VELMORA_CONVERSION_INPUTSHAPE_H

#include <string>

#include "platform/mex_api.h"

class InputShape {
 public:
  // A full array of class `cls` with one row and one column / with one row.
  static bool is_scalar(const mxArray* a, mxClassID cls) {
    return mxGetClassID(a) == cls && mxGetM(a) == 1 && mxGetN(a) == 1 && !mxIsSparse(a);
  }
  static bool is_row(const mxArray* a, mxClassID cls) {
    return mxGetClassID(a) == cls && mxGetM(a) == 1 && !mxIsSparse(a);
  }

  // "1-by-1 int32 array expected" (`shape` "1-by-1", `class_name` "int32", then `note`); for a sparse
  // `given` the text ends in " (full, not sparse)".
  static std::string expected(const char* shape, const char* class_name, const mxArray* given, const char* note = "") {
    std::string text = std::string(shape) + " " + class_name + " array expected" + note;
    if (given != nullptr && mxIsSparse(given)) text += " (full, not sparse)";
    return text;
  }

  InputShape() = delete;
};

#endif
