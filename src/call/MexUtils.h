#ifndef VELMORA_CALL_MEXUTILS_H
#define VELMORA_CALL_MEXUTILS_H

#include <tango.h>

#include <string>

#include "call/Refusal.h"
#include "call/Status.h"
#include "platform/mex_api.h"

// The error stack and code that MATLAB reads back through tags 0 and 1, and printing to the command
// window. Failures never raise MATLAB errors: they land here.
class MexUtils {
 public:
  static int init();
  static void cleanup();
  static MexUtils* instance() { return instance_; }

  void set_error(const char* reason, const char* desc, const char* origin, Tango::ErrSeverity severity = Tango::ERR);
  void set_error(const std::string& reason, const std::string& desc, const std::string& origin,
                 Tango::ErrSeverity severity = Tango::ERR);
  void set_error(const Tango::DevFailed& e);
  // A new stack of the refusal's entries.
  void set_error(const Refusal& why);

  void push_error(const char* reason, const char* desc, const char* origin, Tango::ErrSeverity severity = Tango::ERR);
  void push_error(const std::string& reason, const std::string& desc, const std::string& origin,
                  Tango::ErrSeverity severity = Tango::ERR);
  void push_error(const Tango::DevFailed& e);
  void push_error(const Refusal& why);

  void reset_error();
  int set_global_error_code(int code);

  int error_code();   // tag 0
  int error_stack();  // tag 1

  void notify(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void notify(const std::string& text);

  // Read access for tests and callers that need to inspect the state.
  const Tango::DevErrorList& errors() const { return error_.errors; }

  virtual ~MexUtils();

 private:
  MexUtils();
  MexUtils(const MexUtils&) = delete;
  MexUtils& operator=(const MexUtils&) = delete;

  void fill(CORBA::ULong index, const char* reason, const char* desc, const char* origin, Tango::ErrSeverity severity);

  Tango::DevFailed error_;
  mxArray* code_ = nullptr;

  static MexUtils* instance_;
};

#endif
