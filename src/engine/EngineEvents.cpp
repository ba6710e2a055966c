// Events (the engine): subscribe to an attribute's events (211), take what has arrived (212) or wait
// for it (213), unsubscribe (214), list the subscriptions (215). The library delivers events into
// each subscription's queue on a thread of its own; they become MATLAB values here, on the host's.
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "call/Failure.h"
#include "conversion/DataAdapter.h"
#include "conversion/Decode.h"
#include "conversion/EngineRecords.h"
#include "engine/Engine.h"
#include "engine/TimeOption.h"
#include "operations/HandlerFrame.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

namespace {

// The kinds of event by the word the functions take.
struct Kind {
  const char* word;
  Tango::EventType type;
};
const Kind lk_kinds[] = {{"change", Tango::CHANGE_EVENT},    {"periodic", Tango::PERIODIC_EVENT},
                         {"archive", Tango::ARCHIVE_EVENT},  {"user", Tango::USER_EVENT},
                         {"config", Tango::ATTR_CONF_EVENT}, {"data_ready", Tango::DATA_READY_EVENT}};

// A few seconds of a 10 Hz attribute.
constexpr int kDefaultQueue = 100;

bool read_kind(HandlerFrame& frame, int pos, const Kind*& kind) {
  std::string word;
  if (!frame.read_string(pos, word)) return false;
  for (const Kind& k : lk_kinds)
    if (word == k.word) {
      kind = &k;
      return true;
    }
  return frame.refuse("invalid argin specified",
                      "the kind of event is 'change', 'periodic', 'archive', 'user', 'config' or 'data_ready'");
}

// A whole number at `pos` above 0 (a queue's size, a subscription's number).
bool read_count(HandlerFrame& frame, int pos, int& n, const char* what) {
  if (!frame.read_int(pos, n)) return false;
  return n > 0 || frame.refuse("invalid argin specified", std::string(what) + " is a whole number above 0");
}

using Times = DataAdapter::Times;

// The subscription numbered at position 1; null with the failure written.
Subscription* find(HandlerFrame& frame, DeviceDesc** owner) {
  int id = 0;
  if (!read_count(frame, 1, id, "a subscription")) return nullptr;
  Subscription* s = DevRepository::instance()->subscription(id, owner);
  if (s == nullptr) frame.fail("unknown subscription", "there is no subscription " + std::to_string(id));
  return s;
}

// What event `e` of `s` (on `desc`, its attribute at `index`) tells: a value read, with its quality
// and time, a failure, a configuration or a count of data ready. False once the failure is written.
bool gather(HandlerFrame& frame, DeviceDesc* desc, int index, const Subscription& s, Subscription::Event& e,
            Times times, records::Event& r) {
  r.device = desc->name();
  r.name = s.attribute();
  r.kind = s.kind();
  Tango::TimeVal time = e.reception;
  if (e.failed) {
    r.error = records::error_text(e.errors);
  } else if (e.value) {
    Tango::DeviceAttribute& reading = *e.value;
    AttrLayout layout = AttrLayout::of(reading, index >= 0 ? desc->attr(index).data_format : Tango::SCALAR);
    if (index >= 0) layout.labels = &desc->labels_for(index, reading);
    Decode::Values v = Decode::values(reading, layout);
    if (v.value.failed()) return frame.refused(v.value.refusal) == kNoError;
    r.value = std::move(v.value.value);
    r.quality = DataAdapter::quality(reading.quality).name;
    time = reading.time;
  } else if (e.config) {
    Made made = ToMatlab::from(std::vector<Tango::AttributeInfo>{*e.config});
    if (!made.array) return frame.out_of_memory(made.creation) == kNoError;
    r.config = std::move(made.array);
    r.configured = true;
  } else if (s.type() == Tango::DATA_READY_EVENT) {
    r.value.reset(Arrays::real(static_cast<double>(e.counter)));
  }
  r.time = DataAdapter::time(time, times);
  return true;
}

// The events taken from `s` of device `desc` as a 1-by-n struct, then how many were lost.
int give_events(HandlerFrame& frame, DeviceDesc* desc, Subscription& s, Times times) {
  size_t lost = 0;
  std::deque<Subscription::Event> events = s.take(lost);
  const int index = desc->attr_exists(s.attribute());
  std::vector<records::Event> list(events.size());
  for (size_t i = 0; i < events.size(); ++i)
    if (!gather(frame, desc, index, s, events[i], times, list[i])) return kError;
  if (frame.give_made(EngineRecords::from(list)) != kNoError) return kError;
  return frame.wants(1) ? frame.done(ArrayPtr(Arrays::real(static_cast<double>(lost))), 1) : kNoError;
}

}  // namespace

int Engine::subscribe() {
  HandlerFrame frame("subscribe_event");
  std::string attribute;
  const Kind* kind = nullptr;
  int queue = kDefaultQueue;
  DeviceDesc* desc = frame.open_after(
      [&] {
        return frame.read_string(2, attribute) && read_kind(frame, 3, kind) &&
               (MexArgs::current().nrhs() < 5 || read_count(frame, 4, queue, "a queue's size"));
      },
      [&] { return "failed to subscribe to " + attribute + " on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  auto s = std::make_unique<Subscription>(attribute, kind->word, kind->type, static_cast<size_t>(queue));
  // A subscription the device refuses (no polling, no change criteria) leaves nothing behind.
  if (!frame.call([&] { s->tango_id = desc->proxy()->subscribe_event(attribute, kind->type, s.get(), false); }))
    return kError;
  const int id = DevRepository::instance()->next_subscription();
  desc->subscriptions()[id] = std::move(s);
  return frame.done(ArrayPtr(Arrays::real(id)));
}

int Engine::events() {
  HandlerFrame frame("get_events");
  DeviceDesc* desc = nullptr;
  Times times = Times::kDateNumber;
  Subscription* s = find(frame, &desc);
  if (s == nullptr || !read_times(frame, 2, times)) return kError;
  return give_events(frame, desc, *s, times);
}

int Engine::wait_events() {
  HandlerFrame frame("wait_events");
  DeviceDesc* desc = nullptr;
  Times times = Times::kDateNumber;
  Subscription* s = find(frame, &desc);
  if (s == nullptr) return kError;
  const mxArray* seconds = frame.read_array(2, mxDOUBLE_CLASS, 1, 1);
  if (seconds == nullptr || !read_times(frame, 3, times)) return kError;
  const double wait = *mxGetPr(seconds);
  if (!(wait >= 0) || mxIsComplex(seconds) || mxIsSparse(seconds))
    return frame.fail("invalid argin specified", "the time to wait is a number of seconds, 0 or more");
  // Ctrl-C is looked for every 50 ms: a wait that is interrupted ends at once, with what is there.
  const auto timeout = std::chrono::milliseconds(std::isinf(wait) ? 0x7fffffff : static_cast<long long>(wait * 1000));
  s->wait(timeout, std::chrono::milliseconds(50), [] { return platform::interrupted(); });
  return give_events(frame, desc, *s, times);
}

int Engine::unsubscribe() {
  HandlerFrame frame("unsubscribe_event");
  DeviceDesc* desc = nullptr;
  Subscription* s = find(frame, &desc);
  if (s == nullptr) return kError;
  for (auto& entry : desc->subscriptions())
    if (entry.second.get() == s) return desc->unsubscribe(entry.first) ? kNoError : kError;
  return kError;
}

int Engine::subscriptions() {
  HandlerFrame frame("subscriptions");
  const char* const fields[] = {"id", "device", "name", "kind", "queue"};
  size_t n = 0;
  for (const auto& entry : DevRepository::instance()->devices())
    if (entry.second) n += entry.second->subscriptions().size();
  StructBuilder out(n, fields);
  if (!out) return frame.out_of_memory("mxCreateStructArray");
  size_t i = 0;
  for (const auto& entry : DevRepository::instance()->devices()) {
    if (!entry.second) continue;
    for (const auto& sub : entry.second->subscriptions()) {
      const bool made = out.set(i, 0, Arrays::real(sub.first), "mxCreateDoubleMatrix") &&
                        out.set(i, 1, Arrays::text(entry.second->name()), "mxCreateString") &&
                        out.set(i, 2, Arrays::text(sub.second->attribute()), "mxCreateString") &&
                        out.set(i, 3, Arrays::text(sub.second->kind()), "mxCreateString") &&
                        out.set(i, 4, Arrays::real(static_cast<double>(sub.second->capacity())),
                                "mxCreateDoubleMatrix");
      if (!made) return frame.out_of_memory(out.failed_creation());
      ++i;
    }
  }
  return frame.done(out.release());
}
