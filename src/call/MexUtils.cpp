#include "call/MexUtils.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "call/MexArgs.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"
#include "platform/mex_owner.h"

namespace {

const char* const lkTANGO_GERR_CODE = "tango_error";
const char* const lkTANGO_GERR_STACK = "tango_error_stack";

const char* const lk_stack_fields[] = {"reason", "desc", "origin", "severity", "severity_str"};

const char* severity_name(int severity) {
  switch (severity) {
    case Tango::WARN: return "Warning";
    case Tango::ERR: return "Error";
    case Tango::PANIC: return "Panic";
    default: return "Unknown";
  }
}

}  // namespace

MexUtils* MexUtils::instance_ = nullptr;

int MexUtils::init() {
  if (instance_ == nullptr) instance_ = new (std::nothrow) MexUtils;
  return instance_ != nullptr ? kNoError : kError;
}

void MexUtils::cleanup() {
  delete instance_;
  instance_ = nullptr;
}

MexUtils::MexUtils() {
  code_ = Arrays::real(0.0);
  if (code_ != nullptr) {
    platform::set_name(code_, lkTANGO_GERR_CODE);
    mexMakeArrayPersistent(code_);
    reset_error();
  }
}

MexUtils::~MexUtils() {
  if (code_ != nullptr) mxDestroyArray(code_);
}

void MexUtils::fill(CORBA::ULong index, const char* reason, const char* desc, const char* origin,
                    Tango::ErrSeverity severity) {
  Tango::DevError& entry = error_.errors[index];
  entry.severity = severity;
  entry.reason = CORBA::string_dup(reason);
  entry.desc = CORBA::string_dup(desc);
  entry.origin = CORBA::string_dup(origin);
}

void MexUtils::set_error(const char* reason, const char* desc, const char* origin, Tango::ErrSeverity severity) {
  reset_error();
  set_global_error_code(-1);
  error_.errors.length(1);
  fill(0, reason, desc, origin, severity);
}

void MexUtils::set_error(const std::string& reason, const std::string& desc, const std::string& origin,
                         Tango::ErrSeverity severity) {
  set_error(reason.c_str(), desc.c_str(), origin.c_str(), severity);
}

void MexUtils::set_error(const Tango::DevFailed& e) {
  reset_error();
  set_global_error_code(-1);
  push_error(e);
}

void MexUtils::set_error(const Refusal& why) {
  reset_error();
  set_global_error_code(-1);
  push_error(why);
}

void MexUtils::push_error(const Refusal& why) {
  for (const Refusal::Entry& e : why.entries()) push_error(e.reason, e.desc, e.origin, e.severity);
}

void MexUtils::push_error(const char* reason, const char* desc, const char* origin, Tango::ErrSeverity severity) {
  const CORBA::ULong n = error_.errors.length();
  error_.errors.length(n + 1);
  fill(n, reason, desc, origin, severity);
}

void MexUtils::push_error(const std::string& reason, const std::string& desc, const std::string& origin,
                          Tango::ErrSeverity severity) {
  push_error(reason.c_str(), desc.c_str(), origin.c_str(), severity);
}

void MexUtils::push_error(const Tango::DevFailed& e) {
  const CORBA::ULong n = error_.errors.length();
  const CORBA::ULong k = e.errors.length();
  error_.errors.length(n + k);
  for (CORBA::ULong i = 0; i < k; ++i) {
    const Tango::DevError& from = e.errors[i];
    fill(n + i, from.reason.in(), from.desc.in(), from.origin.in(), from.severity);
  }
}

void MexUtils::reset_error() {
  set_global_error_code(0);
  error_.errors.length(0);
}

int MexUtils::set_global_error_code(int code) {
  if (code_ == nullptr) return kError;
  *mxGetPr(code_) = static_cast<double>(code);
  return kNoError;
}

int MexUtils::error_code() {
  if (code_ == nullptr) return kError;
  ArrayPtr code(Arrays::real(*mxGetPr(code_)));
  if (!code) return kError;
  if (MexArgs::current().set_output_array(0, code.get(), 1) != kNoError) return kError;
  code.release();
  return kNoError;
}

int MexUtils::error_stack() {
  const CORBA::ULong n = error_.errors.length();
  StructBuilder stack(n, lk_stack_fields);
  if (!stack) return kError;
  for (CORBA::ULong i = 0; i < n; ++i) {
    const Tango::DevError& entry = error_.errors[i];
    // Reporting half an entry would hide which text was lost: one value that cannot be made abandons
    // the whole answer, and the stack stays as it is, as when the struct itself cannot be made.
    const bool complete = stack.set_text(i, 0, entry.reason.in()) && stack.set_text(i, 1, entry.desc.in()) &&
                          stack.set_text(i, 2, entry.origin.in()) &&
                          stack.set_real(i, 3, static_cast<double>(entry.severity)) &&
                          stack.set_text(i, 4, severity_name(entry.severity));
    if (!complete) return kError;
  }
  ArrayPtr result = stack.release();
  if (!result) return kError;
  platform::set_name(result.get(), lkTANGO_GERR_STACK);
  if (MexArgs::current().set_output_array(0, result.get(), 1) != kNoError) return kError;
  result.release();
  return kNoError;
}

void MexUtils::notify(const char* format, ...) {
  static char notify_str[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(notify_str, sizeof notify_str, format, args);
  va_end(args);
  if (needed <= 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(needed) < sizeof notify_str) {
    va_end(again);
    mexPrintf("%s", notify_str);
    return;
  }
  std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(needed) + 1]);
  if (text) {
    std::vsnprintf(text.get(), static_cast<size_t>(needed) + 1, format, again);
    mexPrintf("%s", text.get());
  }
  va_end(again);
}

void MexUtils::notify(const std::string& text) {
  if (!text.empty()) mexPrintf("%s", text.c_str());
}
