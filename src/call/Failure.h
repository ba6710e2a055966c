// A failure as the engine raises it to MATLAB code: an identifier made of the reason that names it
// and a message made of what says most about it, both read from the error stack.
#ifndef VELMORA_CALL_FAILURE_H
#define VELMORA_CALL_FAILURE_H

#include <tango.h>

#include <string>

#include "call/Refusal.h"

class Failure {
 public:
  // "velmora:<id>": the innermost entry's reason made an identifier ("com. error" gives com_error), a
  // CORBA system exception named by its minor code (TRANSIENT_ConnectFailed), and every refusal of
  // bad input by one of two words: invalid_argument (what was given is not what the call takes) or
  // invalid_value (a value its type cannot hold).
  static std::string identifier(const Tango::DevErrorList& errors);
  // The description that says most: the innermost one, unless it is a CORBA system exception's, which
  // is then added in parentheses to the next one's ("Failed to connect to database on host vm with
  // port 10000 (TRANSIENT CORBA system exception: TRANSIENT_ConnectFailed)").
  static std::string message(const Tango::DevErrorList& errors);
  static std::string identifier(const Refusal& why);
  static std::string message(const Refusal& why);
  // "<id>: <message>", the identifier without "velmora:": what one entry of a call on many (an
  // item read, a device of a fan-out) says of its failure, as raising it would.
  static std::string text(const Refusal& why);

  Failure() = delete;
};

#endif
