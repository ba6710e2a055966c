/* The MEX API of our stand-in MATLAB root, written from MathWorks' reference pages (see matrix.h). */
#ifndef MEX_H
#define MEX_H

#include "matrix.h"

#if defined(__GNUC__)
#define MEX_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#define MEX_EXPORT __attribute__((visibility("default")))
#define MEX_NORETURN __attribute__((noreturn))
#else
#define MEX_PRINTF_FORMAT(f, a)
#define MEX_EXPORT
#define MEX_NORETURN
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The entry point every MEX file defines; MATLAB's link map leaves it (and the API version that
 * extern/version adds) visible and nothing else. */
MEX_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

void mexMakeArrayPersistent(mxArray* pm);
/* The function MATLAB calls when the MEX file is cleared or MATLAB exits. */
int mexAtExit(void (*ExitFcn)(void));
int mexPrintf(const char* message, ...) MEX_PRINTF_FORMAT(1, 2);
/* Both end the MEX call: MATLAB frees what the call created and returns to its prompt. */
MEX_NORETURN void mexErrMsgTxt(const char* errormsg);
MEX_NORETURN void mexErrMsgIdAndTxt(const char* errorid, const char* errormsg, ...) MEX_PRINTF_FORMAT(2, 3);
void mexWarnMsgTxt(const char* warningmsg);
void mexWarnMsgIdAndTxt(const char* warningid, const char* warningmsg, ...) MEX_PRINTF_FORMAT(2, 3);
int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* functionName);

#ifdef __cplusplus
}
#endif

#endif
