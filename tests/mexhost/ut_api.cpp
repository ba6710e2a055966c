// MATLAB's libut, of which the gateway uses one function (not in MATLAB's headers, so it is declared
// in mex.h of this host, as a MEX file declares it itself).
#include "host_state.h"

using namespace mexhost::detail;

extern "C" bool utIsInterruptPending(void) {
  State& s = state();
  return s.interrupt_after > 0 && ++s.interrupt_asked >= s.interrupt_after;
}
