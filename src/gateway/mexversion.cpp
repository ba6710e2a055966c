#include "platform/mex_api.h"

// The MEX interface version this file is built for.
extern "C" const char* mexVersion() { return "MATLAB R12 native"; }
