#include "platform/Texts.h"

#include <cstdio>

Texts::Rule Texts::rule_ = Texts::Rule::kHostBytes;

namespace {

std::string hex(const char* format, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

void put_utf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// A position as a refusal names it (a text of four thousand million characters is not sent).
uint32_t position(size_t at) { return static_cast<uint32_t>(at); }

bool high_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The character at s[i] as a received text is read in `coding`: UTF-8 where the bytes there are, a
// byte that is not as the character of its number.
uint32_t received_at(const char* s, size_t n, size_t i, Texts::Coding coding, size_t& length) {
  uint32_t c = 0;
  if (coding == Texts::Coding::kUtf8 && Texts::utf8_at(s, n, i, c, length)) return c;
  length = 1;
  return static_cast<unsigned char>(s[i]);
}

}  // namespace

void Texts::set_rule(Rule rule) { rule_ = rule; }

std::string Texts::code_name(uint32_t c) { return hex("U+%04X", c); }

std::string Texts::refusal(const Reading& r) {
  const std::string at = std::to_string(r.at);
  switch (r.found) {
    case Found::kNul: return "a NUL character, which a Tango string cannot carry";
    case Found::kWide:
      // The tag protocol's refusal stays as it always read.
      if (!by_character()) return "a character past U+00FF, which a Tango string cannot carry";
      return "a character past U+00FF (" + code_name(r.code) + ", character " + at +
             "), which a Tango string cannot carry";
    case Found::kNotUtf8:
      return "a byte that is not UTF-8 (" + hex("0x%02X", r.code) + ", byte " + at + "): Octave's texts are UTF-8";
    case Found::kUnpaired:
      return "half of a UTF-16 surrogate pair (" + hex("0x%04X", r.code) + ", character " + at + ")";
    case Found::kRead:
    case Found::kNotText: break;
  }
  return "no text";
}

bool Texts::utf8_at(const char* s, size_t n, size_t i, uint32_t& c, size_t& length) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    c = lead;
    length = 1;
    return true;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07u;
  } else {
    return false;
  }
  if (i + length > n) return false;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0u) != 0x80u) return false;
    c = (c << 6) | (next & 0x3Fu);
  }
  return !((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
           (c >= 0xD800 && c <= 0xDFFF));
}

std::string_view Texts::made_utf8(std::string_view s, Coding coding, std::string& buffer) {
  buffer.clear();
  buffer.reserve(s.size() * 2);
  for (size_t i = 0, length = 1; i < s.size(); i += length) {
    const uint32_t c = received_at(s.data(), s.size(), i, coding, length);
    if (length > 1)
      buffer.append(s.data() + i, length);
    else
      put_utf8(c, buffer);
  }
  return buffer;
}

Texts::Reading Texts::read_utf8(const char* s, size_t n, Coding coding, std::string& out) {
  std::string bytes;
  if (coding == Coding::kLatin1) bytes.reserve(n);
  size_t characters = 0;
  for (size_t i = 0, length = 1; i < n; i += length) {
    uint32_t c = 0;
    if (!utf8_at(s, n, i, c, length)) return {Found::kNotUtf8, position(i + 1), static_cast<unsigned char>(s[i])};
    ++characters;
    if (coding == Coding::kUtf8) continue;
    if (c > 0xFF) return {Found::kWide, position(characters), c};
    bytes += static_cast<char>(c);
  }
  if (coding == Coding::kUtf8)
    out.assign(s, n);
  else
    out = std::move(bytes);
  return {Found::kRead};
}

size_t Texts::utf16_length(const char* s, size_t n, Coding coding) {
  if (!by_character() || coding == Coding::kLatin1 || ascii(s, n)) return n;
  size_t units = 0;
  for (size_t i = 0, length = 1; i < n; i += length) units += received_at(s, n, i, coding, length) >= 0x10000 ? 2u : 1u;
  return units;
}

void Texts::to_utf16(const char* s, size_t n, Coding coding, char16_t* out) {
  if (!by_character() || coding == Coding::kLatin1 || ascii(s, n)) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(s[i]));
    return;
  }
  for (size_t i = 0, length = 1; i < n; i += length) {
    const uint32_t c = received_at(s, n, i, coding, length);
    if (c < 0x10000) {
      *out++ = static_cast<char16_t>(c);
    } else {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
}

Texts::Reading Texts::from_utf16(const char16_t* s, size_t n, Coding coding, std::string& out) {
  // MATLAB's own bytes are its characters up to U+00FF.
  if (!by_character()) coding = Coding::kLatin1;
  std::string bytes;
  bytes.reserve(n);
  size_t characters = 0;
  for (size_t i = 0, length = 1; i < n; i += length) {
    uint32_t c = s[i];
    length = 1;
    if (high_surrogate(c) && i + 1 < n && low_surrogate(s[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
      length = 2;
    }
    ++characters;
    if (coding == Coding::kLatin1) {
      if (c > 0xFF) return {Found::kWide, position(characters), c};
      bytes += static_cast<char>(c);
    } else {
      if (c >= 0xD800 && c <= 0xDFFF) return {Found::kUnpaired, position(characters), c};
      put_utf8(c, bytes);
    }
  }
  out = std::move(bytes);
  return {Found::kRead};
}
