#include "call/MexArgs.h"

#include <algorithm>

#include "call/MexUtils.h"
#include "platform/Arrays.h"

namespace {

// Indexed by class ID as mxGetClassID numbers them.
const char* const lk_class_names[] = {"unknown", "cell",   "struct", "object", "char",     "sparse",
                                      "double",  "single", "int8",   "uint8",  "int16",    "uint16",
                                      "int32",   "uint32", "int64",  "uint64", "function", "opaque"};
constexpr int kClassNameCount = sizeof lk_class_names / sizeof lk_class_names[0];

// The older forms record what the checks refuse when asked to.
bool recorded(int flag, const Refusal& why) {
  if (flag != 0 && MexUtils::instance() != nullptr) MexUtils::instance()->set_error(why);
  return false;
}

std::string dimension(int d, const char* letter) { return d == -1 ? letter : std::to_string(d); }

std::string argument(int pos) { return "input argument #" + std::to_string(pos); }

}  // namespace

MexArgs& MexArgs::current() {
  static MexArgs args;
  return args;
}

void MexArgs::set(int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
  nlhs_ = nlhs;
  plhs_ = plhs;
  nrhs_ = nrhs;
  prhs_ = prhs;
}

mxArray* MexArgs::default_prhs() const { return Arrays::real(-1.0); }

bool MexArgs::is_string(int pos, Refusal& why) const {
  if (pos < 0 || pos >= nrhs_) {
    why = Refusal("internal error", "invalid argument position specified", "MexArgs::is_string");
    return false;
  }
  if (mxIsChar(prhs_[pos]) && (!names_in_rows_ || mxGetM(prhs_[pos]) <= 1)) return true;
  why = Refusal("invalid argument specified",
                argument(pos) +
                    (mxIsChar(prhs_[pos]) ? " must be one row of characters, not a char matrix" : " must be a string"),
                "MexArgs::is_string");
  return false;
}

bool MexArgs::is_string(int pos, int flag) const {
  Refusal why;
  return is_string(pos, why) || recorded(flag, why);
}

bool MexArgs::read_string(int pos, std::string& out, Refusal& why) const {
  if (!is_string(pos, why)) return false;
  const char* const origin = "MexArgs::get_input_string";
  const Arrays::Reading read = Arrays::read(prhs_[pos], out);
  if (read == Arrays::Text::kRead) return true;
  if (read == Arrays::Text::kNotText)
    why = Refusal("internal error", "out of memory", origin);
  else
    why = Refusal("invalid argument specified", argument(pos) + " holds " + Texts::refusal(read), origin);
  return false;
}

int MexArgs::get_input_string(int pos, std::string& out, int flag) const {
  Refusal why;
  return read_string(pos, out, why) || recorded(flag, why) ? kNoError : kError;
}

const mxArray* MexArgs::read_array(int pos, int class_id, int m, int n, Refusal& why) const {
  const char* const origin = "MexArgs::get_input_array";
  if (pos < 0 || pos >= nrhs_) {
    why = Refusal("internal error", "invalid argument position specified", origin);
    return nullptr;
  }
  const mxArray* a = prhs_[pos];
  const bool fits = (class_id == -1 || static_cast<int>(mxGetClassID(a)) == class_id) &&
                    (m == -1 || mxGetM(a) == static_cast<size_t>(m)) &&
                    (n == -1 || mxGetN(a) == static_cast<size_t>(n));
  if (fits) return a;
  // With no class asked for the message names the shape alone.
  std::string desc = dimension(m, "m") + "-by-" + dimension(n, "n") + " ";
  if (class_id >= 0 && class_id < kClassNameCount)
    desc += lk_class_names[class_id] + std::string(" ");
  else if (class_id != -1)
    desc += "unknown ";
  desc += "array expected";
  why = Refusal("invalid argument specified", desc, origin);
  return nullptr;
}

const mxArray* MexArgs::get_input_array(int pos, int class_id, int m, int n, int flag) const {
  Refusal why;
  const mxArray* a = read_array(pos, class_id, m, n, why);
  if (a == nullptr) recorded(flag, why);
  return a;
}

int MexArgs::set_output_array(int pos, mxArray* array, int flag) {
  // Output 0 is there even when no output was asked for: MATLAB and Octave make it `ans`. A query
  // typed at the prompt shows its result, and tag 1 typed there shows the stack instead of
  // replacing it with this refusal.
  if (pos < 0 || pos >= std::max(nlhs_, 1)) {
    recorded(flag, Refusal("internal error", "invalid argument position specified", "MexArgs::set_output_array"));
    return kError;
  }
  // An array made as Octave's own value needs a holder to be handed back.
  if (!platform::before_output(array)) {
    recorded(flag, Refusal("out of memory", "mxCreateCellMatrix failed", "MexArgs::set_output_array"));
    return kError;
  }
  plhs_[pos] = array;
  return kNoError;
}
