#include "registry/ClientLibrary.h"

#include <dlfcn.h>
#include <tango.h>

#include "call/HostUnwind.h"

namespace {

// The library kept must stay mapped after the MEX file that loaded it goes: its threads run its
// code and its ZeroMQ's, and the next load finds its state in its statics. The loader keeps it now
// only by chance: omniORB, never unloaded for a unique symbol of its own, binds symbols the library
// defines and so holds it. Held here on purpose; the library holds its ZeroMQ and omniORB.
void keep_mapped() {
  // Found by a function the library defines, not one its headers define inline (ApiUtil::instance,
  // whose code is in the MEX file): pinning the MEX file would keep it loaded instead.
  Dl_info library;
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&Tango::ApiUtil::get_env_var), &library) == 0 || library.dli_fname == nullptr ||
      dladdr(reinterpret_cast<void*>(&keep_mapped), &self) == 0 || library.dli_fbase == self.dli_fbase)
    return;
  // RTLD_NOLOAD: only the copy already loaded is taken; the handle is never closed.
  dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

void ClientLibrary::release() {
  if (Tango::ApiUtil::_is_instance_null()) return;  // never started, or ended already
  try {
    if (Tango::ApiUtil::instance()->is_zmq_event_consumer_created()) {
      // Its event system cannot be ended whole (see the header): the library waits for the next load.
      keep_mapped();
      return;
    }
    Tango::ApiUtil::cleanup();
  } catch (...) {
    HostUnwind::let_through();
    // Nothing is left to report to: the gateway is going away.
  }
}
