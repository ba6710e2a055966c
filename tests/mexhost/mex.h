// MATLAB's MEX and matrix interface as our test host provides it: the classic API (separate real and
// imaginary storage), with MATLAB's names and signatures, for the subset the gateway uses and what
// unit tests need to build its inputs. The gateway includes this as "mex.h" when built for the test
// host; tests drive it through mexhost.h.
#ifndef MEXHOST_MEX_H
#define MEXHOST_MEX_H

#include <stddef.h>
#include <stdint.h>  // Octave's and MATLAB's headers bring the fixed-width types too

// Lets shared code tell that it is built against the test host.
#define MEXHOST_TEST_HOST 1

typedef size_t mwSize;
typedef size_t mwIndex;
typedef ptrdiff_t mwSignedIndex;

// 16-bit like MATLAB's, so a character code above 0xFF is representable.
typedef char16_t mxChar;
typedef bool mxLogical;

enum mxClassID {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
};

enum mxComplexity { mxREAL = 0, mxCOMPLEX };

struct mxArray_tag;
typedef struct mxArray_tag mxArray;

// Defined by the MEX file under test, called by mexhost::call.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

#if defined(__GNUC__)
#define MEXHOST_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define MEXHOST_PRINTF(f, a)
#endif

// Creation. Each call is one creation for fault injection and returns null when one is injected.
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
mxArray* mxCreateDoubleScalar(double value);
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid, mxComplexity flag);
mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid, mxComplexity flag);
// Its elements are not initialised: this host fills them with the byte 0xA5, so that an element the
// caller forgot to write shows.
mxArray* mxCreateUninitNumericMatrix(size_t m, size_t n, mxClassID classid, mxComplexity flag);
mxArray* mxCreateLogicalArray(mwSize ndim, const mwSize* dims);
mxArray* mxCreateLogicalMatrix(mwSize m, mwSize n);
mxArray* mxCreateLogicalScalar(mxLogical value);
mxArray* mxCreateString(const char* str);
mxArray* mxCreateCharArray(mwSize ndim, const mwSize* dims);
mxArray* mxCreateCharMatrixFromStrings(mwSize m, const char** str);
mxArray* mxCreateCellArray(mwSize ndim, const mwSize* dims);
mxArray* mxCreateCellMatrix(mwSize m, mwSize n);
mxArray* mxCreateStructArray(mwSize ndim, const mwSize* dims, int nfields, const char** fieldnames);
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** fieldnames);
mxArray* mxDuplicateArray(const mxArray* in);

// Data and shape.
double* mxGetPr(const mxArray* pa);
double* mxGetPi(const mxArray* pa);
void* mxGetData(const mxArray* pa);
void* mxGetImagData(const mxArray* pa);
mxChar* mxGetChars(const mxArray* pa);
mxLogical* mxGetLogicals(const mxArray* pa);
size_t mxGetM(const mxArray* pa);
size_t mxGetN(const mxArray* pa);
size_t mxGetNumberOfElements(const mxArray* pa);
mwSize mxGetNumberOfDimensions(const mxArray* pa);
const mwSize* mxGetDimensions(const mxArray* pa);
size_t mxGetElementSize(const mxArray* pa);
mxClassID mxGetClassID(const mxArray* pa);
const char* mxGetClassName(const mxArray* pa);
double mxGetScalar(const mxArray* pa);

// Class queries.
bool mxIsChar(const mxArray* pa);
bool mxIsInt8(const mxArray* pa);
bool mxIsInt16(const mxArray* pa);
bool mxIsInt32(const mxArray* pa);
bool mxIsInt64(const mxArray* pa);
bool mxIsUint8(const mxArray* pa);
bool mxIsUint16(const mxArray* pa);
bool mxIsUint32(const mxArray* pa);
bool mxIsUint64(const mxArray* pa);
bool mxIsDouble(const mxArray* pa);
bool mxIsSingle(const mxArray* pa);
bool mxIsCell(const mxArray* pa);
bool mxIsStruct(const mxArray* pa);
bool mxIsLogical(const mxArray* pa);
bool mxIsNumeric(const mxArray* pa);
bool mxIsComplex(const mxArray* pa);
bool mxIsEmpty(const mxArray* pa);
bool mxIsScalar(const mxArray* pa);
bool mxIsSparse(const mxArray* pa);

// Cells and structs. Setting a slot does not free what it held: that array is only let go.
mxArray* mxGetCell(const mxArray* pa, mwIndex i);
void mxSetCell(mxArray* pa, mwIndex i, mxArray* value);
mxArray* mxGetField(const mxArray* pa, mwIndex i, const char* fieldname);
void mxSetField(mxArray* pa, mwIndex i, const char* fieldname, mxArray* value);
mxArray* mxGetFieldByNumber(const mxArray* pa, mwIndex i, int fieldnum);
void mxSetFieldByNumber(mxArray* pa, mwIndex i, int fieldnum, mxArray* value);
int mxGetNumberOfFields(const mxArray* pa);
const char* mxGetFieldNameByNumber(const mxArray* pa, int n);
int mxGetFieldNumber(const mxArray* pa, const char* fieldname);
int mxAddField(mxArray* pa, const char* fieldname);

// Text. Characters up to 0xFF become one byte each, higher ones UTF-8.
char* mxArrayToString(const mxArray* pa);
int mxGetString(const mxArray* pa, char* buf, mwSize buflen);

// Memory.
void* mxMalloc(size_t n);
void* mxCalloc(size_t n, size_t size);
void* mxRealloc(void* ptr, size_t size);
void mxFree(void* ptr);
void mxDestroyArray(mxArray* pa);

// The MEX side.
void mexMakeArrayPersistent(mxArray* pa);
int mexAtExit(void (*exit_fcn)(void));
int mexPrintf(const char* fmt, ...) MEXHOST_PRINTF(1, 2);
[[noreturn]] void mexErrMsgTxt(const char* error_msg);
[[noreturn]] void mexErrMsgIdAndTxt(const char* identifier, const char* fmt, ...) MEXHOST_PRINTF(2, 3);
void mexWarnMsgTxt(const char* warning_msg);
void mexWarnMsgIdAndTxt(const char* identifier, const char* fmt, ...) MEXHOST_PRINTF(2, 3);
// Only "transpose" is known: 1 input, 1 output.
int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* fcn_name);

// MATLAB's (libut): whether the user asked to interrupt (Ctrl-C). Tests set it (mexhost::interrupt).
extern "C" bool utIsInterruptPending(void);

#endif
