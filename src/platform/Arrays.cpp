#include "platform/Arrays.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#if defined(VELMORA_HOST_OCTAVE)
// In octave_values.cpp, which sees Octave's C++ side.
extern "C" void* velmora_octave_value(size_t m, size_t n, int cls, void** data);
extern "C" int velmora_octave_each_char_cell(const void* cells, size_t n, void* context,
                                             int (*each)(void* context, size_t i, int is_char, size_t rows,
                                                         const char* chars, size_t count));

namespace {
// Below this many elements the copy on return costs less than making an Octave value.
constexpr size_t kOctaveValueFrom = 4096;
}  // namespace

#endif

namespace {

// Octave's creations throw when memory is short (std::bad_alloc, or the error Octave raises when its
// allocator answers nothing); ours answer null, as the callers expect of every host: they tell the
// user which creation failed. A creation throws for nothing else.
template <class Create>
mxArray* created(Create&& create) {
#if defined(VELMORA_HOST_OCTAVE)
  try {
    return create();
  } catch (...) {
    return nullptr;
  }
#else
  return create();
#endif
}

}  // namespace

namespace {

mxArray* real_scalar(double v) {
  mxArray* a = mxCreateDoubleMatrix(1, 1, mxREAL);
  if (a != nullptr) *mxGetPr(a) = v;
  return a;
}

}  // namespace

mxArray* Arrays::real(double v) {
  return created([&] { return real_scalar(v); });
}

mxArray* Arrays::numeric(size_t m, size_t n, mxClassID cls) {
  const mwSize dims[2] = {static_cast<mwSize>(m), static_cast<mwSize>(n)};
  return created([&] { return mxCreateNumericArray(2, dims, cls, mxREAL); });
}

mxArray* Arrays::numeric(size_t m, size_t n, size_t p, mxClassID cls) {
  const mwSize dims[3] = {static_cast<mwSize>(m), static_cast<mwSize>(n), static_cast<mwSize>(p)};
  return created([&] { return mxCreateNumericArray(3, dims, cls, mxREAL); });
}

mxArray* Arrays::unfilled(size_t m, size_t n, mxClassID cls) {
#if defined(VELMORA_HOST_OCTAVE)
  if (m * n >= kOctaveValueFrom) {
    void* data = nullptr;
    if (void* value = velmora_octave_value(m, n, static_cast<int>(cls), &data)) return static_cast<mxArray*>(value);
  }
#endif
  return created(
      [&] { return mxCreateUninitNumericMatrix(static_cast<mwSize>(m), static_cast<mwSize>(n), cls, mxREAL); });
}

mxArray* Arrays::text(const char* s, Coding coding) { return text(s, std::strlen(s), coding); }

namespace {

// The first NUL character, or the end (one of the two serves each host).
[[maybe_unused]] const char* first_nul(const char* chars, size_t n) {
  const void* nul = std::memchr(chars, '\0', n);
  return nul != nullptr ? static_cast<const char*>(nul) : chars + n;
}
[[maybe_unused]] const char16_t* first_nul(const char16_t* chars, size_t n) {
  return std::find(chars, chars + n, u'\0');
}

// The bytes in `coding` of a host's text of `n` characters at `chars` (Octave's UTF-8, MATLAB's
// UTF-16) into `out`, or what refuses it (`out` then as it was), the first refusal in the text's
// order: a NUL character (unless `nul_kept`) or what the coding does not take before it.
template <class Char, class Convert>
Arrays::Reading converted(const Char* chars, size_t n, bool nul_kept, std::string& out, Convert&& convert) {
  const Char* nul = nul_kept || n == 0 ? chars + n : first_nul(chars, n);
  if (nul == chars + n) return convert(chars, n, out);
  std::string before;
  const Arrays::Reading read = convert(chars, static_cast<size_t>(nul - chars), before);
  return read != Arrays::Text::kRead ? read : Arrays::Reading{Arrays::Text::kNul};
}

}  // namespace

#if defined(VELMORA_HOST_OCTAVE)

namespace {

// A char row of `s` as Octave's text: its UTF-8.
mxArray* char_row(const char* s, size_t n, Arrays::Coding coding, bool row) {
  std::string buffer;
  const std::string_view chars = Texts::utf8_of(std::string_view(s, n), coding, buffer);
  const mwSize dims[2] = {static_cast<mwSize>(row || !chars.empty() ? 1 : 0), static_cast<mwSize>(chars.size())};
  mxArray* a = mxCreateCharArray(2, dims);
  if (a != nullptr && !chars.empty()) std::memcpy(mxGetChars(a), chars.data(), chars.size());
  return a;
}

Arrays::Reading from_octave(const char* chars, size_t n, Arrays::Coding coding, bool nul_kept, std::string& out) {
  return converted(chars, n, nul_kept, out,
                   [coding](const char* c, size_t k, std::string& o) { return Texts::from_utf8(c, k, coding, o); });
}

Arrays::Reading read_octave(const mxArray* a, Arrays::Coding coding, bool nul_kept, std::string& out) {
  if (!mxIsChar(a)) return {Arrays::Text::kNotText};
  const size_t n = mxGetNumberOfElements(a);
  const char* chars = n == 0 ? "" : reinterpret_cast<const char*>(mxGetChars(a));
  if (chars == nullptr) return {Arrays::Text::kNotText};
  return from_octave(chars, n, coding, nul_kept, out);
}

}  // namespace

mxArray* Arrays::text(const char* s, size_t n, Coding coding) {
  // A text holding a NUL is never made here (a Tango string cannot hold one).
  return created([&] { return char_row(s, n, coding, false); });
}

mxArray* Arrays::text_row(const std::string& s, Coding coding) {
  return created([&] { return char_row(s.data(), s.size(), coding, true); });
}

Arrays::Reading Arrays::read(const mxArray* a, std::string& out, Coding coding) {
  return read_octave(a, coding, false, out);
}

Arrays::Reading Arrays::bytes(const mxArray* a, std::string& out) { return read_octave(a, Coding::kLatin1, true, out); }

#else  // MATLAB and our test host: 16-bit characters

namespace {

static_assert(sizeof(mxChar) == sizeof(char16_t), "MATLAB's characters are UTF-16 code units");

mxArray* char_array(size_t m, const char* s, size_t n, Arrays::Coding coding) {
  const size_t units = Texts::utf16_length(s, n, coding);
  const mwSize dims[2] = {static_cast<mwSize>(m), static_cast<mwSize>(units)};
  mxArray* a = mxCreateCharArray(2, dims);
  if (a == nullptr || units == 0) return a;
  Texts::to_utf16(s, n, coding, reinterpret_cast<char16_t*>(mxGetChars(a)));
  return a;
}

Arrays::Reading read_matlab(const mxArray* a, Arrays::Coding coding, bool nul_kept, std::string& out) {
  if (!mxIsChar(a)) return {Arrays::Text::kNotText};
  const size_t n = mxGetNumberOfElements(a);
  const mxChar* chars = n == 0 ? nullptr : mxGetChars(a);
  if (n != 0 && chars == nullptr) return {Arrays::Text::kNotText};
  return converted(
      reinterpret_cast<const char16_t*>(chars), n, nul_kept, out,
      [coding](const char16_t* c, size_t k, std::string& o) { return Texts::from_utf16(c, k, coding, o); });
}

}  // namespace

mxArray* Arrays::text(const char* s, size_t n, Coding coding) { return char_array(n == 0 ? 0 : 1, s, n, coding); }

mxArray* Arrays::text_row(const std::string& s, Coding coding) { return char_array(1, s.data(), s.size(), coding); }

Arrays::Reading Arrays::read(const mxArray* a, std::string& out, Coding coding) {
  return read_matlab(a, coding, false, out);
}

Arrays::Reading Arrays::bytes(const mxArray* a, std::string& out) { return read_matlab(a, Coding::kLatin1, true, out); }

#endif

mxArray* Arrays::cells(size_t m, size_t n) {
  const mwSize dims[2] = {static_cast<mwSize>(m), static_cast<mwSize>(n)};
  return created([&] { return mxCreateCellArray(2, dims); });
}

mxArray* Arrays::structs(size_t m, size_t n, int field_count, const char* const* fields) {
  const mwSize dims[2] = {static_cast<mwSize>(m), static_cast<mwSize>(n)};
  return created([&] { return mxCreateStructArray(2, dims, field_count, const_cast<const char**>(fields)); });
}

namespace {

// Cell by cell through the MEX interface.
bool each_mex_cell(const mxArray* cells, size_t n, Arrays::Coding coding, Arrays::EachCell each, void* context) {
  n = std::min(n, mxGetNumberOfElements(cells));
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const mxArray* cell = mxGetCell(cells, static_cast<mwIndex>(i));
    const bool present = cell != nullptr;
    const bool is_char = present && mxIsChar(cell);
    const Arrays::Reading read = is_char ? Arrays::read(cell, text, coding) : Arrays::Reading{Arrays::Text::kNotText};
    const size_t count = is_char ? mxGetNumberOfElements(cell) : 0;
    if (!each(context, i, Arrays::Cell{present, is_char, is_char ? mxGetM(cell) : 0, count, read, text})) return false;
  }
  return true;
}

#if defined(VELMORA_HOST_OCTAVE)
struct CellVisit {
  Arrays::Coding coding;
  Arrays::EachCell each;
  void* context;
  std::string text;
};
#endif

}  // namespace

bool Arrays::each_cell(const mxArray* cells, size_t n, Coding coding, EachCell each, void* context) {
#if defined(VELMORA_HOST_OCTAVE)
  CellVisit visit{coding, each, context, std::string()};
  const int r = velmora_octave_each_char_cell(
      cells, std::min(n, mxGetNumberOfElements(cells)), &visit,
      [](void* v, size_t i, int is_char, size_t rows, const char* chars, size_t count) {
        CellVisit& c = *static_cast<CellVisit*>(v);
        const Reading read = is_char != 0 ? from_octave(chars, count, c.coding, false, c.text)
                                          : Reading{Text::kNotText};
        return c.each(c.context, i, Cell{true, is_char != 0, rows, count, read, c.text}) ? 1 : 0;
      });
  if (r >= 0) return r != 0;
#endif
  return each_mex_cell(cells, n, coding, each, context);
}
