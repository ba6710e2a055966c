#include "registry/DatabaseClient.h"

#include <cctype>
#include <map>

#include "call/HostUnwind.h"
#include "registry/TangoName.h"

namespace {

// Not a static owner: a client deleted by the process's exit, after the library's ORB, would crash it.
Tango::Database* lk_database = nullptr;
int lk_timeout_ms = 0;
int lk_device_databases = 0;  // how many DeviceDatabases live

// The objects pinged, one a database server ("host:port"), kept so that each ping after the first
// goes over the connection omniORB keeps open. Released by cleanup(), before the library's ORB.
std::map<std::string, Tango::Device_ptr>* lk_pinged = nullptr;

// The time-out the engine's calls to the database wait for: the one set, else the client's own.
int client_timeout() {
  if (lk_timeout_ms != 0) return lk_timeout_ms;
  return lk_database != nullptr ? lk_database->get_timeout_millis() : Tango::CLNT_TIMEOUT;
}

Tango::Device_ptr pinged(const std::string& host, const std::string& port) {
  if (lk_pinged == nullptr) lk_pinged = new std::map<std::string, Tango::Device_ptr>();
  Tango::Device_ptr& kept = (*lk_pinged)[host + ":" + port];
  if (CORBA::is_nil(kept)) {
    const std::string corbaloc = "corbaloc:iiop:" + host + ":" + port + "/" + Tango::DbObjName;
    Tango::ApiUtil* api = Tango::ApiUtil::instance();
    CORBA::ORB_var orb = api->get_orb();
    if (CORBA::is_nil(orb)) {  // nothing of the library made yet: the ORB it would make first
      api->create_orb();
      orb = api->get_orb();
    }
    CORBA::Object_var obj = orb->string_to_object(corbaloc.c_str());
    // Unchecked: a checked narrow would ask the server its type, one more call to wait for.
    kept = Tango::Device::_unchecked_narrow(obj);
  }
  return kept;
}

// Where TANGO_HOST names the database (its first server when it names several).
void tango_host(std::string& host, std::string& port) {
  std::string value;
  if (Tango::ApiUtil::get_env_var("TANGO_HOST", value) != 0) return;  // the library's own refusal follows
  value = value.substr(0, value.find(','));
  const size_t colon = value.rfind(':');
  if (colon == std::string::npos) return;
  host = value.substr(0, colon);
  port = value.substr(colon + 1);
}

bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

void check_pattern(const std::string& pattern, const char* origin) {
  TangoName::require(pattern, "pattern", origin);
  if (pattern.find("://") != std::string::npos || pattern.find('#') != std::string::npos)
    Tango::Except::throw_exception("invalid argin specified",
                                   "a pattern names devices of the database TANGO_HOST names, as domain/family/member "
                                   "with '*' (not " +
                                       pattern + ")",
                                   origin);
}

}  // namespace

Tango::Database& DatabaseClient::get() {
  // The library's constructor connects, and throws when it cannot: nothing is kept then.
  if (lk_database == nullptr) lk_database = new Tango::Database();
  return *lk_database;
}

Tango::Database& DatabaseClient::answering() {
  if (lk_database == nullptr) {
    // The library's constructor would wait out its own connection attempts (DB_CONNECT_TIMEOUT).
    std::string host;
    std::string port;
    tango_host(host, port);
    if (!host.empty()) require_answer(host, port, client_timeout());
  }
  Tango::Database& db = get();
  require_answer(db.get_db_host(), db.get_db_port(), client_timeout());
  return db;
}

void DatabaseClient::require_answer(const std::string& host, const std::string& port, int ms) {
  Tango::Device_ptr device = pinged(host, port);
  // A time-out of 0 or less is the library's "none": the library's rules apply then.
  if (ms <= 0) return;
  omniORB::setClientCallTimeout(device, static_cast<CORBA::ULong>(ms));
  const std::string where = "the database server at " + host + ":" + port;
  try {
    // The library's own guard, which puts back the connect time-out the library keeps between calls.
    Tango::AutoConnectTimeout connect(static_cast<unsigned int>(ms));
    try {
      device->ping();
    } catch (CORBA::COMM_FAILURE&) {
      // The connection kept from the last ping was closed since (a server gone, or started again):
      // once more over a new one, which says which.
      device->ping();
    }
  } catch (CORBA::TRANSIENT& e) {
    const bool refused = e.minor() == omni::TRANSIENT_ConnectFailed;
    Tango::ApiConnExcept::re_throw_exception(e, "API_CantConnectToDatabase",
                                             where + (refused ? " refused the connection: it does not run"
                                                              : " did not answer within " + std::to_string(ms) + " ms"),
                                             "DatabaseClient::require_answer");
  } catch (CORBA::SystemException& e) {
    Tango::ApiConnExcept::re_throw_exception(e, "API_CantConnectToDatabase", where + " could not be reached",
                                             "DatabaseClient::require_answer");
  }
}

void DatabaseClient::cleanup() {
  Tango::Database* kept = lk_database;
  lk_database = nullptr;
  lk_timeout_ms = 0;
  std::map<std::string, Tango::Device_ptr>* pings = lk_pinged;
  lk_pinged = nullptr;
  try {
    if (pings != nullptr)
      for (auto& p : *pings) CORBA::release(p.second);
    delete pings;
    delete kept;
  } catch (...) {
    HostUnwind::let_through();
    // The engine is going away: there is no one left to tell.
  }
}

void DatabaseClient::set_timeout(int ms) {
  Tango::Database& db = get();
  // The library reconnects a failed connection before it sets its time-out, with its own retries.
  if (!db.is_connected()) require_answer(db.get_db_host(), db.get_db_port(), client_timeout());
  db.set_timeout_millis(ms);
  lk_timeout_ms = ms;
}

int DatabaseClient::timeout_set() { return lk_timeout_ms; }

DatabaseClient::DeviceDatabases::DeviceDatabases() {
  ++lk_device_databases;
  if (lk_timeout_ms == 0) return;
  try {
    Tango::ApiUtil* api = Tango::ApiUtil::instance();
    api->get_db_ind();  // the connection of TANGO_HOST's database, made now if it is not yet
    for (Tango::Database* db : api->get_db_vect()) {
      // Setting the time-out of a connection that failed reconnects it first, with the library's
      // retries: the call's own ping says whether its server answers, and the call reconnects.
      if (!db->is_connected()) continue;
      kept_.emplace_back(db, db->get_timeout_millis());
      db->set_timeout_millis(lk_timeout_ms);
    }
  } catch (...) {
    HostUnwind::let_through();
    // No database to reach (no TANGO_HOST): the call itself says so.
  }
}

void DatabaseClient::DeviceDatabases::require_answer(Tango::DeviceProxy& proxy) {
  if (lk_device_databases == 0 || !proxy.is_dbase_used()) return;
  DatabaseClient::require_answer(proxy.get_db_host(), proxy.get_db_port(), client_timeout());
}

DatabaseClient::DeviceDatabases::~DeviceDatabases() {
  --lk_device_databases;
  for (const auto& kept : kept_) {
    try {
      // As above: a connection that failed in the call keeps the time-out set rather than wait.
      if (kept.first->is_connected()) kept.first->set_timeout_millis(kept.second);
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
  return texts(answering().get_device_exported(filter));
}

std::vector<std::string> DatabaseClient::defined(const std::string& pattern) {
  check_pattern(pattern, "DatabaseClient::defined");
  // The library's client has no call that filters defined devices by name: every device of every
  // server and class, filtered here as the database filters the exported ones.
  std::string any("*");
  std::string also_any("*");
  std::vector<std::string> out;
  for (std::string& name : texts(answering().get_device_name(any, also_any)))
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
