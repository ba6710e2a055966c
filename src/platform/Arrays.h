// The one place that makes the MATLAB arrays the gateway hands back, and reads the texts it is given,
// whichever host it is built for. Every creation returns null when the host is out of memory.
//
// Texts cross as bytes. Octave's characters are bytes, so they go as they are. MATLAB's are UTF-16
// code units, and its own conversions use UTF-8 or the locale depending on the release: here byte b
// is character U+00b both ways, which loses nothing and is what a DevVarCharArray's bytes are too. A
// character past U+00FF has no byte: such a text is refused, not sent as something else.
#ifndef VELMORA_PLATFORM_ARRAYS_H
#define VELMORA_PLATFORM_ARRAYS_H

#include <cstddef>
#include <string>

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

  // A char row of the bytes of `s`; "" is 0-by-0, as MATLAB's and Octave's own string creation make it.
  static mxArray* text(const char* s, size_t n);
  static mxArray* text(const char* s);
  static mxArray* text(const std::string& s) { return text(s.data(), s.size()); }
  // A char row even when empty (1-by-0), for values that must read back as char rows.
  static mxArray* text_row(const std::string& s);

  // An m-by-n cell array, every cell empty.
  static mxArray* cells(size_t m, size_t n);
  // A 1-by-n (or m-by-n) struct array with the given field names.
  static mxArray* structs(size_t n, int field_count, const char* const* fields) { return structs(1, n, field_count, fields); }
  static mxArray* structs(size_t m, size_t n, int field_count, const char* const* fields);

  // What reading a text found.
  enum class Text {
    kRead,     // `out` holds it
    kNotText,  // not a char array: there is no text to copy
    kNul,      // it holds a NUL character, which a Tango string cannot carry
    kWide,     // it holds a character past U+00FF (MATLAB only)
  };
  // The characters of char array `a`, in MATLAB's order (a matrix column by column), as bytes.
  static Text read(const mxArray* a, std::string& out);

  // One cell of a cell array as a text is read from it: absent (a null cell, MATLAB only), not a
  // char array, or a char array of `rows` rows and `count` characters whose reading gave `read`
  // (and `text`).
  struct Cell {
    bool present;
    bool is_char;
    size_t rows;
    size_t count;
    Text read;
    const std::string& text;
  };
  // The first `n` cells of `cells` (at most all of them), in MATLAB's order, each to `each(i, cell)`
  // until it answers false (then the result is false). Octave reads them off its own value, without
  // making an array of each cell (and so without converting the cell array into arrays of its own).
  using EachCell = bool (*)(void* context, size_t i, const Cell& cell);
  static bool each_cell(const mxArray* cells, size_t n, EachCell each, void* context);
  template <class Each>
  static bool each_cell(const mxArray* cells, size_t n, Each&& each) {
    return each_cell(
        cells, n, [](void* context, size_t i, const Cell& cell) { return (*static_cast<Each*>(context))(i, cell); },
        &each);
  }

  Arrays() = delete;
};

// The refusals of a text that `Arrays::read` could not take, for the entries that tell the user.
constexpr const char* kNulRefused = "text holds a NUL character, which a Tango string cannot carry";
constexpr const char* kWideRefused = "text holds a character past U+00FF, which a Tango string cannot carry";

#endif
