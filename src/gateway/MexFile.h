#ifndef VELMORA_GATEWAY_MEXFILE_H
#define VELMORA_GATEWAY_MEXFILE_H

#include "call/MexArgs.h"
#include "call/Status.h"
#include "conversion/Rules.h"
#include "operations/TagTable.h"
#include "platform/Texts.h"
#include "registry/DevRepository.h"

// The life cycle of a MEX file of the gateway's and the steps of its calls, which each MEX file's
// own entry (its mexFunction) puts together: velmora's (src/gateway/main.cpp) and the engine's
// (src/engine/EngineFile.cpp). Static members only. It stands on the call state (MexArgs,
// MexUtils), as the operations do.
class MexFile {
 public:
  // What makes a MEX file the one it is: its tags and the rules its texts, conversions and registry
  // follow, set as it starts.
  struct Entry {
    const TagTable& tags;
    Texts::Rule texts;
    conversion::Rules::Set conversions;
    DevRepository::Names names;
    DevRepository::Attributes attributes;
  };
  // Defined by the entry the MEX file is linked with: the link, not a build option, says which MEX
  // file it is.
  static const Entry& entry();

  static int init();
  static void cleanup();
  static void version();

  // Initialises the MEX file unless it is: a failure ends the call with a MATLAB error.
  static void start();
  // The command tag of a call, initialising the MEX file first. A call that cannot be answered (the
  // initialisation fails, no argument, a first argument that is not an int16 tag) ends with a MATLAB
  // error that leaves the previous error state as it is.
  static int tag_of(int nrhs, const mxArray** prhs);
  // Runs the operation of `tag`: its failure is written in the error stack and answered with the
  // default output, or, when the call `raises` (the engine's raising tags), left for the entry to
  // raise. kError when it failed.
  static int run(int tag, bool raises, int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs);

  // Whether a command tag has an operation in this MEX file (the others take the unknown-tag path).
  static bool answers(int tag);

  static int initialized;
  static const char* const kMEX_VERSION;
  // The call in progress (MexArgs::current(), which the operations read).
  static MexArgs& args;

  MexFile() = delete;
};

#endif
