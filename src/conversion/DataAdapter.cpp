#include "conversion/DataAdapter.h"

#include <sys/time.h>

#include <omniORB4/anyStream.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "conversion/InputShape.h"
#include "conversion/TangoTraits.h"
#include "gateway/MexUtils.h"
#include "platform/StructBuilder.h"
#include "platform/mex_owner.h"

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

template <class Matlab>
Matlab first_element(const mxArray* a) {
  return *static_cast<const Matlab*>(mxGetData(a));
}

using traits::AttrKind;
using traits::Kind;

// ---- MATLAB to Tango -------------------------------------------------------------------------------

template <class T>
int encode_scalar(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_scalar(value, T::kClass))
    return r.invalid(InputShape::expected("1-by-1", T::kClassName, value, T::kNote));
  argin << static_cast<typename T::Value>(first_element<typename T::Matlab>(value));
  return kNoError;
}

// The caller has checked that `row` is a full 1-by-n array of the trait's class. The sequence
// borrows its elements rather than copying them (it will not free them): the argument is marshalled
// from the host's memory during the call, which the input array outlives.
template <class T>
void fill_numbers(typename T::Sequence& seq, const mxArray* row) {
  const auto n = static_cast<CORBA::ULong>(mxGetN(row));
  if (n == 0) {
    seq.length(0);
    return;
  }
  seq.replace(n, n, static_cast<typename T::Element*>(mxGetData(row)), false);
}

template <class T>
int encode_numbers(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, T::kClass))
    return r.invalid(InputShape::expected("1-by-n", T::kClassName, value));
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.error("out of memory", std::string("Tango::") + T::kTangoName + " allocation failed");
  fill_numbers<T>(*seq, value);
  argin << seq.release();
  return kNoError;
}

int encode_string(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, mxCHAR_CLASS)) return r.invalid("1-by-n char array expected");
  MxText text = text_of(value);
  if (!text) return r.error("internal error", "could not extract string from char array");
  if (cut_short(value, text.get())) return r.invalid(kNulRefused);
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

template <class T>
int encode_chars(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, mxCHAR_CLASS)) return r.invalid("1-by-n char array expected");
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.error("out of memory", std::string("Tango::") + T::kTangoName + " allocation failed");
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
    if (cut_short(cell, text.get())) return r.invalid(kNulRefused);
    seq[static_cast<CORBA::ULong>(i)] = CORBA::string_dup(text.get());
  }
  return kNoError;
}

int encode_strings(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, mxCELL_CLASS)) return r.invalid("1-by-n cell array expected");
  std::unique_ptr<Tango::DevVarStringArray> seq(new (std::nothrow) Tango::DevVarStringArray);
  if (!seq) return r.error("out of memory", "Tango::DevVarStringArray allocation failed");
  if (fill_strings(r, *seq, value) != kNoError) return kError;
  argin << seq.release();
  return kNoError;
}

template <class T>
int encode_compound(const Reporter& r, const mxArray* value, Tango::DeviceData& argin) {
  using Numbers = typename T::Numbers;
  const std::string field = T::kNumberField;
  if (!InputShape::is_scalar(value, mxSTRUCT_CLASS)) return r.invalid(T::kStructExpected);
  const mxArray* numbers = mxGetField(value, 0, T::kNumberField);
  if (numbers == nullptr) return r.invalid("struct should contain a field named '" + field + "'");
  if (!InputShape::is_row(numbers, Numbers::kClass))
    return r.invalid(InputShape::expected("1-by-n", Numbers::kClassName, numbers, "") + " for field '" +
                     field + "'");
  const mxArray* strings = mxGetField(value, 0, "svalue");
  if (strings == nullptr) return r.invalid("struct should contain a field named 'svalue'");
  if (!InputShape::is_row(strings, mxCELL_CLASS)) return r.invalid("1-by-n cell array expected for field 'svalue'");
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.error("out of memory", std::string("Tango::") + T::kTangoName + " allocation failed");
  fill_numbers<Numbers>(T::numbers(*seq), numbers);
  if (fill_strings(r, seq->svalue, strings) != kNoError) return kError;
  argin << seq.release();
  return kNoError;
}

int encode_by_type(const Reporter& r, int type, const mxArray* value, Tango::DeviceData& argin) {
  return traits::visit(type, [&](auto trait) -> int {
    using T = decltype(trait);
    if constexpr (T::kKind == Kind::kNone) return r.error("unknown TANGO data type", "unexpected TANGO data type for argin");
    else if constexpr (T::kKind == Kind::kVoid) return kNoError;
    else if constexpr (T::kKind == Kind::kScalar) return encode_scalar<T>(r, value, argin);
    else if constexpr (T::kKind == Kind::kString) return encode_string(r, value, argin);
    else if constexpr (T::kKind == Kind::kChars) return encode_chars<T>(r, value, argin);
    else if constexpr (T::kKind == Kind::kNumbers) return encode_numbers<T>(r, value, argin);
    else if constexpr (T::kKind == Kind::kStrings) return encode_strings(r, value, argin);
    else if constexpr (T::kKind == Kind::kCompound) return encode_compound<T>(r, value, argin);
    else return r.error("internal error", T::kUnsupportedArgin);  // DevState, ConstDevString
  });
}

// ---- Tango to MATLAB -------------------------------------------------------------------------------

std::string not_extracted(const char* type) {
  return std::string("could not extract ") + type + " from DeviceData";
}

template <class T>
int decode_scalar(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  typename T::Value v{};
  if (!(argout >> v)) return r.error("internal error", not_extracted(T::kTangoName));
  out.reset(new_numeric(1, 1, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  *static_cast<typename T::Matlab*>(mxGetData(out.get())) = static_cast<typename T::Matlab>(v);
  return kNoError;
}

// Every element of these is written: the host need not fill them first.
template <class T>
ArrayPtr numbers_row(const typename T::Sequence& seq) {
  const size_t n = seq.length();
  ArrayPtr row(platform::new_unfilled(1, n, T::kClass));
  if (row && n != 0) std::memcpy(mxGetData(row.get()), seq.get_buffer(), n * sizeof(typename T::Element));
  return row;
}

// An m-by-n cell of char rows, text i of `seq` (laid out row by row, n a row) at row i / n, column
// i % n; null with the error recorded when anything cannot be created.
ArrayPtr strings_cells(const Reporter& r, const Tango::DevVarStringArray& seq, size_t m, size_t n) {
  const mwSize dims[2] = {static_cast<mwSize>(m), static_cast<mwSize>(n)};
  ArrayPtr cells(mxCreateCellArray(2, dims));
  if (!cells) {
    r.out_of_memory("mxCreateCellArray");
    return cells;
  }
  for (size_t row = 0; row < m; ++row) {
    for (size_t col = 0; col < n; ++col) {
      mxArray* text = mxCreateString(seq[static_cast<CORBA::ULong>(row * n + col)].in());
      if (text == nullptr) {
        // An empty cell in place of a lost string would pass for data.
        r.out_of_memory("mxCreateString");
        return ArrayPtr();
      }
      mxSetCell(cells.get(), col * m + row, text);
    }
  }
  return cells;
}

ArrayPtr strings_row(const Reporter& r, const Tango::DevVarStringArray& seq) {
  return strings_cells(r, seq, 1, seq.length());
}

// A command's array result read as the reply brought it. omniORB keeps the value of an Any that came
// off the wire in marshalled form, and extraction unmarshals it into a sequence of the Any's own while
// keeping the marshalled form until the Any goes: with the MATLAB array copied from that sequence, a
// result was held three times at once. Unmarshalled straight into the MATLAB array, and the Any
// dropped as soon as the array is filled, it is held twice at most (the reply and the array) and
// copied once. The marshalled form is read through the stream omniORB's own extraction reads
// (PR_streamToRead); an Any that holds a value rather than a reply (a DeviceData built here) is
// marshalled into one first, which reads the same.
class Reply {
 public:
  // `argout`'s value when it is of Tango type `type`; otherwise false, and what is wrong is left to
  // the extraction, which reports it.
  Reply(Tango::DeviceData& argout, int type) : argout_(argout) {
    if (argout.get_type() == type) stored_ = &argout.any.in().PR_streamToRead();
  }
  explicit operator bool() const { return stored_ != nullptr; }

  // The length of the value's first sequence (the value itself, or a compound's number part).
  CORBA::ULong first_length() const {
    cdrAnyMemoryStream peek(*stored_, true);
    CORBA::ULong n = 0;
    n <<= peek;
    return n;
  }
  // The next sequence of the value into the `n` elements at `data`: a sequence that borrows them is
  // unmarshalled, so that they are filled in place. False when the reply held another length.
  template <class Seq, class Element>
  bool read_into(Element* data, CORBA::ULong n) {
    Seq into(n, n, data, false);
    into <<= stream();
    return into.length() == n && (n == 0 || static_cast<const Seq&>(into).get_buffer() == data);
  }
  template <class Seq>
  void read(Seq& seq) { seq <<= stream(); }

  // The reply goes; `argout` is left empty.
  void drop() {
    stream_.reset();
    stored_ = nullptr;
    argout_.any = new CORBA::Any;
  }

 private:
  // A read-only stream over the stored buffer, with a read position of its own.
  cdrAnyMemoryStream& stream() {
    if (!stream_) stream_.emplace(*stored_, true);
    return *stream_;
  }

  Tango::DeviceData& argout_;
  const cdrAnyMemoryStream* stored_ = nullptr;
  std::optional<cdrAnyMemoryStream> stream_;
};

template <class T>
int decode_numbers(const Reporter& r, int type, Tango::DeviceData& argout, ArrayPtr& out) {
  Reply reply(argout, type);
  if (!reply) {
    const typename T::Sequence* seq = nullptr;
    argout >> seq;
    if (seq == nullptr) return r.error("internal error", not_extracted(T::kTangoName));
    out = numbers_row<T>(*seq);
    return out ? kNoError : r.out_of_memory("mxCreateNumericArray");
  }
  const CORBA::ULong n = reply.first_length();
  out.reset(platform::new_unfilled(1, n, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  if (!reply.read_into<typename T::Sequence>(static_cast<typename T::Element*>(mxGetData(out.get())), n)) {
    out.reset();
    return r.error("internal error", not_extracted(T::kTangoName));
  }
  reply.drop();
  return kNoError;
}

int decode_strings(const Reporter& r, Tango::DeviceData& argout, ArrayPtr& out) {
  const Tango::DevVarStringArray* seq = nullptr;
  argout >> seq;
  if (seq == nullptr) return r.error("internal error", not_extracted("DevVarStringArray"));
  out = strings_row(r, *seq);
  return out ? kNoError : kError;
}

// The number part is read into its MATLAB array as decode_numbers reads a whole result, the texts
// into a sequence of ours; the reply goes before the texts are copied.
template <class T>
int decode_compound(const Reporter& r, int type, Tango::DeviceData& argout, ArrayPtr& out) {
  using Numbers = typename T::Numbers;
  Reply reply(argout, type);
  const typename T::Sequence* seq = nullptr;
  if (!reply) {
    argout >> seq;
    if (seq == nullptr) return r.error("internal error", not_extracted(T::kTangoName));
  }
  const char* const fields[] = {T::kNumberField, "svalue"};
  StructBuilder record(1, fields);
  if (!record) return r.out_of_memory("mxCreateStructArray");
  Tango::DevVarStringArray texts;
  if (seq != nullptr) {
    if (!record.set(0, 0, numbers_row<Numbers>(T::numbers(*seq)).release(), "mxCreateNumericArray"))
      return r.out_of_memory(record.failed_creation());
  } else {
    const CORBA::ULong n = reply.first_length();
    mxArray* numbers = platform::new_unfilled(1, n, Numbers::kClass);
    if (!record.set(0, 0, numbers, "mxCreateNumericArray")) return r.out_of_memory(record.failed_creation());
    if (!reply.template read_into<typename Numbers::Sequence>(static_cast<typename Numbers::Element*>(mxGetData(numbers)), n))
      return r.error("internal error", not_extracted(T::kTangoName));
    reply.read(texts);
    reply.drop();
  }
  ArrayPtr strings = strings_row(r, seq != nullptr ? seq->svalue : texts);
  if (!strings) return kError;
  record.set(0, 1, strings.release(), "mxCreateCellArray");
  out = record.release();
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
  return traits::visit(type, [&](auto trait) -> int {
    using T = decltype(trait);
    if constexpr (T::kKind == Kind::kVoid) return kNoError;
    else if constexpr (T::kKind == Kind::kScalar) return decode_scalar<T>(r, argout, out);
    else if constexpr (T::kKind == Kind::kString) return decode_string(r, argout, out);
    else if constexpr (T::kKind == Kind::kChars || T::kKind == Kind::kNumbers) return decode_numbers<T>(r, type, argout, out);
    else if constexpr (T::kKind == Kind::kStrings) return decode_strings(r, argout, out);
    else if constexpr (T::kKind == Kind::kCompound) return decode_compound<T>(r, type, argout, out);
    else if constexpr (T::kKind == Kind::kState) return decode_state(r, argout, out);
    else return r.error("unknown TANGO data type", "unexpected TANGO data type for argout");  // none, ConstDevString
  });
}

// ---- attribute values ------------------------------------------------------------------------------

// A reading of quality INVALID may come without any value: there is then nothing to decode.
bool invalid_without_value(Tango::DeviceAttribute& a) {
  if (a.quality != Tango::ATTR_INVALID) return false;
  try {
    a.reset_exceptions(Tango::DeviceAttribute::isempty_flag);
    const bool empty = a.is_empty();
    a.set_exceptions(Tango::DeviceAttribute::isempty_flag);
    return empty;
  } catch (...) {
    return false;
  }
}

template <class T>
int encode_attr_scalar(const Reporter& r, const mxArray* value, Tango::DeviceAttribute& attr) {
  if (!InputShape::is_scalar(value, T::kClass))
    return r.invalid(InputShape::expected("1-by-1", T::kClassName, value));
  attr << static_cast<typename T::Value>(first_element<typename T::Matlab>(value));
  return kNoError;
}

// The sequence an extraction hands over, refused when it holds fewer than `count` elements rather
// than read past its end.
template <class Sequence>
std::unique_ptr<Sequence> extract(Tango::DeviceAttribute& attr, size_t count) {
  Sequence* extracted = nullptr;
  attr >> extracted;
  std::unique_ptr<Sequence> seq(extracted);
  if (seq && seq->length() < count) seq.reset();
  return seq;
}

// `rows` by `cols` elements of the device's row-major buffer (`cols` values a row) into MATLAB's
// column-major order, in square blocks so that reads and writes both stay in cache.
template <class T>
void transpose_into(T* out, const T* in, size_t rows, size_t cols) {
  constexpr size_t kBlock = 32;
  for (size_t r0 = 0; r0 < rows; r0 += kBlock) {
    const size_t r1 = std::min(rows, r0 + kBlock);
    for (size_t c0 = 0; c0 < cols; c0 += kBlock) {
      const size_t c1 = std::min(cols, c0 + kBlock);
      for (size_t c = c0; c < c1; ++c)
        for (size_t r = r0; r < r1; ++r) out[c * rows + r] = in[r * cols + c];
    }
  }
}

// `rows` by `cols` elements into a new array of the class. An image comes row by row and is
// transposed on the way (pixel (i, j) lands in row i, column j); a single row or column (every
// scalar and spectrum) is laid out the same both ways and is copied as it is.
template <class A>
int decode_attr_numbers(const Reporter& r, Tango::DeviceAttribute& attr, size_t rows, size_t cols,
                        ArrayPtr& out) {
  using T = typename A::Scalar;
  using Value = typename T::Value;
  const size_t count = rows * cols;
  std::unique_ptr<typename A::Sequence> seq = extract<typename A::Sequence>(attr, count);
  if (!seq) return r.error("internal error", "data extraction failed");
  out.reset(platform::new_unfilled(rows, cols, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  if (count == 0) return kNoError;
  Value* to = static_cast<Value*>(mxGetData(out.get()));
  const Value* from = seq->get_buffer();
  if (rows > 1 && cols > 1) transpose_into(to, from, rows, cols);
  else std::memcpy(to, from, count * sizeof(Value));
  return kNoError;
}

// A scalar text is one char row (its read value); a spectrum a 1-by-dim_x cell of them, an image a
// dim_y-by-dim_x cell with the texts where the device puts them.
int decode_attr_texts(const Reporter& r, Tango::DeviceAttribute& attr, int format, ArrayPtr& out) {
  if (format == Tango::SCALAR) {
    std::string text;
    if (!(attr >> text)) return r.error("internal error", "data extraction failed");
    out.reset(mxCreateString(text.c_str()));
    return out ? kNoError : r.out_of_memory("mxCreateString");
  }
  const size_t cols = static_cast<size_t>(attr.dim_x);
  const size_t rows = format == Tango::IMAGE ? static_cast<size_t>(attr.dim_y) : 1;
  std::unique_ptr<Tango::DevVarStringArray> seq = extract<Tango::DevVarStringArray>(attr, rows * cols);
  if (!seq) return r.error("internal error", "data extraction failed");
  out = strings_cells(r, *seq, rows, cols);
  return out ? kNoError : kError;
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
    const int status = traits::visit_attribute(info.data_type, [&](auto trait) -> int {
      using A = decltype(trait);
      if constexpr (A::kKind == AttrKind::kNumbers) return encode_attr_scalar<typename A::Scalar>(r, value, attr);
      else return r.error("unexpected TANGO data type", "unsupported TANGO data type for scalar attribute");
    });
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
    if (invalid_without_value(attr)) return kNoError;
    // The MATLAB shape: an image has dim_y rows of dim_x values, as the device lays it out.
    size_t rows = 1;
    size_t cols = 1;
    switch (info.data_format) {
      case Tango::SCALAR:
        if (info.writable == Tango::READ_WITH_WRITE || info.writable == Tango::READ_WRITE) cols = 2;
        break;
      case Tango::SPECTRUM: cols = static_cast<size_t>(attr.dim_x); break;
      case Tango::IMAGE:
        rows = static_cast<size_t>(attr.dim_y);
        cols = static_cast<size_t>(attr.dim_x);
        break;
      default: break;
    }
    ArrayPtr out;
    const int status = traits::visit_attribute(info.data_type, [&](auto trait) -> int {
      using A = decltype(trait);
      if constexpr (A::kKind == AttrKind::kNumbers) return decode_attr_numbers<A>(r, attr, rows, cols, out);
      else if constexpr (A::kKind == AttrKind::kTexts) return decode_attr_texts(r, attr, info.data_format, out);
      else return r.error("unexpected TANGO data type", "unsupported attribute data type");
    });
    if (status != kNoError) return kError;
    value = out.release();
    return kNoError;
  });
}

// Seconds since 1970 as a MATLAB date number, in this order of operations, with no time zone.
const double lk_time_factor = 1.157407407407407e-05;
const double lk_time_reference = 719529.0;

double DataAdapter::date_number(const Tango::TimeVal& t) {
  return ((t.tv_sec + t.tv_usec * 0.000001) + t.tv_nsec * 0.000000001) * lk_time_factor +
         lk_time_reference;
}

bool DataAdapter::quality(Tango::AttrQuality q, double& code, const char*& name) {
  // Tango numbers them 0 to 4; negated, as the first three always were.
  const char* const names[] = {"VALID", "INVALID", "ALARM", "CHANGING", "WARNING"};
  const int n = static_cast<int>(q);
  if (n < 0 || n > 4) return false;
  code = static_cast<double>(-n);  // VALID is 0, not -0
  name = names[n];
  return true;
}

const char* DataAdapter::argin_shape(long type) {
  return traits::visit(type, [](auto trait) -> const char* { return decltype(trait)::kArginShape; });
}

const char* DataAdapter::result_shape(long type) {
  return traits::visit(type, [](auto trait) -> const char* { return decltype(trait)::kResultShape; });
}

const char* DataAdapter::attribute_shape(int format, long type) {
  if (format < Tango::SCALAR || format > Tango::IMAGE) return "not supported";
  return traits::visit_attribute(type, [format](auto trait) -> const char* {
    using A = decltype(trait);
    if constexpr (A::kKind == AttrKind::kNone) return "not supported";
    else return A::kShapes[format];
  });
}
