// Where opening and reading devices of a frozen server waits: one line per step with its seconds and
// the reasons of its failure. Commands on stdin, one a line:
//   open NAME        a DeviceProxy made (the library's constructor; time-out set after it)
//   read NAME ATTR   read_attribute on the proxy opened as NAME
//   asynch ATTR      read_attribute_asynch on every proxy opened, then each reply (the reads of many)
//   slices NAME ATTR MS  read_attribute_asynch, then read_attribute_reply(id, MS) until it is there
//   global MS        omniORB's global call time-out set (objects made after it start with it)
//   wait             prints READY and reads one line (the driver freezes the server meanwhile)
// Usage: device_probe TIMEOUT_MS [global=MS]
#include <tango.h>

#include <chrono>
#include <iostream>
#include <map>
#include <sstream>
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
  for (int i = 2; i < argc; ++i) {
    const std::string a(argv[i]);
    // omniORB's global call time-out, which objects made after it start with (the library's
    // reconnection makes new ones): 3000 ms, the library's CLNT_TIMEOUT, unless set here.
    if (a.rfind("global=", 0) == 0) omniORB::setClientCallTimeout(static_cast<CORBA::ULong>(std::stoi(a.substr(7))));
  }
  omni_thread::ensure_self self;
  std::map<std::string, Tango::DeviceProxy*> proxies;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string cmd, name, attr;
    in >> cmd >> name >> attr;
    if (cmd == "wait") {
      std::cout << "READY" << std::endl;
      std::getline(std::cin, line);
      continue;
    }
    const double t0 = now();
    std::string what = "ok";
    try {
      if (cmd == "global") {
        // After the ORB is made: its option clientCallTimeOutPeriod (3000, set by the library when
        // it makes the ORB) would override a value set before.
        omniORB::setClientCallTimeout(static_cast<CORBA::ULong>(std::stoi(name)));
      } else if (cmd == "open") {
        Tango::DeviceProxy* p = new Tango::DeviceProxy(name);
        proxies[name] = p;
        const double t1 = now();
        p->set_timeout_millis(timeout);
        what = "ok (constructor " + std::to_string(t1 - t0) + " s)";
      } else if (cmd == "read") {
        proxies.at(name)->read_attribute(attr);
      } else if (cmd == "asynch") {
        std::map<std::string, long> ids;
        for (auto& p : proxies) {
          try {
            ids[p.first] = p.second->read_attribute_asynch(name);
          } catch (const Tango::DevFailed& e) {
            std::cout << "  asynch " << p.first << ": " << (now() - t0) << " s: " << reasons(e) << std::endl;
          }
        }
        for (auto& i : ids) {
          try {
            delete proxies[i.first]->read_attribute_reply(i.second, 0);
            std::cout << "  reply " << i.first << ": " << (now() - t0) << " s: ok" << std::endl;
          } catch (const Tango::DevFailed& e) {
            std::cout << "  reply " << i.first << ": " << (now() - t0) << " s: " << reasons(e) << std::endl;
          }
        }
      } else if (cmd == "slices") {
        Tango::DeviceProxy* p = proxies.at(name);
        const long id = p->read_attribute_asynch(attr);
        const int ms = std::stoi(line.substr(line.rfind(' ') + 1));
        int slices = 0;
        for (;;) {
          try {
            delete p->read_attribute_reply(id, ms);
            break;
          } catch (const Tango::AsynReplyNotArrived&) {
            ++slices;
          }
        }
        what = "ok after " + std::to_string(slices) + " slices";
      }
    } catch (const Tango::DevFailed& e) {
      what = reasons(e);
    }
    std::cout << line << ": " << (now() - t0) << " s: " << what << std::endl;
  }
  return 0;
}
