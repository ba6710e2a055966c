// An owner for what the host hands us: an mxArray until it is stored in an output or a container.
// Every path, failing ones included, lets go.
#ifndef VELMORA_PLATFORM_MEX_OWNER_H
#define VELMORA_PLATFORM_MEX_OWNER_H

#include <exception>
#include <memory>

#include "platform/mex_api.h"

namespace platform {

// Whether the host is ending the call now. MATLAB frees every array a MEX call made when it ends the
// call (an error raised, memory that ran out) and then unwinds it: an owner that destroyed its array
// as it is unwound would destroy it a second time. Asked by the owners as they go: true in the MATLAB
// build when more exceptions are in flight than when the owner was made, which is the host's
// unwinding or one of ours that a catch above will answer; either way the call's end frees the array.
class Unwinding {
 public:
#if defined(VELMORA_HOST_MATLAB)
  bool now() const { return std::uncaught_exceptions() > at_start_; }

 private:
  int at_start_ = std::uncaught_exceptions();
#else
  bool now() const { return false; }
#endif
};

}  // namespace platform

// The moment an owner was made is its deleter's (a base, so that the deleter stays empty where
// nothing is kept).
struct ArrayDeleter : platform::Unwinding {
  void operator()(mxArray* a) const {
    if (!now()) platform::destroy(a);
  }
};
using ArrayPtr = std::unique_ptr<mxArray, ArrayDeleter>;

#endif
