/*
 * Gives handlers bounds-checked access to the inputs and outputs of one call. The argument
 * pointers are borrowed, not copied, so set() has to run at the start of each call, before any
 * other access. A failed check passes through record() and comes back as false, null or kError, so
 * a caller can probe silently with flag 0 and still learn the outcome.
 */
#include "gateway/MexArgs.h"

#include <algorithm>

#include "gateway/MexUtils.h"
#include "platform/mex_owner.h"

namespace {

// Indexed by class ID as mxGetClassID numbers them.
const char* const lk_class_names[] = {
    "unknown", "cell",  "struct", "object", "char",   "sparse", "double", "single", "int8",
    "uint8",   "int16", "uint16", "int32",  "uint32", "int64",  "uint64", "function", "opaque"};
constexpr int kClassNameCount = sizeof lk_class_names / sizeof lk_class_names[0];

void record(int flag, const char* reason, const std::string& desc, const char* origin) {
  if (flag != 0 && MexUtils::instance() != nullptr)
    MexUtils::instance()->set_error(reason, desc.c_str(), origin, Tango::ERR);
}

// A dimension of -1 means any size and shows as its letter.
std::string dimension(int d, const char* letter) { return d == -1 ? letter : std::to_string(d); }

}  // namespace

MexArgs::MexArgs() {
  default_ = mxCreateDoubleMatrix(1, 1, mxREAL);
  // The host frees ordinary arrays when the call that made them returns; a persistent one
  // survives, and so must be destroyed in the destructor.
  if (default_ != nullptr) {
    *mxGetPr(default_) = -1.0;
    mexMakeArrayPersistent(default_);
  }
}

MexArgs::~MexArgs() {
  if (default_ != nullptr) mxDestroyArray(default_);
}

void MexArgs::set(int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
  nlhs_ = nlhs;
  plhs_ = plhs;
  nrhs_ = nrhs;
  prhs_ = prhs;
}

mxArray* MexArgs::default_prhs() const {
  // Each caller gets its own array, since the host takes over what is stored as an output; -1
  // still results when the constructor's allocation failed.
  return new_double(default_ != nullptr ? *mxGetPr(default_) : -1.0);
}

bool MexArgs::is_string(int pos, int flag) const {
  if (pos < 0 || pos >= nrhs_) {
    record(flag, "internal error", "invalid argument position specified", "MexArgs::is_string");
    return false;
  }
  if (mxIsChar(prhs_[pos])) return true;
  // Positions count from 0, where the command tag sits, so #1 is the first argument after it.
  record(flag, "invalid argument specified",
         "input argument #" + std::to_string(pos) + " must be a string", "MexArgs::is_string");
  return false;
}

int MexArgs::get_input_string(int pos, std::string& out, int flag) const {
  if (!is_string(pos, flag)) return kError;
  MxText text = text_of(prhs_[pos]);
  if (!text) {
    record(flag, "internal error", "out of memory", "MexArgs::get_input_string");
    return kError;
  }
  if (cut_short(prhs_[pos], text.get())) {
    record(flag, "invalid argument specified",
           "input argument #" + std::to_string(pos) + " holds a NUL character, which a Tango string cannot carry",
           "MexArgs::get_input_string");
    return kError;
  }
  // Assigned only after every check, so a failure leaves `out` as it was.
  out.assign(text.get());
  return kNoError;
}

const mxArray* MexArgs::get_input_array(int pos, int class_id, int m, int n, int flag) const {
  if (pos < 0 || pos >= nrhs_) {
    record(flag, "internal error", "invalid argument position specified",
           "MexArgs::get_input_array");
    return nullptr;
  }
  const mxArray* a = prhs_[pos];
  // -1 accepts any class or size. mxGetN multiplies all dimensions after the first: a 2-by-3-by-4
  // array counts as 2-by-12.
  const bool fits = (class_id == -1 || static_cast<int>(mxGetClassID(a)) == class_id) &&
                    (m == -1 || mxGetM(a) == static_cast<size_t>(m)) &&
                    (n == -1 || mxGetN(a) == static_cast<size_t>(n));
  if (fits) return a;
  // With no class asked for the message names the shape alone.
  std::string desc = dimension(m, "m") + "-by-" + dimension(n, "n") + " ";
  // Class 6 with m = 1 and n = -1 gives "1-by-n double array expected".
  if (class_id >= 0 && class_id < kClassNameCount) desc += lk_class_names[class_id] + std::string(" ");
  else if (class_id != -1) desc += "unknown ";
  desc += "array expected";
  record(flag, "invalid argument specified", desc, "MexArgs::get_input_array");
  return nullptr;
}

int MexArgs::set_output_array(int pos, mxArray* array, int flag) {
  // Output 0 is there even when no output was asked for: MATLAB and Octave make it `ans`. A query
  // typed at the prompt shows its result, and tag 1 typed there shows the stack instead of
  // replacing it with this refusal.
  if (pos < 0 || pos >= std::max(nlhs_, 1)) {
    record(flag, "internal error", "invalid argument position specified",
           "MexArgs::set_output_array");
    // The array is not taken on this path; it stays with the caller, as MexFile::version relies
    // on.
    return kError;
  }
  platform::before_output(array);
  plhs_[pos] = array;
  return kNoError;
}
