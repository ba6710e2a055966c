// One call on many devices, written once for the engine's read (tag 202), write (216) and command
// (217): every device opened, then every request sent, before any reply is awaited, so that N devices
// cost the slowest of them and one that does not answer costs its own time-out, once, while the
// others keep their answers; then the replies gathered in the order of the names, one entry per
// device. Each device has a handler frame of its own (HandlerFrame's frame of one device of a call
// on many), so its checks are the one-device handlers' own and what fails there is that device's
// entry's error, as a Refusal: the call's error stack is the call's only.
#ifndef VELMORA_ENGINE_FANOUT_H
#define VELMORA_ENGINE_FANOUT_H

#include <string>
#include <vector>

#include "call/Refusal.h"
#include "operations/HandlerFrame.h"

namespace Fanout {

// One device of the call: its name as the call reached it (a pattern's match in its place), the
// device once open, the request sent to it, and why it has no answer when it has none.
struct Target {
  std::string name;
  DeviceDesc* desc = nullptr;
  long request = -1;
  Refusal error;
};

// The devices at position 1 (a 1-by-n cell of names and patterns), refused as a whole for one
// holding what no Tango name holds, before any device is asked.
bool read_device_list(HandlerFrame& frame, std::vector<std::string>& devices);
// Each name holding '*' replaced by the devices exported now that it matches, in the database's
// order. False once the failure is written.
bool expand_patterns(HandlerFrame& frame, std::vector<std::string>& devices);

// The devices, then the call's other arguments (`read_arguments()`, false once it has written why),
// then the patterns expanded: an argument refused costs no query of the database.
template <class ReadArguments>
bool devices(HandlerFrame& frame, std::vector<std::string>& devices, ReadArguments&& read_arguments) {
  return read_device_list(frame, devices) && read_arguments() && expand_patterns(frame, devices);
}

// The call under `op`, the handlers' operation word. `send(frame, target, i)` checks device i under
// its frame and sends its request, giving the request's id (or -1 once the frame has refused, or
// when there is nothing to ask); `gather(frame, target, i)` takes the reply of a request sent. A
// Tango call that throws is the device's failure, under `op`.
template <class Send, class Gather>
std::vector<Target> run(const char* op, const std::vector<std::string>& devices, Send&& send, Gather&& gather) {
  std::vector<Target> targets(devices.size());
  // Opened in order (the library opens one device at a time), every one before any request goes.
  for (size_t i = 0; i < targets.size(); ++i) {
    targets[i].name = devices[i];
    HandlerFrame frame(op, targets[i].name, nullptr, targets[i].error);
    targets[i].desc = frame.find_device([] { return std::string(HandlerFrame::kComError); });
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    if (t.desc == nullptr) continue;
    HandlerFrame frame(op, t.name, t.desc, t.error);
    frame.call([&] { t.request = send(frame, t, i); });
  }
  // The call's one wait: each reply in turn, each bounded by its device's own time-out. A deadline
  // for the whole call, and Ctrl-C ending it, belong here and nowhere else.
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    if (t.request < 0) continue;
    HandlerFrame frame(op, t.name, t.desc, t.error);
    frame.call([&] { gather(frame, t, i); });
  }
  return targets;
}

}  // namespace Fanout

#endif
