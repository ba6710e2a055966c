// Where a call to the Tango database waits when its server is frozen or gone: the engine's own
// client (a Tango::Database) and a device's property read (the library's shared connection), with
// the omniORB and Tango knobs that may bound them. Prints one line per call: seconds, reasons.
// Usage: db_probe TIMEOUT_MS [reco|noreco] [global=MS] [connect=MS] [deadline] < commands
//   commands, one a line: "list", "prop DEVICE", "wait" (prints READY and reads the next line)
#include <tango.h>

#include <chrono>
#include <iostream>
#include <string>

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string reasons(const Tango::DevFailed& e) {
  std::string out;
  for (CORBA::ULong i = 0; i < e.errors.length(); ++i) out += std::string(i ? " / " : "") + e.errors[i].reason.in();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int timeout = argc > 1 ? std::stoi(argv[1]) : 3000;
  bool reco = true;
  bool deadline = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a(argv[i]);
    if (a == "noreco") reco = false;
    if (a == "deadline") deadline = true;
    if (a.rfind("global=", 0) == 0) omniORB::setClientCallTimeout(static_cast<CORBA::ULong>(std::stoi(a.substr(7))));
    if (a.rfind("connect=", 0) == 0)
      omniORB::setClientConnectTimeout(static_cast<CORBA::ULong>(std::stoi(a.substr(8))));
  }
  omni_thread::ensure_self self;
  Tango::Database* db = new Tango::Database();
  db->set_timeout_millis(timeout);
  db->set_transparency_reconnection(reco);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "wait") {
      std::cout << "READY" << std::endl;
      std::getline(std::cin, line);
      continue;
    }
    const double t0 = now();
    if (deadline) {
      unsigned long s, ns;
      omni_thread::get_time(&s, &ns, timeout / 1000, (timeout % 1000) * 1000000);
      omniORB::setClientThreadCallDeadline(s, ns);
    }
    std::string what;
    try {
      if (line == "list") {
        std::string filter("sys/*");
        Tango::DbDatum d = db->get_device_exported(filter);
        what = "ok";
      } else if (line.rfind("prop ", 0) == 0) {
        static Tango::DeviceProxy* dp = nullptr;
        std::string dname = line.substr(5);
        if (dp == nullptr) dp = new Tango::DeviceProxy(dname);
        Tango::DbData data;
        std::string pname("velmora_probe");
        dp->get_property(pname, data);
        what = "ok";
      } else if (line == "dbtimeout") {
        Tango::ApiUtil* api = Tango::ApiUtil::instance();
        api->get_db_ind();
        for (Tango::Database* d : api->get_db_vect()) d->set_timeout_millis(timeout);
        what = "set";
      }
    } catch (const Tango::DevFailed& e) {
      what = reasons(e);
    } catch (const CORBA::Exception& e) {
      what = std::string("CORBA ") + e._name();
    }
    if (deadline) omniORB::setClientThreadCallDeadline(0, 0);
    std::cout << line << ": " << (now() - t0) << " s: " << what << std::endl;
  }
  return 0;
}
