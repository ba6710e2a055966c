#include "gateway/MexFile.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  MexFile::exec(nlhs, plhs, nrhs, prhs);
}
