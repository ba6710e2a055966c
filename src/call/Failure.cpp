#include "call/Failure.h"

#include <cctype>
#include <cstring>
#include <regex>
#include <vector>

namespace {

bool is_corba(const Refusal::Entry& e) { return e.reason == "API_CorbaException"; }

// The minor code in a CORBA system exception's text: the exception's name, itself possibly in several
// words, then the code's own (TRANSIENT_CallTimedout, BAD_PARAM_IndexOutOfRange).
std::string minor_code(const std::string& text) {
  static const std::regex code("[A-Z]+(?:_[A-Z]+)*_[A-Z][a-z][A-Za-z]*");
  std::string last;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it)
    last = it->str();
  return last;
}

// `reason` as an identifier part: each run of other characters made one '_', none at either end, a
// letter first, at most 60 characters.
std::string identifier_part(const std::string& reason) {
  std::string id;
  for (const char c : reason) {
    const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    if (word)
      id += c;
    else if (!id.empty() && id.back() != '_')
      id += '_';
  }
  while (!id.empty() && id.back() == '_') id.pop_back();
  if (id.empty() || !std::isalpha(static_cast<unsigned char>(id[0]))) id = "E" + id;
  return id.substr(0, 60);
}

}  // namespace

std::string Failure::identifier(const Tango::DevErrorList& errors) { return identifier(Refusal(errors)); }
std::string Failure::message(const Tango::DevErrorList& errors) { return message(Refusal(errors)); }

std::string Failure::identifier(const Refusal& why) {
  const std::vector<Refusal::Entry>& errors = why.entries();
  if (errors.empty()) return "velmora:failed";
  const Refusal::Entry& first = errors[0];
  std::string reason = first.reason;
  if (reason == "invalid argument specified" || reason == "invalid argin specified") return "velmora:invalid_argument";
  if (reason == "invalid value") return "velmora:invalid_value";
  if (is_corba(first)) {
    const std::string code = minor_code(first.desc);
    if (!code.empty()) reason = code;
  }
  return "velmora:" + identifier_part(reason);
}

std::string Failure::message(const Refusal& why) {
  const std::vector<Refusal::Entry>& errors = why.entries();
  if (errors.empty()) return "the call failed";
  if (!is_corba(errors[0])) return errors[0].desc;
  for (size_t i = 1; i < errors.size(); ++i)
    if (!is_corba(errors[i])) return errors[i].desc + " (" + errors[0].desc + ")";
  return errors[0].desc;
}

std::string Failure::text(const Refusal& why) {
  static const size_t prefix = std::strlen("velmora:");
  return identifier(why).substr(prefix) + ": " + message(why);
}
