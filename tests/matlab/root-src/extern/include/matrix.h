/* The C Matrix API of our stand-in MATLAB root, written from MathWorks' reference pages: the types and
 * the functions of the separate-complex API (mex -R2017b), with their documented names and
 * signatures, for what the stand-in's libmx (our test host, tests/mexhost) implements. Our test host
 * compiles against this header too, so that the stand-in's libraries and what is built on them agree
 * on every type and signature. C linkage, as MATLAB's libraries have. */
#ifndef MATRIX_H
#define MATRIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define MX_EXTERN_C extern "C"
#else
#include <stdbool.h>
#include <uchar.h>
#define MX_EXTERN_C extern
#endif

/* The API a MEX file asks for: matlab_add_mex defines MATLAB_DEFAULT_RELEASE as R2017b (separate real
 * and imaginary storage) or R2018a (interleaved). This root has the first only. */
#define MX_API_R2017b 700
#define MX_API_R2018a 800
#define MX_API_OF_(release) MX_API_##release
#define MX_API_OF(release) MX_API_OF_(release)
#if defined(MATLAB_DEFAULT_RELEASE) && MX_API_OF(MATLAB_DEFAULT_RELEASE) != MX_API_R2017b
#error "this MATLAB root provides the separate-complex C Matrix API (R2017b) only"
#endif
#define MX_TARGET_API_VER MX_API_R2017b
/* The release this root stands for, as mexfilerequiredapiversion reports it (R2024a). */
#define MX_BUILT_BY_RELEASE 0x2024a

typedef size_t mwSize;
typedef size_t mwIndex;
typedef ptrdiff_t mwSignedIndex;

/* 16-bit: "MATLAB uses 16-bit unsigned integer character encoding for Unicode characters". */
typedef char16_t mxChar;
typedef bool mxLogical;

typedef enum {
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
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX } mxComplexity;

struct mxArray_tag;
typedef struct mxArray_tag mxArray;

#ifdef __cplusplus
extern "C" {
#endif

/* Creation. In a MEX file a creation that finds no memory terminates the MEX file. */
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity ComplexFlag);
mxArray* mxCreateDoubleScalar(double value);
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid, mxComplexity ComplexFlag);
mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid, mxComplexity ComplexFlag);
mxArray* mxCreateUninitNumericMatrix(size_t m, size_t n, mxClassID classid, mxComplexity ComplexFlag);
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

/* Data and shape. */
double* mxGetPr(const mxArray* pm);
double* mxGetPi(const mxArray* pm);
void* mxGetData(const mxArray* pm);
void* mxGetImagData(const mxArray* pm);
mxChar* mxGetChars(const mxArray* array_ptr);
mxLogical* mxGetLogicals(const mxArray* array_ptr);
size_t mxGetM(const mxArray* pm);
size_t mxGetN(const mxArray* pm);
size_t mxGetNumberOfElements(const mxArray* pm);
mwSize mxGetNumberOfDimensions(const mxArray* pm);
const mwSize* mxGetDimensions(const mxArray* pm);
size_t mxGetElementSize(const mxArray* pm);
mxClassID mxGetClassID(const mxArray* pm);
const char* mxGetClassName(const mxArray* pm);
double mxGetScalar(const mxArray* pm);

/* Class queries. */
bool mxIsChar(const mxArray* pm);
bool mxIsInt8(const mxArray* pm);
bool mxIsInt16(const mxArray* pm);
bool mxIsInt32(const mxArray* pm);
bool mxIsInt64(const mxArray* pm);
bool mxIsUint8(const mxArray* pm);
bool mxIsUint16(const mxArray* pm);
bool mxIsUint32(const mxArray* pm);
bool mxIsUint64(const mxArray* pm);
bool mxIsDouble(const mxArray* pm);
bool mxIsSingle(const mxArray* pm);
bool mxIsCell(const mxArray* pm);
bool mxIsStruct(const mxArray* pm);
bool mxIsLogical(const mxArray* pm);
bool mxIsNumeric(const mxArray* pm);
bool mxIsComplex(const mxArray* pm);
bool mxIsEmpty(const mxArray* pm);
bool mxIsScalar(const mxArray* array_ptr);
bool mxIsSparse(const mxArray* pm);

/* Cells and structs. Setting a slot does not free what it held. */
mxArray* mxGetCell(const mxArray* pm, mwIndex index);
void mxSetCell(mxArray* pm, mwIndex index, mxArray* value);
mxArray* mxGetField(const mxArray* pm, mwIndex index, const char* fieldname);
void mxSetField(mxArray* pm, mwIndex index, const char* fieldname, mxArray* pvalue);
mxArray* mxGetFieldByNumber(const mxArray* pm, mwIndex index, int fieldnumber);
void mxSetFieldByNumber(mxArray* pm, mwIndex index, int fieldnumber, mxArray* pvalue);
int mxGetNumberOfFields(const mxArray* pm);
const char* mxGetFieldNameByNumber(const mxArray* pm, int fieldnumber);
int mxGetFieldNumber(const mxArray* pm, const char* fieldname);
int mxAddField(mxArray* pm, const char* fieldname);

/* Text. */
char* mxArrayToString(const mxArray* array_ptr);
int mxGetString(const mxArray* pm, char* str, mwSize strlen);

/* Memory. */
void* mxMalloc(mwSize n);
void* mxCalloc(mwSize n, mwSize size);
void* mxRealloc(void* ptr, mwSize size);
void mxFree(void* ptr);
void mxDestroyArray(mxArray* pm);

#ifdef __cplusplus
}
#endif

#endif
