#include "conversion/Decode.h"

#include <omniORB4/anyStream.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "call/HostUnwind.h"
#include "conversion/Guard.h"
#include "conversion/Rules.h"
#include "conversion/TangoTraits.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

using conversion::Refuser;

namespace {

using traits::AttrKind;
using traits::Kind;

// Where a value sits in a sequence: `rows` by `cols` elements from `offset`.
struct Slice {
  size_t offset;
  size_t rows;
  size_t cols;
  size_t count() const { return rows * cols; }
};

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
  CellBuilder cells(m, n);
  if (!cells) {
    r.out_of_memory("mxCreateCellArray");
    return ArrayPtr();
  }
  for (size_t row = 0; row < m; ++row) {
    for (size_t col = 0; col < n; ++col) {
      // An empty cell in place of a lost string would pass for data.
      if (!cells.set_text(col * m + row, seq[static_cast<CORBA::ULong>(row * n + col)].in(), Arrays::kValueText)) {
        r.out_of_memory(cells.failed_creation());
        return ArrayPtr();
      }
    }
  }
  ArrayPtr out = cells.release();
  if (!out) r.out_of_memory("mxCreateCellArray");
  return out;
}

ArrayPtr strings_row(const Refuser& r, const Tango::DevVarStringArray& seq) {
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
  Reply(Tango::DeviceData& argout, long type) : argout_(argout) {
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
  void read(Seq& seq) {
    seq <<= stream();
  }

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
bool decode_numbers(const Refuser& r, long type, Tango::DeviceData& argout, ArrayPtr& out) {
  Reply reply(argout, type);
  if (!reply) {
    const typename T::Sequence* seq = nullptr;
    if (!sequence_of(r, argout, T::kTangoName, seq)) return false;
    out = numbers_row<T>(*seq);
    return out ? true : r.out_of_memory("mxCreateNumericArray");
  }
  const CORBA::ULong n = reply.first_length();
  out.reset(Arrays::unfilled(1, n, T::kClass));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  if (!reply.read_into<typename T::Sequence>(static_cast<typename T::Element*>(mxGetData(out.get())), n)) {
    out.reset();
    return r.error("internal error", not_extracted(T::kTangoName));
  }
  reply.drop();
  return true;
}

// Booleans, each one made a logical.
template <class T>
bool decode_booleans(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
  const typename T::Sequence* seq = nullptr;
  if (!sequence_of(r, argout, T::kTangoName, seq)) return false;
  const size_t n = seq->length();
  out.reset(Arrays::unfilled(1, n, mxLOGICAL_CLASS));
  if (!out) return r.out_of_memory("mxCreateLogicalMatrix");
  mxLogical* to = static_cast<mxLogical*>(mxGetData(out.get()));
  for (size_t i = 0; i < n; ++i) to[i] = (*seq)[static_cast<CORBA::ULong>(i)] ? 1 : 0;
  return true;
}

bool encoded_of(const Refuser& r, const Tango::DevVarEncodedArray& values, const Slice& s, ArrayPtr& out);

bool decode_strings(const Refuser& r, Tango::DeviceData& argout, ArrayPtr& out) {
  const Tango::DevVarStringArray* seq = nullptr;
  if (!sequence_of(r, argout, "DevVarStringArray", seq)) return false;
  out = strings_row(r, *seq);
  return static_cast<bool>(out);
}

// The number part is read into its MATLAB array as decode_numbers reads a whole result, the texts
// into a sequence of ours; the reply goes before the texts are copied.
template <class T>
bool decode_compound(const Refuser& r, long type, Tango::DeviceData& argout, ArrayPtr& out) {
  using Numbers = typename T::Numbers;
  Reply reply(argout, type);
  const typename T::Sequence* seq = nullptr;
  if (!reply && !sequence_of(r, argout, T::kTangoName, seq)) return false;
  const char* const fields[] = {T::kNumberField, "svalue"};
  StructBuilder record(1, fields);
  if (!record) return r.out_of_memory("mxCreateStructArray");
  Tango::DevVarStringArray texts;
  if (seq != nullptr) {
    if (!record.set(0, 0, numbers_row<Numbers>(T::numbers(*seq)).release(), "mxCreateNumericArray"))
      return r.out_of_memory(record.failed_creation());
  } else {
    const CORBA::ULong n = reply.first_length();
    // Filled before it is stored: the container may take it over as a value of its own.
    ArrayPtr numbers(Arrays::unfilled(1, n, Numbers::kClass));
    if (!numbers) return r.out_of_memory("mxCreateNumericArray");
    if (!reply.template read_into<typename Numbers::Sequence>(
            static_cast<typename Numbers::Element*>(mxGetData(numbers.get())), n))
      return r.error("internal error", not_extracted(T::kTangoName));
    if (!record.set(0, 0, numbers.release(), "mxCreateNumericArray")) return r.out_of_memory(record.failed_creation());
    if (!r.allocating(T::kTangoName, [&] {
          reply.read(texts);
          return true;
        }))
      return false;
    reply.drop();
  }
  ArrayPtr strings = strings_row(r, seq != nullptr ? seq->svalue : texts);
  if (!strings) return false;
  record.set(0, 1, strings.release(), "mxCreateCellArray");
  out = record.release();
  return out ? true : r.out_of_memory("mxCreateStructArray");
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
  out.reset(Arrays::text(text, Arrays::kValueText));
  return out ? true : r.out_of_memory("mxCreateString");
}

// The name of a state code; UNKNOWN past the table, as everywhere.
const char* state_name(long code) {
  return code >= 0 && code < Tango::UNKNOWN ? Tango::DevStateName[code] : Tango::DevStateName[Tango::UNKNOWN];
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
  out.reset(Arrays::text(state_name(state)));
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
    HostUnwind::let_through();
    return false;
  }
}

// `rows` by `cols` elements of the device's row-major buffer (`cols` values a row) into MATLAB's
// column-major order, in square blocks so that reads and writes both stay in cache; `convert` makes
// each element.
template <class To, class From, class Convert>
void transpose_into(To* out, const From* in, size_t rows, size_t cols, Convert&& convert) {
  constexpr size_t kBlock = 32;
  for (size_t r0 = 0; r0 < rows; r0 += kBlock) {
    const size_t r1 = std::min(rows, r0 + kBlock);
    for (size_t c0 = 0; c0 < cols; c0 += kBlock) {
      const size_t c1 = std::min(cols, c0 + kBlock);
      for (size_t c = c0; c < c1; ++c)
        for (size_t r = r0; r < r1; ++r) out[c * rows + r] = convert(in[r * cols + c]);
    }
  }
}

// A slice of numbers into a new array of the class. An image comes row by row and is transposed on
// the way (pixel (i, j) lands in row i, column j); a single row or column (every scalar and
// spectrum) is laid out the same both ways and is copied as it is.
template <class Value, class Matlab>
bool numbers_of(const Refuser& r, const Value* buffer, const Slice& s, mxClassID cls, ArrayPtr& out) {
  out.reset(Arrays::unfilled(s.rows, s.cols, cls));
  if (!out) return r.out_of_memory("mxCreateNumericArray");
  if (s.count() == 0) return true;
  Matlab* to = static_cast<Matlab*>(mxGetData(out.get()));
  const Value* from = buffer + s.offset;
  if constexpr (std::is_same_v<Value, Matlab>) {
    if (s.rows > 1 && s.cols > 1)
      transpose_into(to, from, s.rows, s.cols, [](Value v) { return v; });
    else
      std::memcpy(to, from, s.count() * sizeof(Value));
  } else {
    // Booleans: each one made a logical, whatever byte the library holds for it.
    transpose_into(to, from, s.rows, s.cols, [](Value v) { return static_cast<Matlab>(v ? 1 : 0); });
  }
  return true;
}

// A slice of texts (`text_at(i)` for element i, its bytes in `coding`): a scalar's is one char row,
// a spectrum's a 1-by-n cell of them, an image's a dim_y-by-dim_x cell with the texts where the
// device puts them.
template <class TextAt>
bool texts_of(const Refuser& r, int format, const Slice& s, Arrays::Coding coding, TextAt&& text_at, ArrayPtr& out) {
  if (format == Tango::SCALAR) {
    out.reset(Arrays::text(text_at(s.offset), coding));
    return out ? true : r.out_of_memory("mxCreateString");
  }
  CellBuilder cells(s.rows, s.cols);
  if (!cells) return r.out_of_memory("mxCreateCellArray");
  for (size_t row = 0; row < s.rows; ++row)
    for (size_t col = 0; col < s.cols; ++col)
      // An empty cell in place of a lost text would pass for data.
      if (!cells.set_text(col * s.rows + row, text_at(s.offset + row * s.cols + col), coding))
        return r.out_of_memory(cells.failed_creation());
  out = cells.release();
  return out ? true : r.out_of_memory("mxCreateCellArray");
}

// An encoded value is its format and its bytes.
const char* const lk_encoded_fields[] = {"format", "data"};

bool encoded_of(const Refuser& r, const Tango::DevVarEncodedArray& values, const Slice& s, ArrayPtr& out) {
  StructBuilder record(s.count(), lk_encoded_fields);
  if (!record) return r.out_of_memory("mxCreateStructArray");
  for (size_t i = 0; i < s.count(); ++i) {
    const Tango::DevEncoded& e = values[static_cast<CORBA::ULong>(s.offset + i)];
    ArrayPtr data;
    if (!record.set(i, 0, Arrays::text(e.encoded_format.in(), Arrays::kValueText), "mxCreateString") ||
        !numbers_of<CORBA::Octet, uint8_t>(r, e.encoded_data.get_buffer(), Slice{0, 1, e.encoded_data.length()},
                                           mxUINT8_CLASS, data))
      return record.failed_creation() != nullptr ? r.out_of_memory(record.failed_creation()) : false;
    record.set(i, 1, data.release(), "mxCreateNumericArray");
  }
  out = record.release();
  return out ? true : r.out_of_memory("mxCreateStructArray");
}

// The sequence type of a kind that names one.
template <class A, class = void>
struct SequenceOf {
  using type = void;
};
template <class A>
struct SequenceOf<A, std::void_t<typename A::Sequence>> {
  using type = typename A::Sequence;
};

// The container of a reading of kind A, extracted once (the reading hands it over), and its slices.
template <class A>
class Held {
 public:
  bool extract(Tango::DeviceAttribute& a) {
    if constexpr (A::kKind == AttrKind::kStates) {
      // States are held as states, not as a sequence the reading hands over; one state (a scalar's) as
      // one.
      if (a.get_data_format() != Tango::SCALAR) return static_cast<bool>(a >> states_);
      Tango::DevState state = Tango::UNKNOWN;
      if (!(a >> state)) return false;
      states_.assign(a.get_written_dim_x() > 0 ? 2 : 1, state);
      return true;
    } else {
      Container* extracted = nullptr;
      a >> extracted;
      held_.reset(extracted);
      return held_ != nullptr;
    }
  }
  size_t length() const {
    if constexpr (A::kKind == AttrKind::kStates)
      return states_.size();
    else
      return held_->length();
  }
  bool make(const Refuser& r, const AttrLayout& layout, const Slice& s, ArrayPtr& out) const {
    if constexpr (A::kKind == AttrKind::kNumbers) {
      return numbers_of<typename A::Value, typename A::Matlab>(r, held_->get_buffer(), s, A::kClass, out);
    } else if constexpr (A::kKind == AttrKind::kBooleans) {
      return numbers_of<CORBA::Boolean, mxLogical>(r, held_->get_buffer(), s, mxLOGICAL_CLASS, out);
    } else if constexpr (A::kKind == AttrKind::kTexts) {
      return texts_of(
          r, layout.format, s, Arrays::kValueText,
          [this](size_t i) { return (*held_)[static_cast<CORBA::ULong>(i)].in(); }, out);
    } else if constexpr (A::kKind == AttrKind::kStates) {
      return texts_of(
          r, layout.format, s, Arrays::Coding::kUtf8, [this](size_t i) { return state_name(states_[i]); }, out);
    } else if constexpr (A::kKind == AttrKind::kEnums) {
      // An index the labels do not have is shown by its number.
      std::string number;
      return texts_of(
          r, layout.format, s, Arrays::Coding::kUtf8,
          [&](size_t i) {
            const short index = (*held_)[static_cast<CORBA::ULong>(i)];
            if (layout.labels != nullptr && index >= 0 && static_cast<size_t>(index) < layout.labels->size())
              return (*layout.labels)[static_cast<size_t>(index)].c_str();
            number = std::to_string(index);
            return number.c_str();
          },
          out);
    } else {
      return encoded_of(r, *held_, s, out);
    }
  }

 private:
  using Container = std::conditional_t<
      A::kKind == AttrKind::kNumbers || A::kKind == AttrKind::kBooleans, typename SequenceOf<A>::type,
      std::conditional_t<
          A::kKind == AttrKind::kTexts, Tango::DevVarStringArray,
          std::conditional_t<A::kKind == AttrKind::kEnums, Tango::DevVarShortArray, Tango::DevVarEncodedArray>>>;
  std::unique_ptr<Container> held_;
  std::vector<Tango::DevState> states_;
};

// Where the read and the set values sit in a reading: the read value first (dim_y rows of dim_x), the
// set value after it (w_dim_y rows of w_dim_x). A write-only attribute's reading holds only the set
// value, which is then its read value too.
struct Layout {
  Slice read;
  Slice set;
};

Layout slices_of(Tango::DeviceAttribute& a, int format, size_t length) {
  const auto dims = [format](int x, int y) {
    switch (format) {
      case Tango::SCALAR: return std::make_pair<size_t, size_t>(1, x > 0 ? 1 : 0);
      case Tango::SPECTRUM: return std::make_pair<size_t, size_t>(1, static_cast<size_t>(std::max(x, 0)));
      case Tango::IMAGE:
        return std::make_pair(static_cast<size_t>(std::max(y, 0)), static_cast<size_t>(std::max(x, 0)));
      default: return std::make_pair<size_t, size_t>(1, 1);
    }
  };
  Layout l;
  const auto read = format == Tango::SCALAR ? std::make_pair<size_t, size_t>(1, 1) : dims(a.dim_x, a.dim_y);
  const auto set = dims(a.get_written_dim_x(), a.get_written_dim_y());
  l.read = Slice{0, read.first, read.second};
  l.set = Slice{l.read.count(), set.first, set.second};
  if (l.set.count() != 0 && length < l.read.count() + l.set.count()) l.set.offset = 0;
  return l;
}

// The read value of `a` as the tag protocol shows it (a scalar with its set value as a 1-by-2 row of
// numbers) and, with `set`, the set value on its own.
template <class A>
bool decode_reading(const Refuser& r, Tango::DeviceAttribute& a, const AttrLayout& layout, ArrayPtr& value,
                    ArrayPtr* set) {
  Held<A> held;
  if (!held.extract(a)) return r.error("internal error", "data extraction failed");
  const size_t length = held.length();
  Layout l = slices_of(a, layout.format, length);
  constexpr bool numbers = A::kKind == AttrKind::kNumbers || A::kKind == AttrKind::kBooleans;
  if (set == nullptr && numbers && layout.format == Tango::SCALAR && layout.with_set_value) l.read.cols = 2;
  // Fewer elements than the shape says are refused rather than read past the end.
  if (length < l.read.offset + l.read.count()) return r.error("internal error", "data extraction failed");
  if (!held.make(r, layout, l.read, value)) return false;
  if (set == nullptr || l.set.count() == 0) return true;
  if (length < l.set.offset + l.set.count()) return r.error("internal error", "data extraction failed");
  return held.make(r, layout, l.set, *set);
}

// The reading by the trait of its layout's type under the rules.
bool decode_by_type(const Refuser& r, Tango::DeviceAttribute& a, const AttrLayout& layout, ArrayPtr& value,
                    ArrayPtr* set) {
  return conversion::Rules::apply([&](auto rules) {
    return traits::visit_attribute<decltype(rules)>(layout.type, [&](auto trait) -> bool {
      using A = decltype(trait);
      if constexpr (A::kKind == AttrKind::kNone)
        return r.error("unexpected TANGO data type", "unsupported attribute data type");
      else
        return decode_reading<A>(r, a, layout, value, set);
    });
  });
}

}  // namespace

Converted Decode::result(Tango::DeviceData& result, long type) {
  Converted c;
  const Refuser r("DataAdapter::decode_argout", c.refusal);
  conversion::guarded(r, c.refusal, [&] {
    return conversion::Rules::apply([&](auto rules) {
      return traits::visit<decltype(rules)>(type, [&](auto trait) -> bool {
        using T = decltype(trait);
        ArrayPtr& out = c.value;
        if constexpr (T::kKind == Kind::kVoid)
          return true;
        else if constexpr (T::kKind == Kind::kScalar)
          return decode_scalar<T>(r, result, out);
        else if constexpr (T::kKind == Kind::kString)
          return decode_string(r, result, out);
        else if constexpr (T::kKind == Kind::kChars || T::kKind == Kind::kNumbers)
          return decode_numbers<T>(r, type, result, out);
        else if constexpr (T::kKind == Kind::kStrings)
          return decode_strings(r, result, out);
        else if constexpr (T::kKind == Kind::kCompound)
          return decode_compound<T>(r, type, result, out);
        else if constexpr (T::kKind == Kind::kBooleans)
          return decode_booleans<T>(r, result, out);
        else if constexpr (T::kKind == Kind::kEncoded) {
          const Tango::DevEncoded* e = nullptr;
          if (!r.allocating(T::kTangoName, [&] {
                result >> e;
                return true;
              }))
            return false;
          if (e == nullptr) return r.error("internal error", not_extracted(T::kTangoName));
          Tango::DevVarEncodedArray one(1, 1, const_cast<Tango::DevEncoded*>(e), false);
          return encoded_of(r, one, Slice{0, 1, 1}, out);
        } else if constexpr (T::kKind == Kind::kState)
          return decode_state(r, result, out);
        else
          return r.error("unknown TANGO data type", "unexpected TANGO data type for argout");  // none, ConstDevString
      });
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
    return decode_by_type(r, reading, layout, c.value, nullptr);
  });
  if (c.failed()) c.value.reset();
  return c;
}

Decode::Values Decode::values(Tango::DeviceAttribute& reading, const AttrLayout& layout) {
  Values v;
  const Refuser r("DataAdapter::decode_attr", v.value.refusal);
  conversion::guarded(r, v.value.refusal, [&] {
    if (invalid_without_value(reading)) return true;
    return decode_by_type(r, reading, layout, v.value.value, &v.set);
  });
  if (v.value.failed()) {
    v.value.value.reset();
    v.set.reset();
  }
  return v;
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
