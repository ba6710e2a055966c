// The test side of our MEX host: run mexFunction as MATLAB would, build inputs, read outputs, check
// for leaks and misuse, and inject out-of-memory faults.
//
// What the host does where MATLAB leaves it open: every array creation (each mxCreate* function,
// mxDuplicateArray, the output of mexCallMATLAB) counts as one for fault injection;
// mxCreateUninitNumericMatrix fills its elements with the byte 0xA5, so that one the caller forgot to
// write shows; mexCallMATLAB knows "transpose" only; mxArrayToString makes characters up to 0xFF one
// byte each and higher ones UTF-8.
//
// The host keeps a registry of every array. Misuse that would corrupt memory in a real host (double
// destroy, use of a destroyed array, an array in two containers, ...) is not acted on: it is recorded
// as a violation, so a test can assert `violations().empty()`. Destroyed arrays are kept as tombstones
// so their addresses are not handed out again while a stale pointer may still be used.
#ifndef MEXHOST_MEXHOST_H
#define MEXHOST_MEXHOST_H

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "mex.h"

namespace mexhost {

// A MEX file's entry point.
using MexFunction = void (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// What mexErrMsgTxt / mexErrMsgIdAndTxt throw to unwind the MEX call.
struct MexError : std::exception {
  std::string message;
  std::string identifier;  // empty for mexErrMsgTxt
  MexError(std::string msg, std::string id = {}) : message(std::move(msg)), identifier(std::move(id)) {}
  const char* what() const noexcept override { return message.c_str(); }
};

struct CallResult {
  bool raised = false;
  std::string error;                   // the error text when raised
  std::string error_id;                // its identifier, if mexErrMsgIdAndTxt raised it
  std::vector<mxArray*> outputs;       // max(nlhs, 1) slots, null where unset; owned by the test
  std::vector<std::string> reclaimed;  // temporaries the host destroyed after the call, e.g. "double 1x1"
};

// What ends a MEX call while the host emulates MATLAB: mexErrMsgTxt / mexErrMsgIdAndTxt, and an
// injected creation failure (identifier "MATLAB:nomem"), as MATLAB's out-of-memory handler ends the
// MEX file. Not a std::exception: it is the host's own, which the MEX file may not stop.
struct Termination {
  std::string message;
  std::string identifier;
};

// MATLAB's own handling of a MEX call, on (true) or off (the default, for unit tests): errors are
// raised with a Termination, and an injected creation failure terminates the call instead of
// answering null. Either frees every array the call made before it unwinds, as MATLAB cleans up
// what the MEX file created when it ends the file: an owner that destroys one of them as the call
// unwinds destroys it twice, which is a violation.
void emulate_matlab(bool on);

// Runs `fn` like a host: plhs starts null; a MexError (or a Termination) becomes `raised`; any other
// exception is a violation. Afterwards every array created during the call that is not persistent,
// not in a container and not an output is destroyed and listed in `reclaimed`. When the call raised,
// its outputs are reclaimed too, as MATLAB discards them. Inputs are checked to be unchanged.
CallResult call(MexFunction fn, int nlhs, std::vector<const mxArray*> inputs);
// The MEX file linked with the test.
inline CallResult call(int nlhs, std::vector<const mxArray*> inputs) {
  return call(&mexFunction, nlhs, std::move(inputs));
}
// Destroys the outputs of a call and nulls them.
void destroy_outputs(CallResult& result);

// `clear mexname`: runs the mexAtExit hook of the MEX file `fn` once and forgets it (without `fn`:
// every MEX file's). Persistent arrays are left to the hook, as in MATLAB. Static objects of the MEX
// file are not destroyed here: unloading it is the caller's part.
void clear_mex();
void clear_mex(MexFunction fn);
bool has_exit_hook();
bool has_exit_hook(MexFunction fn);

// --- registry ---------------------------------------------------------------------------------
size_t live_arrays();                 // every live array, persistent ones included
size_t persistent_arrays();           // live arrays marked with mexMakeArrayPersistent
size_t outstanding_mx_allocations();  // mxMalloc/mxCalloc/mxArrayToString blocks not yet mxFree'd
bool is_live(const mxArray* a);
bool is_persistent(const mxArray* a);
// "double 1x1", "complex single 2x3", "cell 1x2"; or "null", "destroyed ...", "unknown pointer".
std::string describe(const mxArray* a);
// One description per live array that is in no container, in creation order: what a leak check prints.
std::vector<std::string> live_array_descriptions();

// Destroys every live, non-persistent array that is in no container (with what it contains).
void destroy_all_test_arrays();
// Frees every outstanding mxMalloc/mxCalloc/mxArrayToString block.
void free_all_mx_allocations();

std::vector<std::string> violations();
void clear_violations();

// --- fault injection --------------------------------------------------------------------------
// The n-th array creation from now (1-based; every mx*Create* function, mxDuplicateArray and the
// output of mexCallMATLAB's transpose) returns null. One shot; n <= 0 cancels.
void fail_creation_at(int n);
// The n-th mxArrayToString call from now returns null. One shot; n <= 0 cancels.
void fail_string_at(int n);
// The n-th array creation from now throws std::bad_alloc instead of returning: something a handler
// does not expect, which the MEX file must still keep from reaching the host. One shot.
void throw_at_creation(int n);
// While set, mexCallMATLAB returns nonzero without doing anything.
void fail_call_matlab(bool on);
// utIsInterruptPending answers true from its `after`-th question on (0: never).
void interrupt(int after);
// Cancels all of the above and restarts both counters.
void reset_faults();
// Restarts both counters, so that a test can count what one call creates and then inject at 1..N.
void count_creations();
int creations_since_reset();
int strings_since_reset();

// --- output -----------------------------------------------------------------------------------
std::vector<std::string> printed();  // one entry per mexPrintf
std::string printed_text();          // all of it, concatenated
void clear_printed();
std::vector<std::string> warnings();  // mexWarnMsgTxt / mexWarnMsgIdAndTxt texts ("id: text" with an id)

// Between tests: faults, counters, printed text, warnings and violations. Arrays are left alone.
void reset();

// reset() when made; when it ends, destroys the test's remaining arrays, frees outstanding mx
// allocations and cancels faults. Persistent arrays stay: they belong to the MEX file.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// --- builders (owned by the test; they neither count as creations nor can be made to fail) --------
mxArray* double_scalar(double v);
mxArray* int16_scalar(int16_t v);
mxArray* char_row(const std::string& bytes);  // 1-by-N, one character per byte (1-by-0 for "")
mxArray* char_row(const std::u16string& chars);
// rows-by-cols, characters in column-major order; throws std::invalid_argument on a size mismatch.
mxArray* char_array(mwSize rows, mwSize cols, const std::string& column_major_chars);
mxArray* char_array(mwSize rows, mwSize cols, const std::u16string& column_major_chars);
// m-by-n of `cls` (numeric or logical), copying m*n elements from `re` (and `im`, which makes it
// complex) when given; zeros otherwise.
mxArray* numeric(mxClassID cls, mwSize m, mwSize n, const void* re = nullptr, const void* im = nullptr);
// An m-by-n sparse double with the given values (column-major, zeros included); its data holds only
// the nonzero ones, packed, as a real host's does.
mxArray* sparse(mwSize m, mwSize n, const std::vector<double>& column_major);
// A 1-by-N cell / 1-by-1 struct holding the given arrays (they become contained).
mxArray* cell_row(const std::vector<mxArray*>& items);
mxArray* cell_matrix(mwSize m, mwSize n, const std::vector<mxArray*>& items);  // items column-major
mxArray* struct_1x1(const std::vector<std::pair<std::string, mxArray*>>& fields);

// The MATLAB class of a C++ element type.
template <class T>
constexpr mxClassID class_of() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    return mxLOGICAL_CLASS;
  else if constexpr (std::is_same_v<U, char16_t>)
    return mxCHAR_CLASS;
  else if constexpr (std::is_same_v<U, double>)
    return mxDOUBLE_CLASS;
  else if constexpr (std::is_same_v<U, float>)
    return mxSINGLE_CLASS;
  else {
    static_assert(std::is_integral_v<U> && !std::is_same_v<U, char>,
                  "no MATLAB class for this type (use int8_t/uint8_t for bytes)");
    constexpr bool s = std::is_signed_v<U>;
    if constexpr (sizeof(U) == 1)
      return s ? mxINT8_CLASS : mxUINT8_CLASS;
    else if constexpr (sizeof(U) == 2)
      return s ? mxINT16_CLASS : mxUINT16_CLASS;
    else if constexpr (sizeof(U) == 4)
      return s ? mxINT32_CLASS : mxUINT32_CLASS;
    else
      return s ? mxINT64_CLASS : mxUINT64_CLASS;
  }
}

template <class T>
mxArray* numeric_row(const std::vector<T>& v) {
  mxArray* a = numeric(class_of<T>(), 1, v.size());
  T* out = static_cast<T*>(mxGetData(a));
  for (size_t i = 0; i < v.size(); ++i) out[i] = v[i];  // element-wise: std::vector<bool> has no data()
  return a;
}

// The text of a char array (same byte encoding as mxArrayToString); throws std::invalid_argument for
// anything else.
std::string to_string(const mxArray* a);
std::u16string to_u16string(const mxArray* a);

namespace detail {
void check_values(const mxArray* a, mxClassID cls, bool imag);
}

// The elements (real or imaginary part) of an array whose class is exactly class_of<T>(), in
// column-major order; throws std::invalid_argument otherwise, so a class mismatch fails the test.
template <class T>
std::vector<T> values(const mxArray* a) {
  detail::check_values(a, class_of<T>(), false);
  const T* p = static_cast<const T*>(mxGetData(a));
  return std::vector<T>(p, p + mxGetNumberOfElements(a));
}
template <class T>
std::vector<T> imag_values(const mxArray* a) {
  detail::check_values(a, class_of<T>(), true);
  const T* p = static_cast<const T*>(mxGetImagData(a));
  return std::vector<T>(p, p + mxGetNumberOfElements(a));
}

}  // namespace mexhost

#endif
