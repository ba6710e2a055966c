// The mx* functions: MATLAB's libmx. Every pointer goes through the registry first: misuse is recorded
// as a violation and answered with a harmless value instead of touching memory.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_state.h"

using namespace mexhost::detail;

namespace {

bool dims_ok(mwSize ndim, const mwSize* dims, const char* fn) {
  if (ndim > 0 && dims == nullptr) {
    violation(std::string(fn) + ": null dimensions");
    return false;
  }
  return true;
}

mxArray* create_numeric(mwSize ndim, const mwSize* dims, mxClassID cls, mxComplexity flag, const char* fn) {
  if (!next_creation_ok() || !dims_ok(ndim, dims, fn)) return nullptr;
  if (!is_numeric(cls) && cls != mxLOGICAL_CLASS) {
    violation(std::string(fn) + ": class " + class_name(cls) + " is not numeric");
    return nullptr;
  }
  if (cls == mxLOGICAL_CLASS && flag == mxCOMPLEX) {
    violation(std::string(fn) + ": a logical array cannot be complex");
    return nullptr;
  }
  return make(cls, ndim, dims, flag == mxCOMPLEX);
}

mxArray* create_struct(mwSize ndim, const mwSize* dims, int nfields, const char** names, const char* fn) {
  if (!next_creation_ok() || !dims_ok(ndim, dims, fn)) return nullptr;
  if (nfields < 0 || (nfields > 0 && names == nullptr)) {
    violation(std::string(fn) + ": bad field list");
    return nullptr;
  }
  std::vector<std::string> fields;
  for (int f = 0; f < nfields; ++f) {
    const char* name = names[f];
    if (!valid_field_name(name)) {
      violation(std::string(fn) + ": invalid field name '" + (name ? name : "(null)") + "'");
      return nullptr;
    }
    for (const std::string& seen : fields) {
      if (seen == name) {
        violation(std::string(fn) + ": duplicate field name '" + name + "'");
        return nullptr;
      }
    }
    fields.emplace_back(name);
  }
  return make(mxSTRUCT_CLASS, ndim, dims, false, &fields);
}

bool is_class(const mxArray* p, mxClassID cls, const char* fn) {
  const mxArray* a = live(p, fn);
  return a != nullptr && a->cls == cls;
}

int field_index(const mxArray* a, const char* name) {
  if (name == nullptr) return -1;
  for (size_t f = 0; f < a->fields.size(); ++f)
    if (a->fields[f] == name) return static_cast<int>(f);
  return -1;
}

// The struct behind `p` if element `i` exists; records why not otherwise.
mxArray* struct_at(const mxArray* p, mwIndex i, const char* fn, bool wrong_class_is_violation) {
  mxArray* a = live(p, fn);
  if (a == nullptr) return nullptr;
  if (a->cls != mxSTRUCT_CLASS) {
    if (wrong_class_is_violation) violation(std::string(fn) + ": " + tagged(a) + " is not a struct");
    return nullptr;
  }
  if (i >= a->numel) {
    violation(std::string(fn) + ": index " + std::to_string(i) + " out of range for " + tagged(a));
    return nullptr;
  }
  return a;
}

bool field_ok(const mxArray* a, int f, const char* fn) {
  if (f >= 0 && static_cast<size_t>(f) < a->fields.size()) return true;
  violation(std::string(fn) + ": field number " + std::to_string(f) + " out of range for " + tagged(a));
  return false;
}

template <class T>
double first_as_double(const void* data) {
  return static_cast<double>(*static_cast<const T*>(data));
}

}  // namespace

// --- creation ---------------------------------------------------------------------------------

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag) {
  if (!next_creation_ok()) return nullptr;
  return make2(mxDOUBLE_CLASS, m, n, flag == mxCOMPLEX);
}

mxArray* mxCreateDoubleScalar(double value) {
  if (!next_creation_ok()) return nullptr;
  mxArray* a = make2(mxDOUBLE_CLASS, 1, 1);
  if (a != nullptr) *static_cast<double*>(a->re) = value;
  return a;
}

mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid, mxComplexity flag) {
  return create_numeric(ndim, dims, classid, flag, "mxCreateNumericArray");
}

mxArray* mxCreateUninitNumericMatrix(size_t m, size_t n, mxClassID classid, mxComplexity flag) {
  const mwSize dims[2] = {m, n};
  mxArray* a = create_numeric(2, dims, classid, flag, "mxCreateUninitNumericMatrix");
  if (a != nullptr) {
    const size_t bytes = a->numel * element_size(a->cls);
    if (a->re != nullptr) std::memset(a->re, 0xA5, bytes);
    if (a->im != nullptr) std::memset(a->im, 0xA5, bytes);
  }
  return a;
}

mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid, mxComplexity flag) {
  const mwSize dims[2] = {m, n};
  return create_numeric(2, dims, classid, flag, "mxCreateNumericMatrix");
}

mxArray* mxCreateLogicalArray(mwSize ndim, const mwSize* dims) {
  return create_numeric(ndim, dims, mxLOGICAL_CLASS, mxREAL, "mxCreateLogicalArray");
}

mxArray* mxCreateLogicalMatrix(mwSize m, mwSize n) {
  const mwSize dims[2] = {m, n};
  return create_numeric(2, dims, mxLOGICAL_CLASS, mxREAL, "mxCreateLogicalMatrix");
}

mxArray* mxCreateLogicalScalar(mxLogical value) {
  if (!next_creation_ok()) return nullptr;
  mxArray* a = make2(mxLOGICAL_CLASS, 1, 1);
  if (a != nullptr) *static_cast<mxLogical*>(a->re) = value;
  return a;
}

mxArray* mxCreateString(const char* str) {
  if (!next_creation_ok()) return nullptr;
  if (str == nullptr) {
    violation("mxCreateString: null string");
    return nullptr;
  }
  const size_t n = std::strlen(str);
  // As MATLAB: "" is 0-by-0, anything else a row.
  mxArray* a = n == 0 ? make2(mxCHAR_CLASS, 0, 0) : make2(mxCHAR_CLASS, 1, n);
  if (a == nullptr) return nullptr;
  mxChar* out = static_cast<mxChar*>(a->re);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(str[i]);
  return a;
}

mxArray* mxCreateCharArray(mwSize ndim, const mwSize* dims) {
  if (!next_creation_ok() || !dims_ok(ndim, dims, "mxCreateCharArray")) return nullptr;
  return make(mxCHAR_CLASS, ndim, dims, false);
}

mxArray* mxCreateCharMatrixFromStrings(mwSize m, const char** str) {
  if (!next_creation_ok()) return nullptr;
  if (m > 0 && str == nullptr) {
    violation("mxCreateCharMatrixFromStrings: null string list");
    return nullptr;
  }
  size_t cols = 0;
  for (mwSize r = 0; r < m; ++r) {
    if (str[r] == nullptr) {
      violation("mxCreateCharMatrixFromStrings: null string " + std::to_string(r));
      return nullptr;
    }
    cols = std::max(cols, std::strlen(str[r]));
  }
  mxArray* a = make2(mxCHAR_CLASS, m, m == 0 ? 0 : cols);
  if (a == nullptr) return nullptr;
  mxChar* out = static_cast<mxChar*>(a->re);
  for (mwSize r = 0; r < m; ++r) {
    const size_t len = std::strlen(str[r]);
    for (size_t c = 0; c < cols; ++c)  // shorter rows are padded with blanks
      out[r + c * m] = c < len ? static_cast<unsigned char>(str[r][c]) : u' ';
  }
  return a;
}

mxArray* mxCreateCellArray(mwSize ndim, const mwSize* dims) {
  if (!next_creation_ok() || !dims_ok(ndim, dims, "mxCreateCellArray")) return nullptr;
  return make(mxCELL_CLASS, ndim, dims, false);
}

mxArray* mxCreateCellMatrix(mwSize m, mwSize n) {
  if (!next_creation_ok()) return nullptr;
  return make2(mxCELL_CLASS, m, n);
}

mxArray* mxCreateStructArray(mwSize ndim, const mwSize* dims, int nfields, const char** fieldnames) {
  return create_struct(ndim, dims, nfields, fieldnames, "mxCreateStructArray");
}

mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** fieldnames) {
  const mwSize dims[2] = {m, n};
  return create_struct(2, dims, nfields, fieldnames, "mxCreateStructMatrix");
}

mxArray* mxDuplicateArray(const mxArray* in) {
  const mxArray* a = live(in, "mxDuplicateArray", true);
  if (a == nullptr) return nullptr;
  if (!next_creation_ok()) return nullptr;
  return deep_copy(a);
}

// --- data and shape ---------------------------------------------------------------------------

void* mxGetData(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetData");
  if (a == nullptr) return nullptr;
  if (!has_data(a->cls)) {
    violation(std::string("mxGetData: ") + tagged(a) + " has no element data");
    return nullptr;
  }
  return a->re;
}

void* mxGetImagData(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetImagData");
  return a != nullptr ? a->im : nullptr;
}

double* mxGetPr(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetPr");
  if (a == nullptr) return nullptr;
  if (!has_data(a->cls)) {
    violation(std::string("mxGetPr: ") + tagged(a) + " has no element data");
    return nullptr;
  }
  return static_cast<double*>(a->re);
}

double* mxGetPi(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetPi");
  return a != nullptr ? static_cast<double*>(a->im) : nullptr;
}

mxChar* mxGetChars(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetChars");
  return a != nullptr && a->cls == mxCHAR_CLASS ? static_cast<mxChar*>(a->re) : nullptr;
}

mxLogical* mxGetLogicals(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetLogicals");
  return a != nullptr && a->cls == mxLOGICAL_CLASS ? static_cast<mxLogical*>(a->re) : nullptr;
}

size_t mxGetM(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetM");
  return a != nullptr ? a->dims[0] : 0;
}

size_t mxGetN(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetN");
  if (a == nullptr) return 0;
  size_t n = 1;
  for (size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
  return n;
}

size_t mxGetNumberOfElements(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetNumberOfElements");
  return a != nullptr ? a->numel : 0;
}

mwSize mxGetNumberOfDimensions(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetNumberOfDimensions");
  return a != nullptr ? a->dims.size() : 0;
}

const mwSize* mxGetDimensions(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetDimensions");
  return a != nullptr ? a->dims.data() : nullptr;
}

size_t mxGetElementSize(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetElementSize");
  return a != nullptr ? element_size(a->cls) : 0;
}

mxClassID mxGetClassID(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetClassID");
  return a != nullptr ? a->cls : mxUNKNOWN_CLASS;
}

const char* mxGetClassName(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetClassName");
  return class_name(a != nullptr ? a->cls : mxUNKNOWN_CLASS);
}

double mxGetScalar(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetScalar");
  if (a == nullptr || a->re == nullptr) return 0.0;
  switch (a->cls) {
    case mxDOUBLE_CLASS: return first_as_double<double>(a->re);
    case mxSINGLE_CLASS: return first_as_double<float>(a->re);
    case mxINT8_CLASS: return first_as_double<int8_t>(a->re);
    case mxUINT8_CLASS: return first_as_double<uint8_t>(a->re);
    case mxINT16_CLASS: return first_as_double<int16_t>(a->re);
    case mxUINT16_CLASS: return first_as_double<uint16_t>(a->re);
    case mxINT32_CLASS: return first_as_double<int32_t>(a->re);
    case mxUINT32_CLASS: return first_as_double<uint32_t>(a->re);
    case mxINT64_CLASS: return first_as_double<int64_t>(a->re);
    case mxUINT64_CLASS: return first_as_double<uint64_t>(a->re);
    case mxLOGICAL_CLASS: return first_as_double<mxLogical>(a->re);
    case mxCHAR_CLASS: return first_as_double<mxChar>(a->re);
    default: return 0.0;
  }
}

// --- class queries ----------------------------------------------------------------------------

bool mxIsChar(const mxArray* pa) { return is_class(pa, mxCHAR_CLASS, "mxIsChar"); }
bool mxIsInt8(const mxArray* pa) { return is_class(pa, mxINT8_CLASS, "mxIsInt8"); }
bool mxIsInt16(const mxArray* pa) { return is_class(pa, mxINT16_CLASS, "mxIsInt16"); }
bool mxIsInt32(const mxArray* pa) { return is_class(pa, mxINT32_CLASS, "mxIsInt32"); }
bool mxIsInt64(const mxArray* pa) { return is_class(pa, mxINT64_CLASS, "mxIsInt64"); }
bool mxIsUint8(const mxArray* pa) { return is_class(pa, mxUINT8_CLASS, "mxIsUint8"); }
bool mxIsUint16(const mxArray* pa) { return is_class(pa, mxUINT16_CLASS, "mxIsUint16"); }
bool mxIsUint32(const mxArray* pa) { return is_class(pa, mxUINT32_CLASS, "mxIsUint32"); }
bool mxIsUint64(const mxArray* pa) { return is_class(pa, mxUINT64_CLASS, "mxIsUint64"); }
bool mxIsDouble(const mxArray* pa) { return is_class(pa, mxDOUBLE_CLASS, "mxIsDouble"); }
bool mxIsSingle(const mxArray* pa) { return is_class(pa, mxSINGLE_CLASS, "mxIsSingle"); }
bool mxIsCell(const mxArray* pa) { return is_class(pa, mxCELL_CLASS, "mxIsCell"); }
bool mxIsStruct(const mxArray* pa) { return is_class(pa, mxSTRUCT_CLASS, "mxIsStruct"); }
bool mxIsLogical(const mxArray* pa) { return is_class(pa, mxLOGICAL_CLASS, "mxIsLogical"); }

bool mxIsNumeric(const mxArray* pa) {
  const mxArray* a = live(pa, "mxIsNumeric");
  return a != nullptr && is_numeric(a->cls);
}

bool mxIsComplex(const mxArray* pa) {
  const mxArray* a = live(pa, "mxIsComplex");
  return a != nullptr && a->complex;
}

bool mxIsEmpty(const mxArray* pa) {
  const mxArray* a = live(pa, "mxIsEmpty");
  return a != nullptr && a->numel == 0;
}

bool mxIsScalar(const mxArray* pa) {
  const mxArray* a = live(pa, "mxIsScalar");
  return a != nullptr && a->numel == 1;
}

bool mxIsSparse(const mxArray* pa) {
  const mxArray* a = live(pa, "mxIsSparse");
  return a != nullptr && a->sparse;
}

// --- cells and structs ------------------------------------------------------------------------

mxArray* mxGetCell(const mxArray* pa, mwIndex i) {
  const mxArray* a = live(pa, "mxGetCell");
  if (a == nullptr || a->cls != mxCELL_CLASS) return nullptr;
  if (i >= a->numel) {
    violation("mxGetCell: index " + std::to_string(i) + " out of range for " + tagged(a));
    return nullptr;
  }
  return a->slots[i];
}

void mxSetCell(mxArray* pa, mwIndex i, mxArray* value) {
  mxArray* a = live(pa, "mxSetCell");
  if (a == nullptr) return;
  if (a->cls != mxCELL_CLASS) {
    violation("mxSetCell: " + tagged(a) + " is not a cell array");
  } else if (i >= a->numel) {
    violation("mxSetCell: index " + std::to_string(i) + " out of range for " + tagged(a));
  } else {
    store(a, i, value, "mxSetCell");
  }
}

mxArray* mxGetField(const mxArray* pa, mwIndex i, const char* fieldname) {
  const mxArray* a = struct_at(pa, i, "mxGetField", false);
  if (a == nullptr) return nullptr;
  const int f = field_index(a, fieldname);
  return f < 0 ? nullptr : a->slots[i * a->fields.size() + f];
}

void mxSetField(mxArray* pa, mwIndex i, const char* fieldname, mxArray* value) {
  mxArray* a = struct_at(pa, i, "mxSetField", true);
  if (a == nullptr) return;
  const int f = field_index(a, fieldname);
  if (f < 0) {
    violation(std::string("mxSetField: ") + tagged(a) + " has no field '" + (fieldname ? fieldname : "(null)") + "'");
    return;
  }
  store(a, i * a->fields.size() + f, value, "mxSetField");
}

mxArray* mxGetFieldByNumber(const mxArray* pa, mwIndex i, int fieldnum) {
  const mxArray* a = struct_at(pa, i, "mxGetFieldByNumber", false);
  if (a == nullptr || !field_ok(a, fieldnum, "mxGetFieldByNumber")) return nullptr;
  return a->slots[i * a->fields.size() + fieldnum];
}

void mxSetFieldByNumber(mxArray* pa, mwIndex i, int fieldnum, mxArray* value) {
  mxArray* a = struct_at(pa, i, "mxSetFieldByNumber", true);
  if (a == nullptr || !field_ok(a, fieldnum, "mxSetFieldByNumber")) return;
  store(a, i * a->fields.size() + fieldnum, value, "mxSetFieldByNumber");
}

int mxGetNumberOfFields(const mxArray* pa) {
  const mxArray* a = live(pa, "mxGetNumberOfFields");
  return a != nullptr && a->cls == mxSTRUCT_CLASS ? static_cast<int>(a->fields.size()) : 0;
}

const char* mxGetFieldNameByNumber(const mxArray* pa, int n) {
  const mxArray* a = live(pa, "mxGetFieldNameByNumber");
  if (a == nullptr || a->cls != mxSTRUCT_CLASS || !field_ok(a, n, "mxGetFieldNameByNumber")) return nullptr;
  return a->fields[n].c_str();
}

int mxGetFieldNumber(const mxArray* pa, const char* fieldname) {
  const mxArray* a = live(pa, "mxGetFieldNumber");
  return a != nullptr && a->cls == mxSTRUCT_CLASS ? field_index(a, fieldname) : -1;
}

int mxAddField(mxArray* pa, const char* fieldname) {
  mxArray* a = live(pa, "mxAddField");
  if (a == nullptr) return -1;
  if (a->cls != mxSTRUCT_CLASS) {
    violation("mxAddField: " + tagged(a) + " is not a struct");
    return -1;
  }
  if (!valid_field_name(fieldname) || field_index(a, fieldname) >= 0) {
    violation(std::string("mxAddField: invalid or existing field name '") + (fieldname ? fieldname : "(null)") + "'");
    return -1;
  }
  const size_t nf = a->fields.size();
  std::vector<mxArray*> slots(a->numel * (nf + 1), nullptr);
  for (size_t i = 0; i < a->numel; ++i)
    for (size_t f = 0; f < nf; ++f) slots[i * (nf + 1) + f] = a->slots[i * nf + f];
  a->slots.swap(slots);
  a->fields.emplace_back(fieldname);
  return static_cast<int>(nf);
}

// --- text -------------------------------------------------------------------------------------

char* mxArrayToString(const mxArray* pa) {
  State& s = state();
  const mxArray* a = live(pa, "mxArrayToString");
  ++s.strings;
  if (s.fail_string != 0 && s.strings == s.fail_string) {
    s.fail_string = 0;
    return nullptr;
  }
  if (a == nullptr || a->cls != mxCHAR_CLASS) return nullptr;
  const std::string text = encode(static_cast<const mxChar*>(a->re), a->numel);
  char* out = static_cast<char*>(track(std::malloc(text.size() + 1), text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

int mxGetString(const mxArray* pa, char* buf, mwSize buflen) {
  const mxArray* a = live(pa, "mxGetString");
  if (a == nullptr || a->cls != mxCHAR_CLASS || buf == nullptr || buflen == 0) return 1;
  const std::string text = encode(static_cast<const mxChar*>(a->re), a->numel);
  const size_t n = std::min<size_t>(text.size(), buflen - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return n == text.size() ? 0 : 1;
}

// --- memory -----------------------------------------------------------------------------------

void* mxMalloc(size_t n) { return track(std::malloc(n ? n : 1), n); }

void* mxCalloc(size_t n, size_t size) { return track(std::calloc(n ? n : 1, size ? size : 1), n * size); }

void* mxRealloc(void* ptr, size_t size) {
  if (ptr == nullptr) return mxMalloc(size);
  State& s = state();
  auto it = s.allocations.find(ptr);
  if (it == s.allocations.end()) {
    violation("mxRealloc: pointer not allocated by mxMalloc/mxCalloc/mxArrayToString, or already freed");
    return nullptr;
  }
  void* moved = std::realloc(ptr, size ? size : 1);
  if (moved == nullptr) return nullptr;  // the old block stays valid and tracked
  s.allocations.erase(it);
  return track(moved, size);
}

void mxFree(void* ptr) {
  if (ptr == nullptr) return;
  State& s = state();
  auto it = s.allocations.find(ptr);
  if (it == s.allocations.end()) {
    violation("mxFree: pointer not allocated by mxMalloc/mxCalloc/mxArrayToString, or already freed");
    return;
  }
  s.allocations.erase(it);
  std::free(ptr);
}

void mxDestroyArray(mxArray* pa) {
  if (pa == nullptr) return;
  State& s = state();
  auto it = s.known.find(pa);
  if (it == s.known.end()) {
    violation("mxDestroyArray: unknown pointer, not an array of this host");
    return;
  }
  mxArray* a = it->second;
  if (!a->alive) {
    violation("mxDestroyArray: double destroy of " + tagged(a));
  } else if (a->parent != nullptr) {
    violation("mxDestroyArray: " + tagged(a) + " is contained in " + tagged(a->parent) + "; its container owns it");
  } else if (a->input > 0) {
    violation("mxDestroyArray: " + tagged(a) + " is an input of the call");
  } else {
    kill(a);
  }
}
