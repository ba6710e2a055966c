#include "conversion/Encode.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "conversion/Guard.h"
#include "conversion/InputShape.h"
#include "conversion/InputTexts.h"
#include "conversion/Rules.h"
#include "conversion/TangoTraits.h"

using conversion::Refuser;

namespace {

using traits::AttrKind;
using traits::Kind;
using traits::MatlabElement;

template <class Matlab>
Matlab first_element(const mxArray* a) {
  return *static_cast<const Matlab*>(mxGetData(a));
}

template <class T>
bool encode_scalar(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_scalar(value, T::kClass))
    return r.invalid(InputShape::expected("1-by-1", T::kClassName, value, T::kNote));
  argin << static_cast<typename T::Value>(first_element<typename T::Matlab>(value));
  return true;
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
bool encode_numbers(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, T::kClass)) return r.invalid(InputShape::expected("1-by-n", T::kClassName, value));
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.not_allocated(T::kTangoName);
  fill_numbers<T>(*seq, value);
  argin << seq.release();
  return true;
}

bool encode_string(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, mxCHAR_CLASS)) return r.invalid("1-by-n char array expected");
  std::string text;
  if (!InputTexts::text(value, "char array", r.origin(), text, r.why(), Arrays::kValueText)) return false;
  argin << text;
  return true;
}

template <class T>
bool encode_chars(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, mxCHAR_CLASS)) return r.invalid("1-by-n char array expected");
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.not_allocated(T::kTangoName);
  std::string bytes;
  const Arrays::Reading read = Arrays::bytes(value, bytes);
  // One byte per element: a wider character would be cut silently, so it is refused.
  if (read == Arrays::Text::kWide)
    return r.invalid("character #" + std::to_string(read.at) +
                     (Texts::by_character() ? " (" + Texts::code_name(read.code) + ")" : std::string()) +
                     " does not fit in one byte");
  if (read != Arrays::Text::kRead) return r.invalid("text holds " + Texts::refusal(read));
  seq->length(static_cast<CORBA::ULong>(bytes.size()));
  if (!bytes.empty()) std::memcpy(seq->get_buffer(), bytes.data(), bytes.size());
  argin << seq.release();
  return true;
}

// The caller has checked that `cells` is a 1-by-n cell array.
bool fill_strings(const Refuser& r, Tango::DevVarStringArray& seq, const mxArray* cells) {
  seq.length(static_cast<CORBA::ULong>(mxGetN(cells)));
  return InputTexts::cells(
      cells, InputTexts::Cells::kTexts, r.origin(), r.why(),
      [&](size_t i, const std::string& text) { seq[static_cast<CORBA::ULong>(i)] = CORBA::string_dup(text.c_str()); },
      Arrays::kValueText);
}

bool encode_strings(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, mxCELL_CLASS)) return r.invalid("1-by-n cell array expected");
  std::unique_ptr<Tango::DevVarStringArray> seq(new (std::nothrow) Tango::DevVarStringArray);
  if (!seq) return r.not_allocated("DevVarStringArray");
  if (!fill_strings(r, *seq, value)) return false;
  argin << seq.release();
  return true;
}

template <class T>
bool encode_compound(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  using Numbers = typename T::Numbers;
  const std::string field = T::kNumberField;
  if (!InputShape::is_scalar(value, mxSTRUCT_CLASS)) return r.invalid(T::kStructExpected);
  const mxArray* numbers = mxGetField(value, 0, T::kNumberField);
  if (numbers == nullptr) return r.invalid("struct should contain a field named '" + field + "'");
  if (!InputShape::is_row(numbers, Numbers::kClass))
    return r.invalid(InputShape::expected("1-by-n", Numbers::kClassName, numbers, "") + " for field '" + field + "'");
  const mxArray* strings = mxGetField(value, 0, "svalue");
  if (strings == nullptr) return r.invalid("struct should contain a field named 'svalue'");
  if (!InputShape::is_row(strings, mxCELL_CLASS)) return r.invalid("1-by-n cell array expected for field 'svalue'");
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.not_allocated(T::kTangoName);
  fill_numbers<Numbers>(T::numbers(*seq), numbers);
  if (!fill_strings(r, seq->svalue, strings)) return false;
  argin << seq.release();
  return true;
}

template <class T>
bool encode_attr_scalar(const Refuser& r, const mxArray* value, Tango::DeviceAttribute& attr) {
  if (!InputShape::is_scalar(value, T::kClass)) return r.invalid(InputShape::expected("1-by-1", T::kClassName, value));
  attr << static_cast<typename T::Value>(first_element<typename T::Matlab>(value));
  return true;
}

// ---- the engine: every type and format, and doubles where the type holds them -------------------

// `x` as a value of `To` when it holds it exactly; a float type takes any double within its range
// (rounded), NaN and infinities included.
template <class To>
bool holds(double x, To& out) {
  if constexpr (std::is_same_v<To, bool>) {
    if (x != 0 && x != 1) return false;
    out = x != 0;
  } else if constexpr (std::is_floating_point_v<To>) {
    if (std::isfinite(x) && std::fabs(x) > static_cast<double>(std::numeric_limits<To>::max())) return false;
    out = static_cast<To>(x);
  } else {
    // Below 2^digits (2^15 for int16, 2^64 for uint64): the maximum itself may not be a double.
    if (!std::isfinite(x) || x != std::trunc(x) || x < static_cast<double>(std::numeric_limits<To>::min()) ||
        x >= std::ldexp(1.0, std::numeric_limits<To>::digits))
      return false;
    out = static_cast<To>(x);
  }
  return true;
}

// Why `x` is refused as a value of `class_name`.
std::string not_held(double x, const char* class_name) {
  char text[64];
  if (std::isnan(x))
    std::snprintf(text, sizeof text, "NaN");
  else
    std::snprintf(text, sizeof text, "%.15g", x);
  return std::string(text) + (std::strcmp(class_name, "logical") == 0 ? " is not a logical value (0 or 1)"
                                                                      : " does not fit in " + std::string(class_name));
}

// The elements of numeric or logical array `a` as `To` into `out`, row after row of `a` when `rows`
// are laid out as the device lays an image (its own order is column by column): from `a`'s class as
// they are (the type's own class), or each one checked (a double, a single for a float type, a
// logical).
template <class To, class From>
bool convert_elements(const Refuser& r, const From* in, To* out, size_t rows, size_t cols, const char* class_name) {
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < cols; ++j) {
      const From v = in[j * rows + i];
      To& to = out[i * cols + j];
      if constexpr (std::is_same_v<From, To>) {
        to = v;
      } else if (!holds(static_cast<double>(v), to)) {
        return r.error("invalid value", not_held(static_cast<double>(v), class_name));
      }
    }
  }
  return true;
}

template <class To, class Matlab>
bool elements_of(const Refuser& r, const mxArray* a, mxClassID own, const char* class_name, To* out, size_t rows,
                 size_t cols, const std::string& expected) {
  if (mxIsComplex(a)) return r.error("invalid value", std::string("a complex value cannot be sent as ") + class_name);
  const void* data = mxGetData(a);
  const mxClassID cls = mxGetClassID(a);
  if (cls == own) return convert_elements(r, static_cast<const Matlab*>(data), out, rows, cols, class_name);
  switch (cls) {
    case mxDOUBLE_CLASS: return convert_elements(r, static_cast<const double*>(data), out, rows, cols, class_name);
    case mxLOGICAL_CLASS: return convert_elements(r, static_cast<const mxLogical*>(data), out, rows, cols, class_name);
    case mxSINGLE_CLASS:
      if constexpr (std::is_floating_point_v<To>)
        return convert_elements(r, static_cast<const float*>(data), out, rows, cols, class_name);
      break;
    default: break;
  }
  return r.invalid(expected);
}

// What shape a value may have: one element, a row or a column (1-by-n), or a matrix (m-by-n).
enum class Shape { kOne, kLine, kMatrix };

const char* shape_word(Shape shape) {
  return shape == Shape::kOne ? "1-by-1" : shape == Shape::kLine ? "1-by-n" : "m-by-n";
}

// The rows and columns `a` is taken as for `shape` (a column as a row); false when it has another.
bool fits_shape(const mxArray* a, Shape shape, size_t& rows, size_t& cols) {
  if (mxIsSparse(a) || mxGetNumberOfDimensions(a) > 2) return false;
  rows = mxGetM(a);
  cols = mxGetN(a);
  switch (shape) {
    case Shape::kOne: return rows == 1 && cols == 1;
    case Shape::kLine:
      if (rows != 1 && cols != 1 && rows * cols != 0) return false;
      cols = rows * cols;
      rows = 1;
      return true;
    case Shape::kMatrix: return true;
  }
  return false;
}

// A numeric (or logical) value shaped `shape` into `count` elements at `out` (made by `make(count)`);
// its rows and columns.
template <class To, class Matlab, class Make>
bool numbers_into(const Refuser& r, const mxArray* a, Shape shape, mxClassID own, const char* class_name, size_t& rows,
                  size_t& cols, Make&& make) {
  const std::string expected = InputShape::expected(shape_word(shape), class_name, a);
  if (!fits_shape(a, shape, rows, cols) || !(mxIsNumeric(a) || mxIsLogical(a))) return r.invalid(expected);
  To* out = make(rows * cols);
  return rows * cols == 0 || elements_of<To, Matlab>(r, a, own, class_name, out, rows, cols, expected);
}

// The same into a new sequence (of elements `To`); null once refused.
template <class Sequence, class To, class Matlab>
std::unique_ptr<Sequence> sequence_of(const Refuser& r, const mxArray* a, Shape shape, mxClassID own,
                                      const char* class_name, size_t& rows, size_t& cols) {
  auto seq = std::make_unique<Sequence>();
  if (!numbers_into<To, Matlab>(r, a, shape, own, class_name, rows, cols, [&](size_t n) {
        seq->length(static_cast<CORBA::ULong>(n));
        return seq->get_buffer();
      }))
    return nullptr;
  return seq;
}

// One text, from a char row ('' (0-by-0) is an empty text too), into a new string sequence of one.
std::unique_ptr<Tango::DevVarStringArray> one_text(const Refuser& r, const mxArray* a) {
  if (!mxIsChar(a) || (mxGetM(a) != 1 && mxGetNumberOfElements(a) != 0)) {
    r.invalid("1-by-n char array expected");
    return nullptr;
  }
  std::string text;
  if (!InputTexts::text(a, "char array", r.origin(), text, r.why(), Arrays::kValueText)) return nullptr;
  auto seq = std::make_unique<Tango::DevVarStringArray>(1);
  seq->length(1);
  (*seq)[0] = CORBA::string_dup(text.c_str());
  return seq;
}

// Texts: a char row for one, a cell of char rows for a line or a matrix; into a new string sequence.
std::unique_ptr<Tango::DevVarStringArray> texts_of(const Refuser& r, const mxArray* a, Shape shape, size_t& rows,
                                                   size_t& cols) {
  if (shape == Shape::kOne) {
    rows = cols = 1;
    return one_text(r, a);
  }
  if (!mxIsCell(a) || !fits_shape(a, shape, rows, cols)) {
    r.invalid(std::string(shape_word(shape)) + " cell array expected");
    return nullptr;
  }
  auto seq = std::make_unique<Tango::DevVarStringArray>();
  seq->length(static_cast<CORBA::ULong>(rows * cols));
  // MATLAB's order is column by column, Tango's row by row; a refusal names the first cell refused
  // in Tango's order.
  size_t first = rows * cols;
  bool shape_refused = false;
  Arrays::Reading refused_read{Arrays::Text::kRead};
  Arrays::each_cell(a, rows * cols, Arrays::kValueText, [&](size_t k, const Arrays::Cell& cell) {
    const size_t at = (k % rows) * cols + k / rows;
    const bool shaped = cell.present && cell.is_char && (cell.rows == 1 || cell.count == 0);
    if (shaped && cell.read == Arrays::Text::kRead) {
      (*seq)[static_cast<CORBA::ULong>(at)] = CORBA::string_dup(cell.text.c_str());
    } else if (at < first) {
      first = at;
      shape_refused = !shaped;
      refused_read = cell.read;
    }
    return true;
  });
  if (first == rows * cols) return seq;
  if (shape_refused)
    r.invalid("cell of 1-by-n char arrays expected");
  else
    InputTexts::gave_text(refused_read, "cell", r.origin(), r.why());
  return nullptr;
}

// An encoded value: a struct with `format` (a char row) and `data` (uint8, or numbers that are bytes).
bool encoded_of(const Refuser& r, const mxArray* a, std::string& format, std::vector<unsigned char>& data) {
  const char* const expected = "1-by-1 struct with fields format (char) and data (uint8) expected";
  if (!mxIsStruct(a) || mxGetNumberOfElements(a) != 1) return r.invalid(expected);
  const mxArray* f = mxGetField(a, 0, "format");
  const mxArray* d = mxGetField(a, 0, "data");
  if (f == nullptr || d == nullptr) return r.invalid(expected);
  if (!InputTexts::text(f, "field", r.origin(), format, r.why(), Arrays::kValueText)) return false;
  size_t rows = 0;
  size_t cols = 0;
  auto bytes = sequence_of<Tango::DevVarCharArray, Tango::DevUChar, uint8_t>(r, d, Shape::kLine, mxUINT8_CLASS, "uint8",
                                                                             rows, cols);
  if (!bytes) return false;
  data.assign(bytes->get_buffer(), bytes->get_buffer() + bytes->length());
  return true;
}

// The index of an enumeration's label, or a whole number among its indices.
bool enum_index(const Refuser& r, const mxArray* a, const std::vector<std::string>* labels, short& index) {
  const size_t n = labels == nullptr ? 0 : labels->size();
  if (mxIsChar(a)) {
    std::string label;
    if (!InputTexts::text(a, "char array", r.origin(), label, r.why())) return false;
    for (size_t i = 0; i < n; ++i)
      if ((*labels)[i] == label) {
        index = static_cast<short>(i);
        return true;
      }
    return r.error("invalid value", "'" + label + "' is not one of the attribute's labels");
  }
  size_t rows = 0;
  size_t cols = 0;
  if (!numbers_into<short, int16_t>(r, a, Shape::kOne, mxINT16_CLASS, "int16 (or a label)", rows, cols,
                                    [&](size_t) { return &index; }))
    return false;
  if (index < 0 || static_cast<size_t>(index) >= n)
    return r.error("invalid value", std::to_string(index) + " is not an index of the attribute's labels");
  return true;
}

// A sequence made for an argument, handed over to it; false when none was made (refused).
template <class Sequence>
bool handed(Tango::DeviceData& argin, std::unique_ptr<Sequence> seq) {
  if (!seq) return false;
  argin << seq.release();
  return true;
}

// A compound argument: the number part as the engine takes numbers (doubles the type holds), the
// texts as they are.
template <class T>
bool engine_compound(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  using Numbers = typename T::Numbers;
  const std::string field = T::kNumberField;
  if (!InputShape::is_scalar(value, mxSTRUCT_CLASS)) return r.invalid(T::kStructExpected);
  const mxArray* numbers = mxGetField(value, 0, T::kNumberField);
  if (numbers == nullptr) return r.invalid("struct should contain a field named '" + field + "'");
  const mxArray* strings = mxGetField(value, 0, "svalue");
  if (strings == nullptr) return r.invalid("struct should contain a field named 'svalue'");
  auto seq = std::make_unique<typename T::Sequence>();
  size_t rows = 0;
  size_t cols = 0;
  if (!numbers_into<typename Numbers::Element, typename MatlabElement<Numbers::kClass>::type>(
          r, numbers, Shape::kLine, Numbers::kClass, Numbers::kClassName, rows, cols, [&](size_t n) {
            T::numbers(*seq).length(static_cast<CORBA::ULong>(n));
            return T::numbers(*seq).get_buffer();
          }))
    return false;
  auto texts = texts_of(r, strings, Shape::kLine, rows, cols);
  if (!texts) return false;
  seq->svalue = *texts;
  return handed(argin, std::move(seq));
}

bool engine_encoded(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  std::string format;
  std::vector<unsigned char> data;
  if (!encoded_of(r, value, format, data)) return false;
  Tango::DevEncoded e;
  e.encoded_format = CORBA::string_dup(format.c_str());
  e.encoded_data.length(static_cast<CORBA::ULong>(data.size()));
  if (!data.empty()) std::memcpy(e.encoded_data.get_buffer(), data.data(), data.size());
  argin << e;
  return true;
}

// A command argument of trait T, as the engine takes it.
template <class T>
bool engine_argin(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  size_t rows = 0;
  size_t cols = 0;
  if constexpr (T::kKind == Kind::kScalar) {
    typename T::Value v{};
    if (!numbers_into<typename T::Value, typename T::Matlab>(r, value, Shape::kOne, T::kClass, T::kClassName, rows,
                                                             cols, [&](size_t) { return &v; }))
      return false;
    argin << v;
    return true;
  } else if constexpr (T::kKind == Kind::kNumbers || T::kKind == Kind::kChars) {
    // Bytes also come as the characters of a char row, as the tag protocol takes them.
    if constexpr (T::kKind == Kind::kChars)
      if (mxIsChar(value)) return encode_chars<T>(r, value, argin);
    return handed(argin,
                  sequence_of<typename T::Sequence, typename T::Element, typename MatlabElement<T::kClass>::type>(
                      r, value, Shape::kLine, T::kClass, T::kClassName, rows, cols));
  } else if constexpr (T::kKind == Kind::kBooleans) {
    return handed(argin, sequence_of<typename T::Sequence, CORBA::Boolean, mxLogical>(
                             r, value, Shape::kLine, mxLOGICAL_CLASS, "logical", rows, cols));
  } else if constexpr (T::kKind == Kind::kString) {
    auto seq = texts_of(r, value, Shape::kOne, rows, cols);
    if (!seq) return false;
    std::string text((*seq)[0].in());
    argin << text;
    return true;
  } else if constexpr (T::kKind == Kind::kStrings) {
    return handed(argin, texts_of(r, value, Shape::kLine, rows, cols));
  } else if constexpr (T::kKind == Kind::kCompound) {
    return engine_compound<T>(r, value, argin);
  } else if constexpr (T::kKind == Kind::kEncoded) {
    return engine_encoded(r, value, argin);
  } else {
    return r.error("internal error", T::kUnsupportedArgin);  // states
  }
}

// A scalar enumeration, by label or index.
bool engine_enum(const Refuser& r, const AttrLayout& layout, const mxArray* value, Tango::DeviceAttribute& attr) {
  if (layout.format != Tango::SCALAR)
    return r.error("unexpected TANGO data type", "only a scalar enumeration is written");
  short index = 0;
  if (!enum_index(r, value, layout.labels, index)) return false;
  auto seq = std::make_unique<Tango::DevVarShortArray>(1);
  seq->length(1);
  (*seq)[0] = index;
  attr.insert(seq.release(), 1, 0);
  attr.data_type = Tango::DEV_ENUM;
  return true;
}

// An attribute value of `layout`, as the engine takes it: every type, every format.
bool engine_attribute(const Refuser& r, const AttrLayout& layout, const mxArray* value, Tango::DeviceAttribute& attr) {
  const Shape shape = layout.format == Tango::SCALAR     ? Shape::kOne
                      : layout.format == Tango::SPECTRUM ? Shape::kLine
                                                         : Shape::kMatrix;
  size_t rows = 0;
  size_t cols = 0;
  // Tango counts an image's columns as x and its rows as y; a scalar is 1 by 0, a spectrum n by 0.
  const auto inserted = [&](auto seq) {
    if (!seq) return false;
    attr.insert(seq.release(), static_cast<int>(cols), shape == Shape::kMatrix ? static_cast<int>(rows) : 0);
    return true;
  };
  return traits::visit_attribute<conversion::EngineRules>(layout.type, [&](auto trait) -> bool {
    using A = decltype(trait);
    if constexpr (A::kKind == AttrKind::kNumbers) {
      return inserted(sequence_of<typename A::Sequence, typename A::Value, typename A::Matlab>(
          r, value, shape, A::kClass, A::kClassName, rows, cols));
    } else if constexpr (A::kKind == AttrKind::kBooleans) {
      return inserted(sequence_of<typename A::Sequence, CORBA::Boolean, mxLogical>(r, value, shape, mxLOGICAL_CLASS,
                                                                                   "logical", rows, cols));
    } else if constexpr (A::kKind == AttrKind::kTexts) {
      return inserted(texts_of(r, value, shape, rows, cols));
    } else if constexpr (A::kKind == AttrKind::kEnums) {
      return engine_enum(r, layout, value, attr);
    } else if constexpr (A::kKind == AttrKind::kEncoded) {
      std::string format;
      std::vector<unsigned char> data;
      if (!encoded_of(r, value, format, data)) return false;
      attr.insert(format, data);
      return true;
    } else {
      return r.error("unexpected TANGO data type", "attributes of this type are not written");
    }
  });
}

// A command argument of trait T, as the tag protocol takes it: in the type's own class and shape.
template <class T>
bool protocol_argin(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  if constexpr (T::kKind == Kind::kScalar)
    return encode_scalar<T>(r, value, argin);
  else if constexpr (T::kKind == Kind::kString)
    return encode_string(r, value, argin);
  else if constexpr (T::kKind == Kind::kChars)
    return encode_chars<T>(r, value, argin);
  else if constexpr (T::kKind == Kind::kNumbers)
    return encode_numbers<T>(r, value, argin);
  else if constexpr (T::kKind == Kind::kStrings)
    return encode_strings(r, value, argin);
  else if constexpr (T::kKind == Kind::kCompound)
    return encode_compound<T>(r, value, argin);
  else
    return r.error("internal error", T::kUnsupportedArgin);  // DevState, ConstDevString
}

// An attribute value of `layout`, as the tag protocol takes it: a scalar of a number type, in the
// type's own class.
bool protocol_attribute(const Refuser& r, const AttrLayout& layout, const std::string& name, const mxArray* value,
                        Tango::DeviceAttribute& attr) {
  if (layout.format != Tango::SCALAR)
    return r.error("unexpected TANGO data type", "unsupported TANGO data type for attribute <" + name + ">");
  const bool encoded = traits::visit_attribute<conversion::ProtocolRules>(layout.type, [&](auto trait) -> bool {
    using A = decltype(trait);
    if constexpr (A::kKind == AttrKind::kNumbers)
      return encode_attr_scalar<A>(r, value, attr);
    else
      return r.error("unexpected TANGO data type", "unsupported TANGO data type for scalar attribute");
  });
  if (!encoded) return false;
  attr.dim_x = 1;
  attr.dim_y = 0;
  return true;
}

}  // namespace

bool Encode::argin(long type, const mxArray* value, Tango::DeviceData& argin, Refusal& why) {
  const Refuser r("DataAdapter::encode_argin", why);
  return conversion::guarded(r, why, [&] {
    return conversion::Rules::apply([&](auto rules) {
      using Rules = decltype(rules);
      return traits::visit<Rules>(type, [&](auto trait) -> bool {
        using T = decltype(trait);
        // The type's container (a sequence, its texts) may be too large for the memory left.
        return r.allocating(T::kTangoName, [&] {
          if constexpr (T::kKind == Kind::kNone)
            return r.error("unknown TANGO data type", "unexpected TANGO data type for argin");
          else if constexpr (T::kKind == Kind::kVoid)
            return true;
          else if constexpr (Rules::kHeldValues)
            return engine_argin<T>(r, value, argin);
          else
            return protocol_argin<T>(r, value, argin);
        });
      });
    });
  });
}

bool Encode::attribute(const AttrLayout& layout, const std::string& name, const mxArray* value,
                       Tango::DeviceAttribute& attr, Refusal& why) {
  const Refuser r("DataAdapter::encode_attr", why);
  return conversion::guarded(r, why, [&] {
    attr.quality = Tango::ATTR_VALID;
    attr.name = name;
    struct timeval now;
    gettimeofday(&now, nullptr);
    attr.time.tv_sec = static_cast<CORBA::Long>(now.tv_sec);
    attr.time.tv_usec = static_cast<CORBA::Long>(now.tv_usec);
    attr.time.tv_nsec = 0;
    return conversion::Rules::apply([&](auto rules) {
      if constexpr (decltype(rules)::kHeldValues)
        return engine_attribute(r, layout, value, attr);
      else
        return protocol_attribute(r, layout, name, value, attr);
    });
  });
}
