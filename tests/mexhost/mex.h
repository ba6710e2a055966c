// MATLAB's MEX and matrix interface as our test host provides it: the declarations of the stand-in
// MATLAB root's own headers (tests/matlab/root-src/extern/include), which are MathWorks' documented
// separate-complex API, so that the host built for unit tests and the host built as that root's
// libmx, libmex and libut are one implementation of one interface. The gateway includes this as
// "mex.h" when built for the test host; tests drive it through mexhost.h.
#ifndef MEXHOST_MEX_H
#define MEXHOST_MEX_H

#include "../matlab/root-src/extern/include/mex.h"

// Lets shared code tell that it is built against the test host.
#define MEXHOST_TEST_HOST 1

// MATLAB's own (libut), not in its headers: whether the user asked to interrupt (Ctrl-C). Tests set
// it (mexhost::interrupt).
extern "C" bool utIsInterruptPending(void);

#endif
