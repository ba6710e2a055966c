// The engine's client of the Tango database that TANGO_HOST names: one Tango::Database, made on
// first use and kept, with a time-out of its own, until the engine's clean-up deletes it (before the
// Tango library's own clean-up). What it lists, and the patterns of device names that reads of many
// devices expand, are the database's.
//
// A pattern is matched as the database matches it: '*' stands for any characters (slashes too),
// letters match in any case, every other character ('_', '%', '?') only itself.
#ifndef VELMORA_REGISTRY_DATABASECLIENT_H
#define VELMORA_REGISTRY_DATABASECLIENT_H

#include <tango.h>

#include <string>
#include <utility>
#include <vector>

class DatabaseClient {
 public:
  // The client, made now when it is not yet. Throws the library's DevFailed when it cannot be made
  // (no database where TANGO_HOST says); the next use tries again.
  static Tango::Database& get();
  // The client, once its database has answered a ping within the client's time-out (require_answer):
  // what every call that asks the database something uses, so that a database server that is frozen
  // or gone costs that time-out and not the library's reconnection (some 60 to 100 s).
  static Tango::Database& answering();
  // Throws the library's DevFailed (a CORBA TRANSIENT first: TRANSIENT_CallTimedout for a server that
  // answers nothing, TRANSIENT_ConnectFailed for one that is gone; then API_CantConnectToDatabase)
  // when the database server at `host`:`port` does not answer a ping within `ms` milliseconds.
  //
  // Why a ping of our own: every call of the library's Tango::Database runs under a connect time-out
  // of DB_RECONNECT_TIMEOUT (20 s), which omniORB lets override the call's time-out whenever the call
  // opens a connection; and a call that timed out is followed by a ping and by a reconnection of
  // DB_START_PHASE_RETRIES (3) attempts, each opening a connection. Measured with the server frozen
  // at a 300 ms time-out: 80 s for the first call, 60 s for each after it. The ping opens its
  // connection under the caller's time-out, and omniORB keeps that connection for the calls after.
  static void require_answer(const std::string& host, const std::string& port, int ms);
  // Deletes the client; the next use makes another.
  static void cleanup();

  // The devices exported now (running) whose names match `pattern`, in the database's order. A
  // pattern holding a host ("tango://...") or '#' is refused (DevFailed, "invalid argin
  // specified"): the devices listed are those of this client's database, named there; so is one
  // holding what no Tango name holds (TangoName.h, "invalid argument specified").
  static std::vector<std::string> exported(const std::string& pattern);
  // Every device the database defines whose name matches `pattern`, exported or not.
  static std::vector<std::string> defined(const std::string& pattern);
  // `devices` with each name that holds a '*' replaced, in its place, by the exported devices it
  // matches (none, for a pattern that matches none); the other names kept as they are. For reads of
  // many devices given by pattern.
  static std::vector<std::string> expand(const std::vector<std::string>& devices);

  // The time-out set for the client (tag 242), in milliseconds; 0 while none was.
  static void set_timeout(int ms);
  static int timeout_set();

  // Device properties do not go through this client: a device's proxy reads and writes them through
  // the library's own connection to the database, which every client of the process shares and whose
  // time-out is the library's (3 s). While one of these lives, that connection (the one of the
  // database TANGO_HOST names, and any other the library holds) has the time-out set for this client,
  // and its own again after: the engine's device-property calls wait as long as its database calls,
  // and the tag protocol's keep the library's. Nothing is done while no time-out was set.
  class DeviceDatabases {
   public:
    DeviceDatabases();
    ~DeviceDatabases();
    // While one of these lives, throws when the database that `proxy` reads its properties from
    // does not answer within the client's time-out (require_answer); otherwise does nothing, so
    // that the tag protocol's calls answer as the library does.
    static void require_answer(Tango::DeviceProxy& proxy);
    DeviceDatabases(const DeviceDatabases&) = delete;
    DeviceDatabases& operator=(const DeviceDatabases&) = delete;

   private:
    std::vector<std::pair<Tango::Database*, int>> kept_;
  };

  static bool is_pattern(const std::string& name) { return name.find('*') != std::string::npos; }
  // Whether `name` matches `pattern`.
  static bool matches(const std::string& pattern, const std::string& name);
  // The texts of a list the database answered with.
  static std::vector<std::string> texts(Tango::DbDatum datum);

  DatabaseClient() = delete;
};

#endif
