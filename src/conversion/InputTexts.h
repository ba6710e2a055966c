// The texts MATLAB hands over in a char array or in the cells of a cell row, read in the coding the
// caller names (Texts.h) and refused as the gateway's entries say it wherever a text is read: a Tango
// string cannot carry a NUL character, a character past U+00FF has no byte to cross as where a byte
// is a character, and an Octave text that is not UTF-8 has no characters to tell.
#ifndef VELMORA_CONVERSION_INPUTTEXTS_H
#define VELMORA_CONVERSION_INPUTTEXTS_H

#include <string>
#include <type_traits>

#include "call/Refusal.h"
#include "platform/Arrays.h"

class InputTexts {
 public:
  // What a cell may hold.
  enum class Cells {
    kTexts,   // char arrays (names of attributes, elements of a string argument)
    kNames,   // one-row char arrays (property names)
    kValues,  // anything that has a text (property values)
  };

  // The text of `a` into `out` (its bytes in `coding`); otherwise `why` under `origin`, where `from`
  // says what `a` is ("cell", "field", "char array") when it holds no text.
  static bool text(const mxArray* a, const char* from, const std::string& origin, std::string& out, Refusal& why,
                   Arrays::Coding coding = Arrays::Coding::kUtf8) {
    return gave_text(Arrays::read(a, out, coding), from, origin, why);
  }

  // Whether reading a text gave it; otherwise `why` says what it found.
  static bool gave_text(const Arrays::Reading& read, const char* from, const std::string& origin, Refusal& why) {
    if (read == Arrays::Text::kRead) return true;
    if (read == Arrays::Text::kNotText)
      why = Refusal("internal error", std::string("could not extract string from ") + from, origin);
    else
      why = Refusal("invalid argin specified", "text holds " + Texts::refusal(read), origin);
    return false;
  }

  // Each text of the 1-by-n cell array `cells`, in order, handed to `put(i, text)` as it is read (its
  // bytes in `coding`); false with `why` set at the first cell refused. A `put` that answers false
  // stops the reading there, with `why` left as it is.
  template <class Put>
  static bool cells(const mxArray* cells, Cells rule, const std::string& origin, Refusal& why, Put&& put,
                    Arrays::Coding coding = Arrays::Coding::kUtf8) {
    return Arrays::each_cell(cells, mxGetN(cells), coding, [&](size_t i, const Arrays::Cell& cell) {
      if (!cell.present) {
        why = Refusal("internal error", rule == Cells::kTexts ? "unexpected NULL cell" : "mxGetCell failed", origin);
        return false;
      }
      if (rule == Cells::kTexts && !cell.is_char) {
        why = Refusal("internal error", "unexpected cell content (string expected)", origin);
        return false;
      }
      if (rule == Cells::kNames && (!cell.is_char || cell.rows != 1)) {
        why = Refusal("invalid argin specified", "unexpected cell content (1-by-n char array expected)", origin);
        return false;
      }
      if (!gave_text(cell.read, "cell", origin, why)) return false;
      if constexpr (std::is_same_v<decltype(put(i, cell.text)), bool>) {
        return put(i, cell.text);
      } else {
        put(i, cell.text);
        return true;
      }
    });
  }

  InputTexts() = delete;
};

#endif
