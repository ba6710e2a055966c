// The one place that makes the MATLAB arrays the gateway hands back, and reads the texts it is given,
// whichever host it is built for. Every creation returns null when the host is out of memory.
//
// Texts cross as Texts.h says, in the coding each caller names (a value's texts one byte a
// character, every other text UTF-8) under the rule the MEX file set as it started. Under the tag
// protocol's rule they cross as the host's bytes: Octave's characters are bytes and go as they are;
// MATLAB's are UTF-16 code units, and its own conversions use UTF-8 or the locale depending on the
// release, so byte b is character U+00b both ways, which loses nothing and is what a
// DevVarCharArray's bytes are too. A character past U+00FF has no byte there: such a text is refused,
// not sent as something else.
#ifndef VELMORA_PLATFORM_ARRAYS_H
#define VELMORA_PLATFORM_ARRAYS_H

#include <cstddef>
#include <string>

#include "platform/Texts.h"
#include "platform/mex_api.h"

class Arrays {
 public:
  // A 1-by-1 real double.
  static mxArray* real(double v);
  // A real m-by-n numeric array of class `cls`, every element 0.
  static mxArray* numeric(size_t m, size_t n, mxClassID cls);
  // The same for a caller that writes every element itself: the host does not fill it first. In
  // Octave a large one is made as Octave's own value, which the call hands back without a copy.
  static mxArray* unfilled(size_t m, size_t n, mxClassID cls);
  // An m-by-n-by-p numeric array of class `cls` (a colour image's planes), every element 0.
  static mxArray* numeric(size_t m, size_t n, size_t p, mxClassID cls);

  using Coding = Texts::Coding;
  // The coding of a value's texts (a DevString's, a string array's, a pipe's): one byte a character.
  // An enumeration's labels and a state's name are not: they are of the configuration, or ASCII.
  static constexpr Coding kValueText = Coding::kLatin1;
  // A char row of the text whose bytes (in `coding`) are `s`; "" is 0-by-0, as MATLAB's and Octave's
  // own string creation make it.
  static mxArray* text(const char* s, size_t n, Coding coding = Coding::kUtf8);
  static mxArray* text(const char* s, Coding coding = Coding::kUtf8);
  static mxArray* text(const std::string& s, Coding coding = Coding::kUtf8) { return text(s.data(), s.size(), coding); }
  // A char row even when empty (1-by-0), for values that must read back as char rows.
  static mxArray* text_row(const std::string& s, Coding coding = Coding::kUtf8);

  // An m-by-n cell array, every cell empty.
  static mxArray* cells(size_t m, size_t n);
  // A 1-by-n (or m-by-n) struct array with the given field names.
  static mxArray* structs(size_t n, int field_count, const char* const* fields) {
    return structs(1, n, field_count, fields);
  }
  static mxArray* structs(size_t m, size_t n, int field_count, const char* const* fields);

  // What reading a text found (Texts::Found), and where what was refused is.
  using Text = Texts::Found;
  using Reading = Texts::Reading;
  // The characters of char array `a`, in MATLAB's order (a matrix column by column), as bytes in
  // `coding` (`out` holds them when the reading is kRead). A NUL character is refused.
  static Reading read(const mxArray* a, std::string& out, Coding coding = Coding::kUtf8);
  // The same with NUL characters kept, one byte a character: a DevVarCharArray given as text.
  static Reading bytes(const mxArray* a, std::string& out);

  // One cell of a cell array as a text is read from it: absent (a null cell, MATLAB only), not a
  // char array, or a char array of `rows` rows and `count` characters whose reading gave `read`
  // (and `text`).
  struct Cell {
    bool present;
    bool is_char;
    size_t rows;
    size_t count;
    Reading read;
    const std::string& text;
  };
  // The first `n` cells of `cells` (at most all of them), in MATLAB's order, each read in `coding` and
  // handed to `each(i, cell)` until it answers false (then the result is false). Octave reads them off
  // its own value, without making an array of each cell (and so without converting the cell array
  // into arrays of its own).
  using EachCell = bool (*)(void* context, size_t i, const Cell& cell);
  static bool each_cell(const mxArray* cells, size_t n, Coding coding, EachCell each, void* context);
  template <class Each>
  static bool each_cell(const mxArray* cells, size_t n, Coding coding, Each&& each) {
    return each_cell(
        cells, n, coding,
        [](void* context, size_t i, const Cell& cell) { return (*static_cast<Each*>(context))(i, cell); }, &each);
  }

  Arrays() = delete;
};

#endif
