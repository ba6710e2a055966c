// One call on the engine's database client, its failure written as a handler's failed Tango call is.
#ifndef VELMORA_ENGINE_DATABASECALL_H
#define VELMORA_ENGINE_DATABASECALL_H

#include <new>
#include <string>

#include "call/HostUnwind.h"
#include "operations/HandlerFrame.h"
#include "registry/DatabaseClient.h"

inline std::string origin_of(const char* word) { return std::string("Velmora::") + word; }

// `call(database)` under `word`, about `about` ("class TangoTest", "devices sys/*"); false once its
// failure is written. The client is made on first use, in the call.
template <class Call>
bool ask(HandlerFrame& frame, const char* word, const std::string& about, Call&& call) {
  try {
    call(DatabaseClient::get());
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
