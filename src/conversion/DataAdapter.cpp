#include "conversion/DataAdapter.h"

#include <sys/time.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "conversion/TangoTraits.h"
#include "gateway/MexUtils.h"
#include "platform/mex_owner.h"

using traits::AttrTrait;
using traits::Trait;

DataAdapter* DataAdapter::instance_ = nullptr;

int DataAdapter::init() {
  if (instance_ == nullptr) instance_ = new (std::nothrow) DataAdapter;
  return instance_ != nullptr ? kNoError : kError;
}

void DataAdapter::cleanup() {
  delete instance_;
  instance_ = nullptr;
}

namespace {

// Records failures of one conversion under its origin.
struct Reporter {
  const char* origin;

  int error(const char* reason, const std::string& desc) const {
    MexUtils::instance()->set_error(reason, desc.c_str(), origin, Tango::ERR);
    return kError;
  }
  int invalid(const std::string& desc) const { return error("invalid argin specified", desc); }
  int out_of_memory(const char* creation) const {
    return error("out of memory", std::string(creation) + " failed");
  }
};

// Runs a conversion so that nothing the Tango library (or anything else) throws leaves it.
template <class Conversion>
int guarded(const Reporter& r, Conversion&& convert) {
  try {
    return convert();
  } catch (const Tango::DevFailed& e) {
    MexUtils::instance()->set_error(e);
    return kError;
  } catch (...) {
    return r.error("unknown error", "unknown exception caught");
  }
}

bool is_scalar(const mxArray* a, mxClassID cls) {
  return mxGetClassID(a) == cls && mxGetM(a) == 1 && mxGetN(a) == 1;
}

bool is_row(const mxArray* a, mxClassID cls) { return mxGetClassID(a) == cls && mxGetM(a) == 1; }

template <class Matlab>
Matlab first_element(const mxArray* a) {
  return *static_cast<const Matlab*>(mxGetData(a));
}

// ---- MATLAB to Tango -------------------------------------------------------------------------------

template <int Code>
int encode_scalar(const Reporter& r, const mxArray* value, Tango::DeviceData& argin,
                  const char* note = "") {
  using T = Trait<Code>;
  if (!is_scalar(value, T::kClass))
    return r.invalid(std::string("1-by-1 ") + T::kClassName + " array expected" + note);
  argin << static_cast<typename T::Value>(first_element<typename T::Matlab>(value));
  return kNoError;
}

// The caller has checked that `row` is a 1-by-n array of the trait's class.
template <class T>
void fill_numbers(typename T::Sequence& seq, const mxArray* row) {
  const size_t n = mxGetN(row);
  seq.length(static_cast<CORBA::ULong>(n));
  if (n != 0) std::memcpy(seq.get_buffer(), mxGetData(row), n * sizeof(typename T::Element));
}

template <int Code>
int encode_sequence(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  using T = Trait<Code>;
  if (!is_row(value, T::kClass))
    return r.invalid(std::string("1-by-n ") + T::kClassName + " array expected");
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.error("out of memory", std::string("Tango::") + T::kTangoName + " allocation failed");
  fill_numbers<T>(*seq, value);
  argin << seq.release();
  return kNoError;
}

int encode_string(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!is_row(value, mxCHAR_CLASS)) return r.invalid("1-by-n char array expected");
  MxText text = text_of(value);
  if (!text) return r.error("internal error", "could not extract string from char array");
  std::string copy(text.get());
  argin << copy;
  return kNoError;
}

// Hosts whose characters are one byte wide (Octave) never need the test.
template <class Code>
bool fits_in_byte(Code code) {
  if constexpr (sizeof(Code) > 1) return code <= 0xFF;
  else return true;
}

int encode_chars(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  using T = Trait<Tango::DEVVAR_CHARARRAY>;
  if (!is_row(value, mxCHAR_CLASS)) return r.invalid("1-by-n char array expected");
  std::unique_ptr<T::Sequence> seq(new (std::nothrow) T::Sequence);
  if (!seq) return r.error("out of memory", "Tango::DevVarCharArray allocation failed");
  const size_t n = mxGetN(value);
  const mxChar* chars = static_cast<const mxChar*>(mxGetData(value));
  seq->length(static_cast<CORBA::ULong>(n));
  for (size_t i = 0; i < n; ++i) {
    const auto code = static_cast<std::make_unsigned_t<mxChar>>(chars[i]);
    // One byte per element: a wider character would be cut silently, so it is refused.
    if (!fits_in_byte(code))
      return r.invalid("character #" + std::to_string(i + 1) + " does not fit in one byte");
    (*seq)[static_cast<CORBA::ULong>(i)] = static_cast<Tango::DevUChar>(code);
  }
  argin << seq.release();
  return kNoError;
}

// The caller has checked that `cells` is a 1-by-n cell array.
int fill_strings(const Reporter& r, Tango::DevVarStringArray& seq, const mxArray* cells) {
  const size_t n = mxGetN(cells);
  seq.length(static_cast<CORBA::ULong>(n));
  for (size_t i = 0; i < n; ++i) {
    const mxArray* cell = mxGetCell(cells, i);
    if (cell == nullptr) return r.error("internal error", "unexpected NULL cell");
    if (!mxIsChar(cell)) return r.error("internal error", "unexpected cell content (string expected)");
    MxText text = text_of(cell);
    if (!text) return r.error("internal error", "could not extract string from cell");
    seq[static_cast<CORBA::ULong>(i)] = CORBA::string_dup(text.get());
  }
  return kNoError;
}

int encode_strings(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!is_row(value, mxCELL_CLASS)) return r.invalid("1-by-n cell array expected");
  std::unique_ptr<Tango::DevVarStringArray> seq(new (std::nothrow) Tango::DevVarStringArray);
  if (!seq) return r.error("out of memory", "Tango::DevVarStringArray allocation failed");
  if (fill_strings(r, *seq, value) != kNoError) return kError;
  argin << seq.release();
  return kNoError;
}

template <int Code>
int encode_compound(const Reporter& r, const mxArray* value, Tango::DeviceData& argin,
                    const char* struct_expected) {
  using T = Trait<Code>;
  using Numbers = typename T::Numbers;
  const std::string field = T::kNumberField;
  if (!is_scalar(value, mxSTRUCT_CLASS)) return r.invalid(struct_expected);
  const mxArray* numbers = mxGetField(value, 0, T::kNumberField);
  if (numbers == nullptr) return r.invalid("struct should contain a field named '" + field + "'");
  if (!is_row(numbers, Numbers::kClass))
    return r.invalid(std::string("1-by-n ") + Numbers::kClassName + " array expected for field '" +
                     field + "'");
  const mxArray* strings = mxGetField(value, 0, "svalue");
  if (strings == nullptr) return r.invalid("struct should contain a field named 'svalue'");
  if (!is_row(strings, mxCELL_CLASS)) return r.invalid("1-by-n cell array expected for field 'svalue'");
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.error("out of memory", std::string("Tango::") + T::kTangoName + " allocation failed");
  fill_numbers<Numbers>(T::numbers(*seq), numbers);
  if (fill_strings(r, seq->svalue, strings) != kNoError) return kError;
  argin << seq.release();
  return kNoError;
}

int encode_by_type(const Reporter& r, int type, const mxArray* value, Tango::DeviceData& argin) {
  switch (type) {
    case Tango::DEV_VOID: return kNoError;
    case Tango::DEV_BOOLEAN: return encode_scalar<Tango::DEV_BOOLEAN>(r, value, argin, " (boolean mapping)");
    case Tango::DEV_SHORT: return encode_scalar<Tango::DEV_SHORT>(r, value, argin);
    case Tango::DEV_LONG: return encode_scalar<Tango::DEV_LONG>(r, value, argin);
    case Tango::DEV_FLOAT: return encode_scalar<Tango::DEV_FLOAT>(r, value, argin);
    case Tango::DEV_DOUBLE: return encode_scalar<Tango::DEV_DOUBLE>(r, value, argin);
    case Tango::DEV_USHORT: return encode_scalar<Tango::DEV_USHORT>(r, value, argin);
    case Tango::DEV_ULONG: return encode_scalar<Tango::DEV_ULONG>(r, value, argin);
    case Tango::DEV_STRING: return encode_string(r, value, argin);
    case Tango::DEVVAR_CHARARRAY: return encode_chars(r, value, argin);
    case Tango::DEVVAR_SHORTARRAY: return encode_sequence<Tango::DEVVAR_SHORTARRAY>(r, value, argin);
    case Tango::DEVVAR_LONGARRAY: return encode_sequence<Tango::DEVVAR_LONGARRAY>(r, value, argin);
    case Tango::DEVVAR_FLOATARRAY: return encode_sequence<Tango::DEVVAR_FLOATARRAY>(r, value, argin);
    case Tango::DEVVAR_DOUBLEARRAY: return encode_sequence<Tango::DEVVAR_DOUBLEARRAY>(r, value, argin);
    case Tango::DEVVAR_USHORTARRAY: return encode_sequence<Tango::DEVVAR_USHORTARRAY>(r, value, argin);
    case Tango::DEVVAR_ULONGARRAY: return encode_sequence<Tango::DEVVAR_ULONGARRAY>(r, value, argin);
    case Tango::DEVVAR_STRINGARRAY: return encode_strings(r, value, argin);
    case Tango::DEVVAR_LONGSTRINGARRAY:
      return encode_compound<Tango::DEVVAR_LONGSTRINGARRAY>(r, value, argin, "1-by-1 struct array expected");
    case Tango::DEVVAR_DOUBLESTRINGARRAY:
      return encode_compound<Tango::DEVVAR_DOUBLESTRINGARRAY>(r, value, argin, "1x1 struct array expected");
    case Tango::DEV_STATE: return r.error("internal error", "unsupported argin type (DEV_STATE)");
    case Tango::CONST_DEV_STRING:
      return r.error("internal error", "unsupported argin type (CONST_DEV_STRING)");
    default: return r.error("unknown TANGO data type", "unexpected TANGO data type for argin");
  }
}

// ---- Tango to MATLAB -------------------------------------------------------------------------------

std::string not_extracted(const char* type) {
  return std::string("could not extract ") + type + " from DeviceData";
}

template <int Code>
int decode_scalar(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  using T = Trait<Code>;
  typename T::Value v{};
  if (!(argout >> v)) return r.error("internal error", not_extracted(T::kTangoName));
  out.reset(new_numeric(1, 1, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  *static_cast<typename T::Matlab*>(mxGetData(out.get())) = static_cast<typename T::Matlab>(v);
  return kNoError;
}

template <class T>
ArrayPtr numbers_row(const typename T::Sequence& seq) {
  const size_t n = seq.length();
  ArrayPtr row(new_numeric(1, n, T::kClass));
  if (row && n != 0) std::memcpy(mxGetData(row.get()), seq.get_buffer(), n * sizeof(typename T::Element));
  return row;
}

// A 1-by-n cell of char rows; null with the error recorded when anything cannot be created.
ArrayPtr strings_row(const Reporter& r, const Tango::DevVarStringArray& seq) {
  const CORBA::ULong n = seq.length();
  ArrayPtr cells(new_cells(n));
  if (!cells) {
    r.out_of_memory("mxCreateCellArray");
    return cells;
  }
  for (CORBA::ULong i = 0; i < n; ++i) {
    mxArray* text = mxCreateString(seq[i].in());
    if (text == nullptr) {
      // An empty cell in place of a lost string would pass for data.
      r.out_of_memory("mxCreateString");
      return ArrayPtr();
    }
    mxSetCell(cells.get(), i, text);
  }
  return cells;
}

template <int Code>
int decode_sequence(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  using T = Trait<Code>;
  const typename T::Sequence* seq = nullptr;
  argout >> seq;
  if (seq == nullptr) return r.error("internal error", not_extracted(T::kTangoName));
  out = numbers_row<T>(*seq);
  return out ? kNoError : r.out_of_memory("mxCreateNumericArray");
}

int decode_strings(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  const Tango::DevVarStringArray* seq = nullptr;
  argout >> seq;
  if (seq == nullptr) return r.error("internal error", not_extracted("DevVarStringArray"));
  out = strings_row(r, *seq);
  return out ? kNoError : kError;
}

template <int Code>
int decode_compound(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  using T = Trait<Code>;
  const typename T::Sequence* seq = nullptr;
  argout >> seq;
  if (seq == nullptr) return r.error("internal error", not_extracted(T::kTangoName));
  const char* const fields[2] = {T::kNumberField, "svalue"};
  ArrayPtr record(new_structs(1, 2, fields));
  if (!record) return r.out_of_memory("mxCreateStructArray");
  ArrayPtr numbers = numbers_row<typename T::Numbers>(T::numbers(*seq));
  if (!numbers) return r.out_of_memory("mxCreateNumericArray");
  ArrayPtr strings = strings_row(r, seq->svalue);
  if (!strings) return kError;
  mxSetFieldByNumber(record.get(), 0, 0, numbers.release());
  mxSetFieldByNumber(record.get(), 0, 1, strings.release());
  out = std::move(record);
  return kNoError;
}

int decode_string(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  std::string text;
  if (!(argout >> text)) return r.error("internal error", not_extracted("DevString"));
  out.reset(mxCreateString(text.c_str()));
  return out ? kNoError : r.out_of_memory("mxCreateString");
}

int decode_state(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  Tango::DevState state = Tango::UNKNOWN;
  try {
    if (!(argout >> state)) return r.error("internal error", not_extracted("DevState"));
  } catch (const CORBA::MARSHAL& e) {
    // The ORB refuses to extract a state code past the end of the enumeration; such a code is
    // reported as UNKNOWN like any other code above it.
    if (e.minor() != omni::MARSHAL_InvalidEnumValue) throw;
    state = Tango::UNKNOWN;
  }
  const unsigned code = static_cast<unsigned>(state) > Tango::UNKNOWN ? Tango::UNKNOWN : state;
  out.reset(mxCreateString(Tango::DevStateName[code]));
  return out ? kNoError : r.out_of_memory("mxCreateString");
}

int decode_by_type(const Reporter& r, int type, Tango::DeviceData& argout, ArrayPtr& out) {
  switch (type) {
    case Tango::DEV_VOID: return kNoError;
    case Tango::DEV_BOOLEAN: return decode_scalar<Tango::DEV_BOOLEAN>(r, argout, out);
    case Tango::DEV_SHORT: return decode_scalar<Tango::DEV_SHORT>(r, argout, out);
    case Tango::DEV_LONG: return decode_scalar<Tango::DEV_LONG>(r, argout, out);
    case Tango::DEV_FLOAT: return decode_scalar<Tango::DEV_FLOAT>(r, argout, out);
    case Tango::DEV_DOUBLE: return decode_scalar<Tango::DEV_DOUBLE>(r, argout, out);
    case Tango::DEV_USHORT: return decode_scalar<Tango::DEV_USHORT>(r, argout, out);
    case Tango::DEV_ULONG: return decode_scalar<Tango::DEV_ULONG>(r, argout, out);
    case Tango::DEV_STRING: return decode_string(r, argout, out);
    case Tango::DEVVAR_CHARARRAY: return decode_sequence<Tango::DEVVAR_CHARARRAY>(r, argout, out);
    case Tango::DEVVAR_SHORTARRAY: return decode_sequence<Tango::DEVVAR_SHORTARRAY>(r, argout, out);
    case Tango::DEVVAR_LONGARRAY: return decode_sequence<Tango::DEVVAR_LONGARRAY>(r, argout, out);
    case Tango::DEVVAR_FLOATARRAY: return decode_sequence<Tango::DEVVAR_FLOATARRAY>(r, argout, out);
    case Tango::DEVVAR_DOUBLEARRAY: return decode_sequence<Tango::DEVVAR_DOUBLEARRAY>(r, argout, out);
    case Tango::DEVVAR_USHORTARRAY: return decode_sequence<Tango::DEVVAR_USHORTARRAY>(r, argout, out);
    case Tango::DEVVAR_ULONGARRAY: return decode_sequence<Tango::DEVVAR_ULONGARRAY>(r, argout, out);
    case Tango::DEVVAR_STRINGARRAY: return decode_strings(r, argout, out);
    case Tango::DEVVAR_LONGSTRINGARRAY: return decode_compound<Tango::DEVVAR_LONGSTRINGARRAY>(r, argout, out);
    case Tango::DEVVAR_DOUBLESTRINGARRAY:
      return decode_compound<Tango::DEVVAR_DOUBLESTRINGARRAY>(r, argout, out);
    case Tango::DEV_STATE: return decode_state(r, argout, out);
    default: return r.error("unknown TANGO data type", "unexpected TANGO data type for argout");
  }
}

// ---- attribute values ------------------------------------------------------------------------------

template <int Code>
int encode_attr_scalar(const Reporter& r, const mxArray* value, Tango::DeviceAttribute& attr) {
  using T = typename AttrTrait<Code>::Scalar;
  if (!is_scalar(value, T::kClass))
    return r.invalid(std::string("1-by-1 ") + T::kClassName + " array expected");
  attr << static_cast<typename T::Value>(first_element<typename T::Matlab>(value));
  return kNoError;
}

// `rows` by `cols` elements, as the Tango library lays them out, into a new array of the class.
template <int Code>
int decode_attr_numbers(const Reporter& r, Tango::DeviceAttribute& attr, size_t rows, size_t cols,
                        ArrayPtr& out) {
  using Sequence = typename AttrTrait<Code>::Sequence;
  using T = typename AttrTrait<Code>::Scalar;
  Sequence* extracted = nullptr;
  attr >> extracted;
  std::unique_ptr<Sequence> seq(extracted);  // the extraction hands the sequence over
  const size_t count = rows * cols;
  // A short answer is refused rather than read past its end.
  if (!seq || seq->length() < count) return r.error("internal error", "data extraction failed");
  out.reset(new_numeric(rows, cols, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  if (count != 0) std::memcpy(mxGetData(out.get()), seq->get_buffer(), count * sizeof(typename T::Value));
  return kNoError;
}

int decode_attr_string(const Reporter& r, Tango::DeviceAttribute& attr, ArrayPtr& out) {
  std::string text;
  if (!(attr >> text)) return r.error("internal error", "data extraction failed");
  out.reset(mxCreateString(text.c_str()));
  return out ? kNoError : r.out_of_memory("mxCreateString");
}

}  // namespace

int DataAdapter::encode_argin(DeviceDesc* device, int cmd_index, const mxArray* value,
                              Tango::DeviceData& argin) {
  const Reporter r{"DataAdapter::encode_argin"};
  if (device == nullptr) return r.error("internal error", "unexpected NULL argument");
  return guarded(r, [&] { return encode_by_type(r, device->cmd_list()[cmd_index].in_type, value, argin); });
}

int DataAdapter::decode_argout(DeviceDesc* device, int cmd_index, Tango::DeviceData& argout,
                               mxArray*& value) {
  const Reporter r{"DataAdapter::decode_argout"};
  value = nullptr;
  if (device == nullptr) return r.error("internal error", "unexpected NULL argument");
  return guarded(r, [&] {
    ArrayPtr out;
    if (decode_by_type(r, device->cmd_list()[cmd_index].out_type, argout, out) != kNoError) return kError;
    value = out.release();
    return kNoError;
  });
}

int DataAdapter::encode_attr(DeviceDesc* device, int attr_index, const mxArray* value,
                             Tango::DeviceAttribute& attr) {
  const Reporter r{"DataAdapter::encode_attr"};
  if (device == nullptr) return r.error("internal error", "unexpected NULL argument");
  const DeviceDesc::MinAttrInfo& info = device->attr_list()[attr_index];
  return guarded(r, [&] {
    attr.quality = Tango::ATTR_VALID;
    attr.name = info.name;
    struct timeval now;
    gettimeofday(&now, nullptr);
    attr.time.tv_sec = static_cast<CORBA::Long>(now.tv_sec);
    attr.time.tv_usec = static_cast<CORBA::Long>(now.tv_usec);
    attr.time.tv_nsec = 0;
    if (info.data_format != Tango::SCALAR)
      return r.error("unexpected TANGO data type",
                     "unsupported TANGO data type for attribute <" + info.name + ">");
    int status = kError;
    switch (info.data_type) {
      case Tango::DEV_SHORT: status = encode_attr_scalar<Tango::DEV_SHORT>(r, value, attr); break;
      case Tango::DEV_LONG: status = encode_attr_scalar<Tango::DEV_LONG>(r, value, attr); break;
      case Tango::DEV_DOUBLE: status = encode_attr_scalar<Tango::DEV_DOUBLE>(r, value, attr); break;
      default:
        return r.error("unexpected TANGO data type", "unsupported TANGO data type for scalar attribute");
    }
    if (status != kNoError) return kError;
    attr.dim_x = 1;
    attr.dim_y = 0;
    return kNoError;
  });
}

int DataAdapter::decode_attr(DeviceDesc* device, int attr_index, Tango::DeviceAttribute& attr,
                             mxArray*& value) {
  const Reporter r{"DataAdapter::decode_attr"};
  value = nullptr;
  if (device == nullptr) return r.error("internal error", "unexpected NULL argument");
  const DeviceDesc::MinAttrInfo& info = device->attr_list()[attr_index];
  return guarded(r, [&] {
    // The Tango library lays an image out row by row, dim_x values a row: filled column by column
    // into dim_x-by-dim_y and transposed, pixel (i, j) lands in row i, column j.
    size_t rows = 1;
    size_t cols = 1;
    switch (info.data_format) {
      case Tango::SCALAR:
        if (info.writable == Tango::READ_WITH_WRITE || info.writable == Tango::READ_WRITE) cols = 2;
        break;
      case Tango::SPECTRUM: cols = static_cast<size_t>(attr.dim_x); break;
      case Tango::IMAGE:
        rows = static_cast<size_t>(attr.dim_x);
        cols = static_cast<size_t>(attr.dim_y);
        break;
      default: break;
    }
    ArrayPtr out;
    int status = kError;
    switch (info.data_type) {
      case Tango::DEV_SHORT: status = decode_attr_numbers<Tango::DEV_SHORT>(r, attr, rows, cols, out); break;
      case Tango::DEV_LONG: status = decode_attr_numbers<Tango::DEV_LONG>(r, attr, rows, cols, out); break;
      case Tango::DEV_DOUBLE: status = decode_attr_numbers<Tango::DEV_DOUBLE>(r, attr, rows, cols, out); break;
      // A text is one char row whatever the format, so it is never transposed into a column.
      case Tango::DEV_STRING: status = decode_attr_string(r, attr, out); break;
      default: return r.error("unexpected TANGO data type", "unsupported attribute data type");
    }
    if (status != kNoError) return kError;
    if (info.data_format == Tango::IMAGE && info.data_type != Tango::DEV_STRING) {
      mxArray* in = out.get();
      mxArray* transposed = nullptr;
      if (mexCallMATLAB(1, &transposed, 1, &in, "transpose") != 0 || transposed == nullptr)
        return r.error("internal error", "could not transpose matrix (image attribute)");
      out.reset(transposed);
    }
    value = out.release();
    return kNoError;
  });
}
