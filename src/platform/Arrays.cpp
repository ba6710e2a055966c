/*
 * Makes host arrays through the MEX interface and copies char arrays into byte strings, with the
 * text functions written twice and chosen at compile time by VELMORA_HOST_OCTAVE. In Octave the
 * MEX creations run inside `created`, while large unfilled arrays and walks over cells first try
 * functions from Octave's C++ side and fall back on the MEX calls when those decline. In the other
 * build each character is converted singly between a 16-bit unit and a byte. No state is kept
 * between calls, and a created array belongs to the caller.
 */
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
  // The test counts elements, not bytes: 64 by 64 (4096) takes this path, 63 by 65 (4095) does
  // not. A null answer is no failure yet, since the ordinary creation below is tried next.
  if (m * n >= kOctaveValueFrom) {
    void* data = nullptr;
    if (void* value = velmora_octave_value(m, n, static_cast<int>(cls), &data)) return static_cast<mxArray*>(value);
  }
#endif
  return created([&] { return mxCreateUninitNumericMatrix(static_cast<mwSize>(m), static_cast<mwSize>(n), cls, mxREAL); });
}

mxArray* Arrays::text(const char* s) { return text(s, std::strlen(s)); }

#if defined(VELMORA_HOST_OCTAVE)

mxArray* Arrays::text(const char* s, size_t n) {
  // Octave's own creation takes the bytes as they are; a text holding a NUL is never made here (a
  // Tango string cannot hold one).
  (void)n;
  // mxCreateString reads up to the terminating NUL and never sees `n`, so `s` must end exactly at
  // s[n]; a longer buffer would give a longer text.
  return created([&] { return mxCreateString(s); });
}

mxArray* Arrays::text_row(const std::string& s) {
  // An empty text cannot go through `text`, which would make it 0-by-0 and lose the single row.
  if (!s.empty()) return text(s);
  const mwSize dims[2] = {1, 0};
  return created([&] { return mxCreateCharArray(2, dims); });
}

Arrays::Text Arrays::read(const mxArray* a, std::string& out) {
  if (!mxIsChar(a)) return Text::kNotText;
  const size_t n = mxGetNumberOfElements(a);
  // An empty array gets "" in place of its own pointer, so a null below means that a nonempty
  // array gave no characters. `out` changes only when the answer is kRead.
  const char* chars = n == 0 ? "" : reinterpret_cast<const char*>(mxGetChars(a));
  if (chars == nullptr) return Text::kNotText;
  if (std::memchr(chars, '\0', n) != nullptr) return Text::kNul;
  out.assign(chars, n);
  return Text::kRead;
}

#else  // MATLAB and our test host: 16-bit characters, byte b as U+00b

namespace {

// The loop fills n characters, so `m` must be 1 whenever n is not 0; `text` passes 0 rows only for
// an empty text.
mxArray* char_array(size_t m, size_t n, const char* s) {
  const mwSize dims[2] = {static_cast<mwSize>(m), static_cast<mwSize>(n)};
  mxArray* a = mxCreateCharArray(2, dims);
  if (a == nullptr || n == 0) return a;
  mxChar* out = mxGetChars(a);
  // The step through unsigned char matters where char is signed: byte 0xE9 becomes 0x00E9, where a
  // direct cast would sign-extend it to 0xFFE9.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<mxChar>(static_cast<unsigned char>(s[i]));
  return a;
}

}  // namespace

mxArray* Arrays::text(const char* s, size_t n) { return char_array(n == 0 ? 0 : 1, n, s); }

mxArray* Arrays::text_row(const std::string& s) { return char_array(1, s.size(), s.data()); }

Arrays::Text Arrays::read(const mxArray* a, std::string& out) {
  if (!mxIsChar(a)) return Text::kNotText;
  const size_t n = mxGetNumberOfElements(a);
  const mxChar* chars = n == 0 ? nullptr : mxGetChars(a);
  if (n != 0 && chars == nullptr) return Text::kNotText;
  // Filled apart from `out`, so a refusal halfway leaves the caller's string as it was. The first
  // character that cannot be taken decides the answer: 0xE9 fits a byte, 0x20AC gives kWide.
  std::string text(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    const auto code = static_cast<unsigned>(chars[i]);
    if (code == 0) return Text::kNul;
    if (code > 0xFF) return Text::kWide;
    text[i] = static_cast<char>(code);
  }
  out = std::move(text);
  return Text::kRead;
}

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
bool each_mex_cell(const mxArray* cells, size_t n, Arrays::EachCell each, void* context) {
  n = std::min(n, mxGetNumberOfElements(cells));
  // One buffer serves the whole walk. After a cell that was not read it still holds an earlier
  // cell's text, so the callback must look at `read` before `text`, and copy what it wants to
  // keep.
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const mxArray* cell = mxGetCell(cells, static_cast<mwIndex>(i));
    const bool present = cell != nullptr;
    const bool is_char = present && mxIsChar(cell);
    const Arrays::Text read = is_char ? Arrays::read(cell, text) : Arrays::Text::kNotText;
    const size_t count = is_char ? mxGetNumberOfElements(cell) : 0;
    if (!each(context, i, Arrays::Cell{present, is_char, is_char ? mxGetM(cell) : 0, count, read, text})) return false;
  }
  return true;
}

#if defined(VELMORA_HOST_OCTAVE)
// The Octave walk passes its callback a single pointer, so this bundles the caller's function, its
// context and the reused text buffer.
struct CellVisit {
  Arrays::EachCell each;
  void* context;
  std::string text;
};
#endif

}  // namespace

bool Arrays::each_cell(const mxArray* cells, size_t n, EachCell each, void* context) {
#if defined(VELMORA_HOST_OCTAVE)
  CellVisit visit{each, context, std::string()};
  const int r = velmora_octave_each_char_cell(
      cells, std::min(n, mxGetNumberOfElements(cells)), &visit,
      [](void* v, size_t i, int is_char, size_t rows, const char* chars, size_t count) {
        CellVisit& c = *static_cast<CellVisit*>(v);
        Text read = Text::kNotText;
        if (is_char != 0) {
          if (count != 0 && std::memchr(chars, '\0', count) != nullptr) {
            read = Text::kNul;
          } else {
            c.text.assign(chars, count);
            read = Text::kRead;
          }
        }
        return c.each(c.context, i, Cell{true, is_char != 0, rows, count, read, c.text}) ? 1 : 0;
      });
  // Zero means the callback stopped the walk and a positive number that it reached the end. A
  // negative one hands over to the MEX walk, which starts at cell 0, so it must come before any
  // cell was visited or the callback would see that cell twice.
  if (r >= 0) return r != 0;
#endif
  return each_mex_cell(cells, n, each, context);
}
