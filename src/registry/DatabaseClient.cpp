#include "registry/DatabaseClient.h"

#include <cctype>

#include "call/HostUnwind.h"
#include "registry/TangoName.h"

namespace {

// Not a static owner: a client deleted by the process's exit, after the library's ORB, would crash it.
Tango::Database* lk_database = nullptr;
int lk_timeout_ms = 0;

bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

void check_pattern(const std::string& pattern, const char* origin) {
  TangoName::require(pattern, "pattern", origin);
  if (pattern.find("://") != std::string::npos || pattern.find('#') != std::string::npos)
    Tango::Except::throw_exception("invalid argin specified",
                                   "a pattern names devices of the database TANGO_HOST names, as domain/family/member "
                                   "with '*' (not " + pattern + ")",
                                   origin);
}

}  // namespace

Tango::Database& DatabaseClient::get() {
  // The library's constructor connects, and throws when it cannot: nothing is kept then.
  if (lk_database == nullptr) lk_database = new Tango::Database();
  return *lk_database;
}

void DatabaseClient::cleanup() {
  Tango::Database* kept = lk_database;
  lk_database = nullptr;
  lk_timeout_ms = 0;
  try {
    delete kept;
  } catch (...) {
    HostUnwind::let_through();
    // The engine is going away: there is no one left to tell.
  }
}

void DatabaseClient::set_timeout(int ms) {
  get().set_timeout_millis(ms);
  lk_timeout_ms = ms;
}

int DatabaseClient::timeout_set() { return lk_timeout_ms; }

DatabaseClient::DeviceDatabases::DeviceDatabases() {
  if (lk_timeout_ms == 0) return;
  try {
    Tango::ApiUtil* api = Tango::ApiUtil::instance();
    api->get_db_ind();  // the connection of TANGO_HOST's database, made now if it is not yet
    for (Tango::Database* db : api->get_db_vect()) {
      kept_.emplace_back(db, db->get_timeout_millis());
      db->set_timeout_millis(lk_timeout_ms);
    }
  } catch (...) {
    HostUnwind::let_through();
    // No database to reach (no TANGO_HOST): the call itself says so.
  }
}

DatabaseClient::DeviceDatabases::~DeviceDatabases() {
  for (const auto& kept : kept_) {
    try {
      kept.first->set_timeout_millis(kept.second);
    } catch (...) {
      HostUnwind::let_through();
      // The connection keeps the time-out set; nothing is left to report to.
    }
  }
}

std::vector<std::string> DatabaseClient::texts(Tango::DbDatum datum) {
  std::vector<std::string> out;
  datum >> out;  // leaves `out` empty for an empty list
  return out;
}

bool DatabaseClient::matches(const std::string& pattern, const std::string& name) {
  // Characters matched in turn; on a mismatch the last '*' takes one more character and the rest is
  // matched again from there. No recursion, whatever the pattern.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && same_letter(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> DatabaseClient::exported(const std::string& pattern) {
  check_pattern(pattern, "DatabaseClient::exported");
  std::string filter(pattern);
  return texts(get().get_device_exported(filter));
}

std::vector<std::string> DatabaseClient::defined(const std::string& pattern) {
  check_pattern(pattern, "DatabaseClient::defined");
  // The library's client has no call that filters defined devices by name: every device of every
  // server and class, filtered here as the database filters the exported ones.
  std::string any("*");
  std::string also_any("*");
  std::vector<std::string> out;
  for (std::string& name : texts(get().get_device_name(any, also_any)))
    if (matches(pattern, name)) out.push_back(std::move(name));
  return out;
}

std::vector<std::string> DatabaseClient::expand(const std::vector<std::string>& devices) {
  std::vector<std::string> out;
  out.reserve(devices.size());
  for (const std::string& name : devices) {
    if (!is_pattern(name)) {
      out.push_back(name);
      continue;
    }
    for (std::string& found : exported(name)) out.push_back(std::move(found));
  }
  return out;
}
