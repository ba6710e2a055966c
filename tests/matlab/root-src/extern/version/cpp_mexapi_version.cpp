// Added to every MEX file by matlab_add_mex: the release it was built by and the C Matrix API it
// needs, which MATLAB reads before it calls mexFunction.
#include "mex.h"

extern "C" MEX_EXPORT void mexfilerequiredapiversion(unsigned int* built_by_rel, unsigned int* target_api_ver) {
  *built_by_rel = MX_BUILT_BY_RELEASE;
  *target_api_ver = MX_TARGET_API_VER;
}
