// The one include for MATLAB's external interface, whichever host we are built for.
//
// Octave: its include root is on the path and we name the header through its folder. Putting the
// octave/ folder itself on the path would let Octave's utils.h shadow the Tango library's.
// MATLAB and our own test host both provide a plain "mex.h" on the include path.
#ifndef VELMORA_PLATFORM_MEX_API_H
#define VELMORA_PLATFORM_MEX_API_H

#if defined(VELMORA_HOST_OCTAVE)
#include <octave/mex.h>
#else
#include "mex.h"
#endif

namespace platform {

// A name is only a label for the array. Current hosts dropped mxSetName, so naming is a no-op there.
void set_name(mxArray* array, const char* name);

// Hosts dropped mxSetLogical too: instead of marking `array` as logical in place, this returns a new
// logical array of the same shape whose elements are true where `array`'s are not 0, and destroys
// `array`. Returns null (and leaves `array` alone) when the new array cannot be created.
mxArray* make_logical(mxArray* array);

// The host's part in each call: `begin_call` as it starts, with its arguments, `before_output` for
// the array about to be stored as an output (what the Octave build made as Octave's own value needs
// a holder then: false when that cannot be made).
void begin_call(int nrhs, const mxArray** prhs);
bool before_output(mxArray* array);

// Lets go of an array made for a result that is not handed back.
void destroy(mxArray* array);

// Whether this MEX file is the only one of the gateway's (velmora, its engine) loaded in the process:
// both use the one Tango client library, which only the last of them may end.
bool alone();

// Whether `cells`, a cell array, is known to hold char arrays only, answered without fetching an
// element: Octave converts a whole cell to arrays of its own at the first element fetched, which for
// ten thousand texts costs more than reading them. False when that is not known (then ask each).
bool known_texts(const mxArray* cells);

// Whether the user has asked to interrupt (Ctrl-C) what runs now: a call that waits ends its wait.
bool interrupted();

// Ends the call with the MATLAB error `identifier` and `message` (the host does not return here);
// Octave's message is not prefixed with the MEX file's name, as MATLAB's is not.
void raise(const char* identifier, const char* message);

}  // namespace platform

#endif
