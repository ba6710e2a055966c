#include "operations/Velmora.h"

#include "call/HostUnwind.h"
#include "conversion/DataAdapter.h"
#include "operations/HandlerFrame.h"
#include "platform/Arrays.h"
#include "registry/ClientLibrary.h"
#include "registry/DatabaseClient.h"
#include "registry/DevRepository.h"

bool Velmora::initialized_ = false;

int Velmora::init(DevRepository::Names names, DevRepository::Attributes attributes) {
  if (initialized_) return kNoError;
  if (DevRepository::init(names, attributes) == kError) return kError;
  if (DataAdapter::init() == kError) return kError;
  initialized_ = true;
  return kNoError;
}

void Velmora::cleanup() {
  DataAdapter::cleanup();
  DevRepository::cleanup();
  DatabaseClient::cleanup();
  // With every device, subscription and the database client gone, the client library goes too, or
  // is kept for the next load once its event system has started (see ClientLibrary). The library is
  // the process's, shared with the other MEX file of ours when that one is loaded: then that one
  // decides when it goes.
  if (platform::alone()) ClientLibrary::release();
  initialized_ = false;
}

int Velmora::tango_version() {
  HandlerFrame frame("tango_version");
  ArrayPtr version(Arrays::text("2.1.1"));
  if (!version) return frame.out_of_memory("mxCreateString");
  return frame.done(std::move(version));
}

int Velmora::open_device() {
  HandlerFrame frame("open_device");
  return frame.open([&] { return "failed to open device " + frame.device_name(); }) != nullptr ? kNoError : kError;
}

int Velmora::close_device() {
  HandlerFrame frame("close_device");
  if (!frame.read_device()) return kError;
  // Closing a device that was never opened is silent: there is nothing left to release.
  if (DevRepository::instance()->remove_device(frame.device_name()) != kNoError)
    return frame.fail("device not found", "failed to close device " + frame.device_name());
  return kNoError;
}
