#include "registry/DatabaseLimits.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/Texts.h"

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F that are not C1 codes.
constexpr uint32_t lk_windows_1252[] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6,
                                        0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
                                        0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};

std::string not_utf8(size_t at, unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
  return std::string("byte ") + text + " at " + std::to_string(at + 1) + " is not UTF-8, which the database takes";
}

}  // namespace

bool DatabaseLimits::latin1_holds(uint32_t c) {
  if (c >= 0x01 && c <= 0x7F) return true;
  if (c >= 0xA0 && c <= 0xFF) return true;
  if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return true;
  return std::binary_search(std::begin(lk_windows_1252), std::end(lk_windows_1252), c);
}

std::string DatabaseLimits::unmatchable(const std::string& name) {
  size_t characters = 0;
  for (size_t i = 0, length = 1; i < name.size(); i += length) {
    uint32_t c = 0;
    if (!Texts::utf8_at(name.data(), name.size(), i, c, length)) c = static_cast<unsigned char>(name[i]);
    ++characters;
    if (c >= 0x80)
      return "character " + std::to_string(characters) + ", " + Texts::code_name(c) + ", the database cannot match";
  }
  return "";
}

std::string DatabaseLimits::unstorable(const std::string& text, size_t max_length) {
  size_t characters = 0;
  for (size_t i = 0, length = 1; i < text.size(); i += length) {
    uint32_t c = 0;
    if (!Texts::utf8_at(text.data(), text.size(), i, c, length))
      return not_utf8(i, static_cast<unsigned char>(text[i]));
    ++characters;
    if (!latin1_holds(c))
      return "character " + std::to_string(characters) + ", " + Texts::code_name(c) +
             ", is not one the database's latin1 columns hold";
  }
  if (characters > max_length)
    return std::to_string(characters) + " characters, more than the " + std::to_string(max_length) +
           " the database holds";
  return "";
}
