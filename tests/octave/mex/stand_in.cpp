// The soak test's control: a MEX file that takes the gateway's arguments and fetches each cell of a
// cell argument, and nothing else (it asks for no dimension first, which Octave 7 would keep). What
// the same loop keeps with the gateway beyond this is the gateway's own.
#include <octave/mex.h>

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  for (int k = 0; k < nrhs; ++k)
    if (mxIsCell(prhs[k]))
      for (size_t i = 0; i < mxGetNumberOfElements(prhs[k]); ++i) (void)mxGetCell(prhs[k], i);
  if (nlhs > 0) plhs[0] = mxCreateDoubleScalar(0);
}
