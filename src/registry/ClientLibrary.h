// The process's Tango client library, shared by the gateway's MEX files (velmora and the engine):
// what the last of them to go does with it.
//
// The library can be ended and started again as long as its event system has not started: then
// `ApiUtil::cleanup` ends its ORB and every thread it made, and the next load starts a new one.
// Once events were used it cannot be ended whole. `ApiUtil::cleanup` then stops the event
// system's thread but leaves that thread's object, and the ZeroMQ context in it, to nobody:
// its two threads and six descriptors stay, and a new start makes another context, so each clear
// after events would leave two threads and six descriptors more. Deleting the object (joining
// its thread) does not help either: the library never closes its event socket, so ZeroMQ's end
// of the context waits for it forever. So once events were used the library is kept, with its
// ORB and event system, for the next load, which finds it through `ApiUtil::instance()` as any
// client of the library does; the process's exit ends it as it ends every client of the library
// that never calls `ApiUtil::cleanup` (the exit handler the library installs with its event
// system shuts the event system and the ORB down).
#ifndef VELMORA_REGISTRY_CLIENTLIBRARY_H
#define VELMORA_REGISTRY_CLIENTLIBRARY_H

class ClientLibrary {
 public:
  // Called by the last of the gateway's MEX files to go, once every device, subscription and
  // database client of its own is deleted: ends the library, or keeps it for the next load once
  // its event system has started.
  static void release();
};

#endif
