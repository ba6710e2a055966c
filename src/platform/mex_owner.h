// An owner for what the host hands us: an mxArray until it is stored in an output or a container.
// Every path, failing ones included, lets go.
#ifndef VELMORA_PLATFORM_MEX_OWNER_H
#define VELMORA_PLATFORM_MEX_OWNER_H

#include <memory>

#include "platform/mex_api.h"

struct ArrayDeleter {
  void operator()(mxArray* a) const { platform::destroy(a); }
};
using ArrayPtr = std::unique_ptr<mxArray, ArrayDeleter>;

#endif
