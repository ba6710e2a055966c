// Polling control: the polling status of a device (tag 27), and for a command or an attribute whether
// it is polled (28, 29), start (30, 31) and stop (32, 33) polling it, its period (34, 35). Names go to
// the device unchecked; for a name it does not have, the library answers "not polled" and period 0.
#include <memory>
#include <vector>

#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

// A query about one object: its answer is the result.
template <class Call>
int ask_about(const char* word, Call&& tango_call) {
  HandlerFrame frame(word);
  std::string name;
  DeviceDesc* desc = frame.open_named(name);
  if (desc == nullptr) return kError;
  return frame.answer([&] { return tango_call(*desc->proxy(), name); });
}

// A change to one object's polling: nothing is stored on success.
template <class Call>
int change(HandlerFrame& frame, DeviceDesc* desc, Call&& tango_call) {
  if (desc == nullptr) return kError;
  return frame.call([&] { tango_call(*desc->proxy()); }) ? kNoError : kError;
}

template <class Call>
int start_polling(const char* word, Call&& tango_call) {
  HandlerFrame frame(word);
  std::string name;
  int period = 0;
  DeviceDesc* desc = frame.open_named(name, &period);
  return change(frame, desc, [&](Tango::DeviceProxy& d) { tango_call(d, name, period); });
}

template <class Call>
int stop_polling(const char* word, Call&& tango_call) {
  HandlerFrame frame(word);
  std::string name;
  DeviceDesc* desc = frame.open_named(name);
  return change(frame, desc, [&](Tango::DeviceProxy& d) { tango_call(d, name); });
}

}  // namespace

int Velmora::polling_status() {
  HandlerFrame frame("polling_status");
  DeviceDesc* desc = frame.open();
  if (desc == nullptr) return kError;
  std::unique_ptr<std::vector<std::string>> texts;
  if (!frame.call([&] { texts.reset(desc->proxy()->polling_status()); })) return kError;
  if (!texts) return frame.fail("internal error", "polling_status failed");
  return frame.give(PollingStatus{std::move(*texts)});
}

int Velmora::is_command_polled() {
  return ask_about("is_command_polled", [](Tango::DeviceProxy& d, std::string& n) { return d.is_command_polled(n); });
}

int Velmora::is_attribute_polled() {
  return ask_about("is_attribute_polled",
                   [](Tango::DeviceProxy& d, std::string& n) { return d.is_attribute_polled(n); });
}

int Velmora::get_command_poll_period() {
  return ask_about("get_command_poll_period",
                   [](Tango::DeviceProxy& d, std::string& n) { return d.get_command_poll_period(n); });
}

int Velmora::get_attribute_poll_period() {
  return ask_about("get_attribute_poll_period",
                   [](Tango::DeviceProxy& d, std::string& n) { return d.get_attribute_poll_period(n); });
}

int Velmora::poll_command() {
  return start_polling("poll_command", [](Tango::DeviceProxy& d, std::string& n, int p) { d.poll_command(n, p); });
}

int Velmora::poll_attribute() {
  return start_polling("poll_attribute", [](Tango::DeviceProxy& d, std::string& n, int p) { d.poll_attribute(n, p); });
}

int Velmora::stop_poll_command() {
  return stop_polling("stop_poll_command", [](Tango::DeviceProxy& d, std::string& n) { d.stop_poll_command(n); });
}

int Velmora::stop_poll_attribute() {
  return stop_polling("stop_poll_attribute", [](Tango::DeviceProxy& d, std::string& n) { d.stop_poll_attribute(n); });
}
