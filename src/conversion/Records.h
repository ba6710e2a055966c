// A record's layout as the record itself names it: one row per field, {the field's name, how an
// element stores it}, in the order MATLAB shows them. The struct array's field names come from the
// same rows, so a field cannot be filled as another's by its position.
//
//   const Field<Reading> lk_reading[] = {{"name", text<&Reading::name>}, {"time", real<&Reading::time>}};
//   Made m = records(list, 1, list.size(), lk_reading);
//
// A store is given element i - 1's record (null for the first): a text like the one before it (a
// device's name over its attributes, a quality, an empty error) is the value already made, not a new
// one (StructBuilder::set_same).
#ifndef VELMORA_CONVERSION_RECORDS_H
#define VELMORA_CONVERSION_RECORDS_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "conversion/ToMatlab.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

namespace records {

template <class R>
struct Field {
  const char* name;
  // Stores field `field` of element i from `r`; false once a creation failed (the builder names it).
  bool (*store)(StructBuilder& s, size_t i, int field, R& r, const R* before);
};

// The struct array or, at the first creation that failed, none with its name.
inline Made made(Container& s) {
  const char* failed = s.failed_creation();
  if (failed != nullptr) return Made{ArrayPtr(), failed};
  ArrayPtr a = s.release();
  return Made{std::move(a), "mxCreateStructArray"};
}

// An m-by-n struct array of `list` (element i counts down the columns); its values are moved into it.
template <class R, size_t N>
Made records(std::vector<R>& list, size_t m, size_t n, const Field<R> (&fields)[N]) {
  const char* names[N];
  for (size_t f = 0; f < N; ++f) names[f] = fields[f].name;
  StructBuilder s(m, n, names);
  if (!s) return made(s);
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t f = 0; f < N; ++f)
      if (!fields[f].store(s, i, static_cast<int>(f), list[i], i > 0 ? &list[i - 1] : nullptr)) return made(s);
  return made(s);
}

// ---- how a field is stored ------------------------------------------------------------------------

// Whose member M is: the record a store of it is for.
template <class M>
struct Owner;
template <class R, class T>
struct Owner<T R::*> {
  using type = R;
};
template <auto M>
using OwnerOf = typename Owner<decltype(M)>::type;

// A char row of the member's text.
template <auto M>
bool text(StructBuilder& s, size_t i, int field, OwnerOf<M>& r, const OwnerOf<M>*) {
  return s.set_text(i, field, r.*M);
}

// The same, or element i - 1's value where its text is the same.
template <auto M>
bool shared_text(StructBuilder& s, size_t i, int field, OwnerOf<M>& r, const OwnerOf<M>* before) {
  const std::string_view t = r.*M;
  return before != nullptr && std::string_view(before->*M) == t ? s.set_same(i, field, i - 1) : s.set_text(i, field, t);
}

// A 1-by-1 double of the member.
template <auto M>
bool real(StructBuilder& s, size_t i, int field, OwnerOf<M>& r, const OwnerOf<M>*) {
  return s.set_real(i, field, static_cast<double>(r.*M));
}

// The member's array, taken over; without one, a 0-by-0 double (what a function gives where there is
// no value).
template <auto M>
bool value_or_none(StructBuilder& s, size_t i, int field, OwnerOf<M>& r, const OwnerOf<M>*) {
  ArrayPtr& v = r.*M;
  return s.set(i, field, v ? v.release() : Arrays::numeric(0, 0, mxDOUBLE_CLASS), "mxCreateNumericArray");
}

// The member's array, taken over; without one the field stays empty.
template <auto M>
bool value_if_any(StructBuilder& s, size_t i, int field, OwnerOf<M>& r, const OwnerOf<M>*) {
  ArrayPtr& v = r.*M;
  return !v || s.set(i, field, v.release(), "mxCreateNumericArray");
}

}  // namespace records

#endif
