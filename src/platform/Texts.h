// How a text crosses between the host's characters and the bytes a Tango string carries.
//
// The Tango library carries a text as bytes and says nothing of what they mean. What they mean is
// what PyTango, the client our users compare with, writes and reads, and the named functions follow
// it whichever host runs them (Rule::kCharacters, set by the engine as it starts):
//
// - a value's text (a DevString read, written or passed to a command, the texts of a string array,
//   of a DevVar*StringArray, of a pipe; a DevVarCharArray given as text) is one byte a character,
//   U+0001..U+00FF as bytes 0x01..0xFF (latin-1). PyTango 9.3 decodes and encodes DevString so (a
//   pipe's texts it writes so too, but reads as UTF-8, and cannot read back its own past ASCII), and
//   a character past U+00FF has no byte: it is refused by name before anything is sent;
// - every other text is UTF-8: names, properties (the database's server talks UTF-8 to its
//   database: a property value of byte 0xE9 alone is refused there, "Incorrect string value"),
//   attribute configurations (which the device keeps as properties), errors, lists, status. PyTango
//   passes all of these through its generic text conversion, which is UTF-8. Bytes received that are
//   not UTF-8 are read one a character, so that every text received can be shown.
//
// Octave's char array is the UTF-8 of its text ('é' is the two bytes C3 A9); MATLAB's mxChar is a
// UTF-16 code unit. Under kCharacters an Octave text that is not UTF-8 is refused, with the byte and
// its position: its characters cannot be told. ASCII, the same in every coding and host, takes the
// path it took before: one scan for a byte of 0x80 or more.
//
// The tag protocol (`velmora`) keeps Rule::kHostBytes, its texts as they always crossed: Octave's
// char data byte for byte, MATLAB's character U+00b as byte b (a character past U+00FF refused).
#ifndef VELMORA_PLATFORM_TEXTS_H
#define VELMORA_PLATFORM_TEXTS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class Texts {
 public:
  enum class Rule {
    kHostBytes,   // the host's char data as it is (Octave), or U+00b as byte b (MATLAB): `velmora`
    kCharacters,  // by character, in the coding of the text, the same in both hosts: the engine
  };
  // What a text's bytes are under kCharacters.
  enum class Coding {
    kUtf8,    // names, properties, configurations, errors: everything but a value's texts
    kLatin1,  // a value's texts: one byte a character
  };

  // The rule of the MEX file that runs, set once as it starts (kHostBytes until then).
  static void set_rule(Rule rule);
  static bool by_character() { return rule_ == Rule::kCharacters; }

  // What reading a host's text found.
  enum class Found : uint8_t {
    kRead,      // the text's bytes are there
    kNotText,   // not a char array: there is no text to copy
    kNul,       // it holds a NUL character, which a Tango string cannot carry
    kWide,      // it holds a character past U+00FF where a byte is a character
    kNotUtf8,   // an Octave text whose bytes are not UTF-8
    kUnpaired,  // a MATLAB text with half of a UTF-16 surrogate pair
  };
  // Small enough to come back in registers: one is made for every text read.
  struct Reading {
    Found found;
    uint32_t at = 0;    // kWide, kUnpaired: the character's position, from 1; kNotUtf8: the byte's
    uint32_t code = 0;  // the character, the byte, or the code unit
    // A reading is compared and switched on as what it found.
    operator Found() const { return found; }
  };
  // Why a text was refused, after "holds": "a NUL character, which a Tango string cannot carry".
  static std::string refusal(const Reading& r);

  // Whether every byte is below 0x80. Eight bytes at a time: every text of a large result is scanned.
  static bool ascii(const char* s, size_t n) {
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      seen |= word;
    }
    for (; i < n; ++i) seen |= static_cast<unsigned char>(s[i]);
    return (seen & 0x8080808080808080ull) == 0;
  }
  // "U+2603".
  static std::string code_name(uint32_t c);

  // The code point of the UTF-8 sequence at s[i] into `c`, its length into `length`; false when the
  // bytes there are not one (only the shortest form, no surrogate, nothing past U+10FFFF).
  static bool utf8_at(const char* s, size_t n, size_t i, uint32_t& c, size_t& length);

  // The characters of the bytes `s` (in `coding`) as UTF-8: `s` itself when that is what it is,
  // otherwise made in `buffer`.
  static std::string_view utf8_of(std::string_view s, Coding coding, std::string& buffer) {
    return !by_character() || ascii(s.data(), s.size()) ? s : made_utf8(s, coding, buffer);
  }
  // The bytes (in `coding`) of UTF-8 text `s` into `out`; kRead, kNotUtf8 or kWide.
  static Reading from_utf8(const char* s, size_t n, Coding coding, std::string& out) {
    if (by_character() && !ascii(s, n)) return read_utf8(s, n, coding, out);
    out.assign(s, n);
    return {Found::kRead};
  }

  // The same with UTF-16: how many code units the bytes `s` make, and the units into `out`.
  static size_t utf16_length(const char* s, size_t n, Coding coding);
  static void to_utf16(const char* s, size_t n, Coding coding, char16_t* out);
  // The bytes (in `coding`) of the `n` code units at `s` into `out`; kRead, kWide or kUnpaired.
  static Reading from_utf16(const char16_t* s, size_t n, Coding coding, std::string& out);

  Texts() = delete;

 private:
  // The conversions of texts past ASCII.
  static std::string_view made_utf8(std::string_view s, Coding coding, std::string& buffer);
  static Reading read_utf8(const char* s, size_t n, Coding coding, std::string& out);

  static Rule rule_;
};

#endif
