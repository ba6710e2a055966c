#ifndef VELMORA_GATEWAY_MEXFILE_H
#define VELMORA_GATEWAY_MEXFILE_H

#include "call/MexArgs.h"
#include "call/Status.h"

// The entry: life cycle of the MEX file and dispatch of the command tag. Static members only. It
// stands on the call state (MexArgs, MexUtils), as the operations do.
class MexFile {
 public:
  static int init();
  static void cleanup();
  static void version();
  static void exec(int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs);
  // Whether a command tag has an operation in this build (the others take the unknown-tag path).
  static bool answers(int tag);

  static int initialized;
  static const char* const kMEX_VERSION;
  // The call in progress (MexArgs::current(), which the operations read).
  static MexArgs& args;

  MexFile() = delete;
};

#endif
