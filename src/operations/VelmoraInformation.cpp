// Device information: status (tag 9), ping (10), info (11), state (12), description (13), the
// administration device's name (14), the black box (17) and the IDL version (36). Each is one call
// on the device's proxy.
#include <cstring>
#include <memory>

#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

// The library's report of a CORBA enumeration value it could not read (MARSHAL_InvalidEnumValue).
bool past_enumeration(const Tango::DevFailed& e) {
  return e.errors.length() != 0 && std::strcmp(e.errors[0].reason.in(), "API_CorbaException") == 0 &&
         std::strstr(e.errors[0].desc.in(), "MARSHAL_InvalidEnumValue") != nullptr;
}

}  // namespace

int Velmora::status() {
  return HandlerFrame("status").ask([](Tango::DeviceProxy& d) { return d.status(); });
}

int Velmora::ping() {
  return HandlerFrame("ping").ask([](Tango::DeviceProxy& d) { return d.ping(); }, "mxCreateNumericArray");
}

int Velmora::info() {
  return HandlerFrame("info").ask([](Tango::DeviceProxy& d) { return d.info(); });
}

int Velmora::state() {
  return HandlerFrame("state").ask([](Tango::DeviceProxy& d) {
    try {
      return d.state();
    } catch (const Tango::DevFailed& e) {
      // The ORB refuses to read a state code past the end of the enumeration and the library reports
      // that as a failed call, so the number is lost: such a state reads as UNKNOWN, as every code
      // past the table does.
      if (!past_enumeration(e)) throw;
      return Tango::UNKNOWN;
    }
  });
}

int Velmora::description() {
  return HandlerFrame("description").ask([](Tango::DeviceProxy& d) { return d.description(); });
}

int Velmora::admin_name() {
  return HandlerFrame("admin_name").ask([](Tango::DeviceProxy& d) { return d.adm_name(); });
}

int Velmora::black_box() {
  HandlerFrame frame("black_box");
  int n = 0;
  // The count is checked before the device is contacted; the device itself refuses 0 or less.
  DeviceDesc* desc = frame.open_after([&] { return frame.read_int(2, n); });
  if (desc == nullptr) return kError;
  return frame.answer([&] {
    std::unique_ptr<std::vector<std::string>> list(desc->proxy()->black_box(n));
    return list ? std::move(*list) : std::vector<std::string>();
  });
}

int Velmora::get_idl_version() {
  return HandlerFrame("get_idl_version").ask([](Tango::DeviceProxy& d) { return d.get_idl_version(); });
}
