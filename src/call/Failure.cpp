#include "call/Failure.h"

#include <cctype>
#include <cstring>
#include <regex>

namespace {

bool is_corba(const Tango::DevError& e) { return std::strcmp(e.reason.in(), "API_CorbaException") == 0; }

// The minor code in a CORBA system exception's text: the exception's name, itself possibly in several
// words, then the code's own (TRANSIENT_CallTimedout, BAD_PARAM_IndexOutOfRange).
std::string minor_code(const char* desc) {
  static const std::regex code("[A-Z]+(?:_[A-Z]+)*_[A-Z][a-z][A-Za-z]*");
  std::string last;
  const std::string text(desc);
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
    if (word) id += c;
    else if (!id.empty() && id.back() != '_') id += '_';
  }
  while (!id.empty() && id.back() == '_') id.pop_back();
  if (id.empty() || !std::isalpha(static_cast<unsigned char>(id[0]))) id = "E" + id;
  return id.substr(0, 60);
}

}  // namespace

std::string Failure::identifier(const Tango::DevErrorList& errors) {
  if (errors.length() == 0) return "velmora:failed";
  const Tango::DevError& first = errors[0];
  std::string reason = first.reason.in();
  if (reason == "invalid argument specified" || reason == "invalid argin specified") return "velmora:invalid_argument";
  if (reason == "invalid value") return "velmora:invalid_value";
  if (is_corba(first)) {
    const std::string code = minor_code(first.desc.in());
    if (!code.empty()) reason = code;
  }
  return "velmora:" + identifier_part(reason);
}

std::string Failure::message(const Tango::DevErrorList& errors) {
  if (errors.length() == 0) return "the call failed";
  if (!is_corba(errors[0])) return errors[0].desc.in();
  for (CORBA::ULong i = 1; i < errors.length(); ++i)
    if (!is_corba(errors[i])) return std::string(errors[i].desc.in()) + " (" + errors[0].desc.in() + ")";
  return errors[0].desc.in();
}
