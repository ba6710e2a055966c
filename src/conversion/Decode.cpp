#include "conversion/Decode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "conversion/Guard.h"
#include "conversion/TangoTraits.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

using conversion::Refuser;

namespace {

using traits::AttrKind;
using traits::Kind;

// ---- command results --------------------------------------------------------------------------------

std::string not_extracted(const char* type) { return std::string("could not extract ") + type + " from DeviceData"; }

template <class T>
bool decode_scalar(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
  typename T::Value v{};
  if (!(argout >> v)) return r.error("internal error", not_extracted(T::kTangoName));
  out.reset(Arrays::numeric(1, 1, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  *static_cast<typename T::Matlab*>(mxGetData(out.get())) = static_cast<typename T::Matlab>(v);
  return true;
}

// Every element of these is written: the host need not fill them first.
template <class T>
ArrayPtr numbers_row(const typename T::Sequence& seq) {
  const size_t n = seq.length();
  ArrayPtr row(Arrays::unfilled(1, n, T::kClass));
  if (row && n != 0) std::memcpy(mxGetData(row.get()), seq.get_buffer(), n * sizeof(typename T::Element));
  return row;
}

// An m-by-n cell of char rows, text i of `seq` (laid out row by row, n a row) at row i / n, column
// i % n; null with the refusal made when anything cannot be created.
ArrayPtr strings_cells(const Refuser& r, const Tango::DevVarStringArray& seq, size_t m, size_t n) {
  ArrayPtr cells(Arrays::cells(m, n));
  if (!cells) {
    r.out_of_memory("mxCreateCellArray");
    return cells;
  }
  for (size_t row = 0; row < m; ++row) {
    for (size_t col = 0; col < n; ++col) {
      mxArray* text = Arrays::text(seq[static_cast<CORBA::ULong>(row * n + col)].in());
      if (text == nullptr) {
        // An empty cell in place of a lost string would pass for data.
        r.out_of_memory("mxCreateString");
        return ArrayPtr();
      }
      mxSetCell(cells.get(), static_cast<mwIndex>(col * m + row), text);
    }
  }
  return cells;
}

ArrayPtr strings_row(const Refuser& r, const Tango::DevVarStringArray& seq) {
  return strings_cells(r, seq, 1, seq.length());
}

// The sequence a result holds (extracting it unmarshals it, which allocates); false with the refusal
// made.
template <class Sequence>
bool sequence_of(const Refuser& r, Tango::DeviceData& argout, const char* tango_name, const Sequence*& seq) {
  if (!r.allocating(tango_name, [&] {
        argout >> seq;
        return true;
      }))
    return false;
  return seq != nullptr || r.error("internal error", not_extracted(tango_name));
}

template <class T>
bool decode_numbers(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
  const typename T::Sequence* seq = nullptr;
  if (!sequence_of(r, argout, T::kTangoName, seq)) return false;
  out = numbers_row<T>(*seq);
  return out ? true : r.out_of_memory("mxCreateNumericArray");
}

bool decode_strings(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
  const Tango::DevVarStringArray* seq = nullptr;
  if (!sequence_of(r, argout, "DevVarStringArray", seq)) return false;
  out = strings_row(r, *seq);
  return static_cast<bool>(out);
}

template <class T>
bool decode_compound(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
  const typename T::Sequence* seq = nullptr;
  if (!sequence_of(r, argout, T::kTangoName, seq)) return false;
  const char* const fields[] = {T::kNumberField, "svalue"};
  StructBuilder record(1, fields);
  if (!record) return r.out_of_memory("mxCreateStructArray");
  if (!record.set(0, 0, numbers_row<typename T::Numbers>(T::numbers(*seq)).release(), "mxCreateNumericArray"))
    return r.out_of_memory(record.failed_creation());
  ArrayPtr strings = strings_row(r, seq->svalue);
  if (!strings) return false;
  record.set(0, 1, strings.release(), "mxCreateCellArray");
  out = record.release();
  return true;
}

bool decode_string(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
  std::string text;
  bool extracted = false;
  if (!r.allocating("DevString", [&] {
        extracted = static_cast<bool>(argout >> text);
        return true;
      }))
    return false;
  if (!extracted) return r.error("internal error", not_extracted("DevString"));
  out.reset(Arrays::text(text));
  return out ? true : r.out_of_memory("mxCreateString");
}

bool decode_state(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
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
  out.reset(Arrays::text(Tango::DevStateName[code]));
  return out ? true : r.out_of_memory("mxCreateString");
}

// True when `result` holds nothing; asked without the exception the library raises by default.
bool empty_result(Tango::DeviceData& result) {
  const bool raises = result.exceptions().test(Tango::DeviceData::isempty_flag);
  result.reset_exceptions(Tango::DeviceData::isempty_flag);
  const bool empty = result.is_empty();
  if (raises) result.set_exceptions(Tango::DeviceData::isempty_flag);
  return empty;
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
bool decode_attr_numbers(const Refuser& r, Tango::DeviceAttribute& attr, size_t rows, size_t cols, ArrayPtr& out) {
  using T = typename A::Scalar;
  using Value = typename T::Value;
  const size_t count = rows * cols;
  std::unique_ptr<typename A::Sequence> seq = extract<typename A::Sequence>(attr, count);
  if (!seq) return r.error("internal error", "data extraction failed");
  out.reset(Arrays::unfilled(rows, cols, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  if (count == 0) return true;
  Value* to = static_cast<Value*>(mxGetData(out.get()));
  const Value* from = seq->get_buffer();
  if (rows > 1 && cols > 1) transpose_into(to, from, rows, cols);
  else std::memcpy(to, from, count * sizeof(Value));
  return true;
}

// A scalar text is one char row (its read value); a spectrum a 1-by-dim_x cell of them, an image a
// dim_y-by-dim_x cell with the texts where the device puts them.
bool decode_attr_texts(const Refuser& r, Tango::DeviceAttribute& attr, int format, ArrayPtr& out) {
  if (format == Tango::SCALAR) {
    std::string text;
    if (!(attr >> text)) return r.error("internal error", "data extraction failed");
    out.reset(Arrays::text(text));
    return out ? true : r.out_of_memory("mxCreateString");
  }
  const size_t cols = static_cast<size_t>(attr.dim_x);
  const size_t rows = format == Tango::IMAGE ? static_cast<size_t>(attr.dim_y) : 1;
  std::unique_ptr<Tango::DevVarStringArray> seq = extract<Tango::DevVarStringArray>(attr, rows * cols);
  if (!seq) return r.error("internal error", "data extraction failed");
  out = strings_cells(r, *seq, rows, cols);
  return static_cast<bool>(out);
}

}  // namespace

Converted Decode::result(Tango::DeviceData& result, long type) {
  Converted c;
  const Refuser r("DataAdapter::decode_argout", c.refusal);
  conversion::guarded(r, c.refusal, [&] {
    return traits::visit(type, [&](auto trait) -> bool {
      using T = decltype(trait);
      ArrayPtr& out = c.value;
      if constexpr (T::kKind == Kind::kVoid) return true;
      else if constexpr (T::kKind == Kind::kScalar) return decode_scalar<T>(r, result, out);
      else if constexpr (T::kKind == Kind::kString) return decode_string(r, result, out);
      else if constexpr (T::kKind == Kind::kChars || T::kKind == Kind::kNumbers) return decode_numbers<T>(r, result, out);
      else if constexpr (T::kKind == Kind::kStrings) return decode_strings(r, result, out);
      else if constexpr (T::kKind == Kind::kCompound) return decode_compound<T>(r, result, out);
      else if constexpr (T::kKind == Kind::kState) return decode_state(r, result, out);
      else return r.error("unknown TANGO data type", "unexpected TANGO data type for argout");  // none, ConstDevString
    });
  });
  if (c.failed()) c.value.reset();
  return c;
}

Converted Decode::result(Tango::DeviceData& result) {
  Converted c;
  const Refuser r("DataAdapter::decode_argout", c.refusal);
  long type = Tango::DEV_VOID;
  if (!conversion::guarded(r, c.refusal, [&] {
        if (!empty_result(result)) type = result.get_type();
        return true;
      }))
    return c;
  return Decode::result(result, type);
}

Converted Decode::attribute(Tango::DeviceAttribute& reading, const AttrLayout& layout) {
  Converted c;
  const Refuser r("DataAdapter::decode_attr", c.refusal);
  conversion::guarded(r, c.refusal, [&] {
    if (invalid_without_value(reading)) return true;
    size_t rows = 1;
    size_t cols = 1;
    switch (layout.format) {
      case Tango::SCALAR: cols = layout.with_set_value ? 2 : 1; break;
      case Tango::SPECTRUM: cols = static_cast<size_t>(reading.dim_x); break;
      case Tango::IMAGE:
        rows = static_cast<size_t>(reading.dim_y);
        cols = static_cast<size_t>(reading.dim_x);
        break;
      default: break;
    }
    return traits::visit_attribute(layout.type, [&](auto trait) -> bool {
      using A = decltype(trait);
      if constexpr (A::kKind == AttrKind::kNumbers) return decode_attr_numbers<A>(r, reading, rows, cols, c.value);
      else if constexpr (A::kKind == AttrKind::kTexts) return decode_attr_texts(r, reading, layout.format, c.value);
      else return r.error("unexpected TANGO data type", "unsupported attribute data type");
    });
  });
  if (c.failed()) c.value.reset();
  return c;
}

Converted Decode::attribute(Tango::DeviceAttribute& reading, int format) {
  Converted c;
  const Refuser r("DataAdapter::decode_attr", c.refusal);
  AttrLayout layout;
  // A reading without data has no type to ask for; it decodes as no value whatever its layout.
  if (!conversion::guarded(r, c.refusal, [&] {
        if (!invalid_without_value(reading)) layout = AttrLayout::of(reading, format);
        return true;
      }))
    return c;
  return Decode::attribute(reading, layout);
}
