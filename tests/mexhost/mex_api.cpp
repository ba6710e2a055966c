// The mex* functions: MATLAB's libmex. Pointers go through the registry first, as in libmx.
#include <cstdarg>
#include <cstring>
#include <string>

#include "host_state.h"

using namespace mexhost::detail;

// --- the MEX side -----------------------------------------------------------------------------

void mexMakeArrayPersistent(mxArray* pa) {
  mxArray* a = live(pa, "mexMakeArrayPersistent");
  if (a == nullptr) return;
  if (a->input > 0) {
    violation("mexMakeArrayPersistent: " + tagged(a) + " is an input of the call");
    return;
  }
  if (!a->persistent) {
    a->persistent = true;
    ++state().persistent;
  }
}

int mexAtExit(void (*exit_fcn)(void)) {
  // The hook belongs to the MEX file that runs now; registering again replaces it.
  State& s = state();
  const mexhost::MexFunction fn = s.frames.empty() ? nullptr : s.frames.back().fn;
  for (auto& hook : s.exit_hooks)
    if (hook.first == fn) {
      hook.second = exit_fcn;
      return 0;
    }
  s.exit_hooks.emplace_back(fn, exit_fcn);
  return 0;
}

int mexPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = vformat(fmt, ap);
  va_end(ap);
  State& s = state();
  s.printed_text += text;
  const int n = static_cast<int>(text.size());
  s.printed.push_back(std::move(text));
  return n;
}

void mexErrMsgTxt(const char* error_msg) {
  if (state().matlab) terminate_call(error_msg ? error_msg : "", "");
  throw mexhost::MexError(error_msg ? error_msg : "");
}

void mexErrMsgIdAndTxt(const char* identifier, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = vformat(fmt, ap);
  va_end(ap);
  if (state().matlab) terminate_call(std::move(text), identifier ? identifier : "");
  throw mexhost::MexError(std::move(text), identifier ? identifier : "");
}

void mexWarnMsgTxt(const char* warning_msg) { state().warnings.emplace_back(warning_msg ? warning_msg : ""); }

void mexWarnMsgIdAndTxt(const char* identifier, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = vformat(fmt, ap);
  va_end(ap);
  if (identifier != nullptr && *identifier != '\0') text = std::string(identifier) + ": " + text;
  state().warnings.push_back(std::move(text));
}

int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* fcn_name) {
  // A nonzero return stands for an error MATLAB raised inside the called function.
  if (state().fail_call_matlab) return 1;
  if (fcn_name == nullptr || std::strcmp(fcn_name, "transpose") != 0) {
    violation(std::string("mexCallMATLAB: this host only provides transpose, not '") +
              (fcn_name ? fcn_name : "(null)") + "'");
    return 1;
  }
  if (nrhs != 1 || prhs == nullptr || nlhs < 0 || nlhs > 1 || (nlhs == 1 && plhs == nullptr)) return 1;
  const mxArray* in = live(prhs[0], "mexCallMATLAB");
  if (in == nullptr) return 1;
  if (!has_data(in->cls)) {
    violation(std::string("mexCallMATLAB: this host cannot transpose a ") + class_name(in->cls));
    return 1;
  }
  if (in->dims.size() != 2) return 1;  // MATLAB: transpose on N-D arrays is not defined
  if (!next_creation_ok()) return 1;
  const size_t m = in->dims[0], n = in->dims[1], es = element_size(in->cls);
  mxArray* out = make2(in->cls, n, m, in->complex);
  if (out == nullptr) return 1;
  const void* from[2] = {in->re, in->im};
  void* to[2] = {out->re, out->im};
  for (int part = 0; part < 2; ++part) {
    if (from[part] == nullptr) continue;
    const char* src = static_cast<const char*>(from[part]);
    char* dst = static_cast<char*>(to[part]);
    for (size_t c = 0; c < n; ++c)
      for (size_t r = 0; r < m; ++r) std::memcpy(dst + (c + r * n) * es, src + (r + c * m) * es, es);
  }
  if (nlhs == 1)
    plhs[0] = out;
  else
    kill(out);  // with no output requested the result would only go to ans
  return 0;
}
