#include "conversion/Encode.h"

#include <sys/time.h>

#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "conversion/Guard.h"
#include "conversion/InputShape.h"
#include "conversion/InputTexts.h"
#include "conversion/TangoTraits.h"

using conversion::Refuser;

namespace {

using traits::AttrKind;
using traits::Kind;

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
  if (!InputTexts::text(value, "char array", r.origin(), text, r.why())) return false;
  argin << text;
  return true;
}

// Hosts whose characters are one byte wide (Octave) never need the test.
template <class Code>
bool fits_in_byte(Code code) {
  if constexpr (sizeof(Code) > 1) return code <= 0xFF;
  else return true;
}

template <class T>
bool encode_chars(const Refuser& r, const mxArray* value, Tango::DeviceData& argin) {
  if (!InputShape::is_row(value, mxCHAR_CLASS)) return r.invalid("1-by-n char array expected");
  std::unique_ptr<typename T::Sequence> seq(new (std::nothrow) typename T::Sequence);
  if (!seq) return r.not_allocated(T::kTangoName);
  const size_t n = mxGetN(value);
  const mxChar* chars = static_cast<const mxChar*>(mxGetData(value));
  seq->length(static_cast<CORBA::ULong>(n));
  for (size_t i = 0; i < n; ++i) {
    const auto code = static_cast<std::make_unsigned_t<mxChar>>(chars[i]);
    // One byte per element: a wider character would be cut silently, so it is refused.
    if (!fits_in_byte(code)) return r.invalid("character #" + std::to_string(i + 1) + " does not fit in one byte");
    (*seq)[static_cast<CORBA::ULong>(i)] = static_cast<Tango::DevUChar>(code);
  }
  argin << seq.release();
  return true;
}

// The caller has checked that `cells` is a 1-by-n cell array.
bool fill_strings(const Refuser& r, Tango::DevVarStringArray& seq, const mxArray* cells) {
  seq.length(static_cast<CORBA::ULong>(mxGetN(cells)));
  return InputTexts::cells(cells, InputTexts::Cells::kTexts, r.origin(), r.why(), [&](size_t i, const std::string& text) {
    seq[static_cast<CORBA::ULong>(i)] = CORBA::string_dup(text.c_str());
  });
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

}  // namespace

bool Encode::argin(long type, const mxArray* value, Tango::DeviceData& argin, Refusal& why) {
  const Refuser r("DataAdapter::encode_argin", why);
  return conversion::guarded(r, why, [&] {
    return traits::visit(type, [&](auto trait) -> bool {
      using T = decltype(trait);
      // The type's container (a sequence, its texts) may be too large for the memory left.
      return r.allocating(T::kTangoName, [&] {
        if constexpr (T::kKind == Kind::kNone) return r.error("unknown TANGO data type", "unexpected TANGO data type for argin");
        else if constexpr (T::kKind == Kind::kVoid) return true;
        else if constexpr (T::kKind == Kind::kScalar) return encode_scalar<T>(r, value, argin);
        else if constexpr (T::kKind == Kind::kString) return encode_string(r, value, argin);
        else if constexpr (T::kKind == Kind::kChars) return encode_chars<T>(r, value, argin);
        else if constexpr (T::kKind == Kind::kNumbers) return encode_numbers<T>(r, value, argin);
        else if constexpr (T::kKind == Kind::kStrings) return encode_strings(r, value, argin);
        else if constexpr (T::kKind == Kind::kCompound) return encode_compound<T>(r, value, argin);
        else return r.error("internal error", T::kUnsupportedArgin);  // DevState, ConstDevString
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
    if (layout.format != Tango::SCALAR)
      return r.error("unexpected TANGO data type", "unsupported TANGO data type for attribute <" + name + ">");
    const bool encoded = traits::visit_attribute(layout.type, [&](auto trait) -> bool {
      using A = decltype(trait);
      if constexpr (A::kKind == AttrKind::kNumbers) return encode_attr_scalar<typename A::Scalar>(r, value, attr);
      else return r.error("unexpected TANGO data type", "unsupported TANGO data type for scalar attribute");
    });
    if (!encoded) return false;
    attr.dim_x = 1;
    attr.dim_y = 0;
    return true;
  });
}
