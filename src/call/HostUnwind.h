// What a catch of everything lets through. MATLAB ends a MEX call (mexErrMsgIdAndTxt, an mxCreate*
// that finds no memory) by unwinding it with an exception of its own, after it has freed every array
// the call made; a `catch (...)` that kept it would go on with freed arrays and answer as if nothing
// had happened. So in the MATLAB build every `catch (...)` starts with `HostUnwind::let_through()`,
// which rethrows what is neither ours nor the Tango library's: std::exception and CORBA::Exception
// (Tango::DevFailed is one). Octave's errors and our test host's are C++ exceptions the gateway has
// always answered itself, so there it does nothing.
//
//   } catch (...) {
//     HostUnwind::let_through();
//     ...the unknown error, written as before
//   }
#ifndef VELMORA_CALL_HOSTUNWIND_H
#define VELMORA_CALL_HOSTUNWIND_H

#include <tango.h>

#include <exception>

class HostUnwind {
 public:
  // Only inside a handler: rethrows the exception being handled unless it is ours.
  static void let_through() {
#if defined(VELMORA_HOST_MATLAB)
    try {
      throw;
    } catch (const std::exception&) {
    } catch (const CORBA::Exception&) {
    }
#endif
  }

  HostUnwind() = delete;
};

#endif
