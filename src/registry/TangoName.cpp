#include "registry/TangoName.h"

#include <tango.h>

#include "platform/Texts.h"

namespace {

bool refused_byte(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == '\\' || c == ';'; }

// The character refused, as the message names it; a control character with its code too.
const char* character_name(unsigned char c) {
  switch (c) {
    case '\'': return "a quote";
    case '"': return "a double quote";
    case '\\': return "a backslash";
    case ';': return "a semicolon";
    case '\0': return "a NUL character";
    case '\t': return "a tab";
    case '\n': return "a newline";
    case '\r': return "a carriage return";
    case 0x7F: return "a delete character";
    default: return "a control character";
  }
}

}  // namespace

std::string TangoName::refusal(const std::string& name, const char* what) {
  // Names are short and nearly always clean: one pass over the bytes, the message only on a refusal.
  size_t at = 0;
  while (at < name.size() && !refused_byte(static_cast<unsigned char>(name[at]))) ++at;
  if (at == name.size()) return "";
  // Every refused character is ASCII, so no UTF-8 sequence holds it: the characters before it are
  // counted as the name's coding has them.
  size_t characters = 1;
  for (size_t i = 0, length = 1; i < at; i += length, ++characters) {
    uint32_t c = 0;
    if (!Texts::utf8_at(name.data(), name.size(), i, c, length)) length = 1;
  }
  const unsigned char c = static_cast<unsigned char>(name[at]);
  const bool control = c < 0x20 || c == 0x7F;
  return std::string("the ") + what + " " + name + " holds " + character_name(c) + " (" +
         (control ? Texts::code_name(c) + ", " : std::string()) + "character " + std::to_string(characters) +
         "), which a Tango name cannot hold";
}

Refusal TangoName::check(const std::string& name, const char* what, const std::string& origin) {
  std::string why = refusal(name, what);
  if (why.empty()) return Refusal();
  return Refusal("invalid argument specified", std::move(why), origin);
}

void TangoName::require(const std::string& name, const char* what, const char* origin) {
  const std::string why = refusal(name, what);
  if (!why.empty()) Tango::Except::throw_exception("invalid argument specified", why, origin);
}
