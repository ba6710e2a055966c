// One call on the engine's database client, its failure written as a handler's failed Tango call is.
#ifndef VELMORA_ENGINE_DATABASECALL_H
#define VELMORA_ENGINE_DATABASECALL_H

#include <new>
#include <string>

#include "call/HostUnwind.h"
#include "operations/HandlerFrame.h"
#include "registry/DatabaseClient.h"

inline std::string origin_of(const char* word) { return std::string("Velmora::") + word; }

// Whether a call needs the database to answer (a question put to it) or only the client (its
// time-out, which is the client's own and must be settable while the database answers nothing).
enum class Asks { kDatabase, kClient };

// `call(database)` under `word`, about `about` ("class TangoTest", "devices sys/*"); false once its
// failure is written. The client is made on first use, in the call; a question fails with the
// client's time-out when the database does not answer (DatabaseClient::answering).
template <class Call>
bool ask(HandlerFrame& frame, const char* word, const std::string& about, Call&& call, Asks asks = Asks::kDatabase) {
  try {
    call(asks == Asks::kDatabase ? DatabaseClient::answering() : DatabaseClient::get());
    return true;
  } catch (const Tango::DevFailed& e) {
    const std::string w(word);
    frame.refused(Refusal(e).then(w + " failed", "failed to execute " + w + " for " + about, origin_of(word)));
  } catch (const std::bad_alloc&) {
    frame.refused(Refusal("out of memory", std::string(word) + " allocation failed", origin_of(word)));
  } catch (...) {
    HostUnwind::let_through();
    frame.refused(Refusal("unknown error", "unknown exception caught", origin_of(word)));
  }
  return false;
}

#endif
