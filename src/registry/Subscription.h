// One subscription to a device's events (the engine): the events the library delivers, kept in a
// bounded queue of ours until the host's thread takes them.
//
// The library delivers an event on a thread of its own. There nothing is done but what its own
// event queue would do (the event is kept, the oldest dropped when the queue is full), plus what its
// queue cannot: count what was dropped. No MATLAB array is made there, and no MATLAB function is
// called: the host's thread drains the queue and converts the events, as it would the library's.
#ifndef VELMORA_REGISTRY_SUBSCRIPTION_H
#define VELMORA_REGISTRY_SUBSCRIPTION_H

#include <tango.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class Subscription : public Tango::CallBack {
 public:
  // What one event carried: a value (change, periodic, archive, user), a configuration, or a
  // data-ready counter; or, when it failed, the errors (a server gone, say).
  struct Event {
    std::string name;
    Tango::TimeVal reception{};
    bool failed = false;
    Tango::DevErrorList errors;
    std::unique_ptr<Tango::DeviceAttribute> value;
    std::unique_ptr<Tango::AttributeInfoEx> config;
    long counter = 0;
  };

  Subscription(std::string attribute, std::string kind, Tango::EventType type, size_t capacity)
      : attribute_(std::move(attribute)), kind_(std::move(kind)), type_(type), capacity_(capacity) {}
  ~Subscription() override = default;

  // The library's thread.
  void push_event(Tango::EventData* e) override;
  void push_event(Tango::AttrConfEventData* e) override;
  void push_event(Tango::DataReadyEventData* e) override;

  // The host's thread: every event kept, oldest first, and how many were dropped since the last take.
  std::deque<Event> take(size_t& lost);
  // Until an event is kept or `timeout` has passed; `interrupted()` is asked every `slice`, and a
  // true answer ends the wait at once. True when an event is there.
  bool wait(std::chrono::milliseconds timeout, std::chrono::milliseconds slice,
            const std::function<bool()>& interrupted);

  const std::string& attribute() const { return attribute_; }
  const std::string& kind() const { return kind_; }
  Tango::EventType type() const { return type_; }
  size_t capacity() const { return capacity_; }
  int tango_id = -1;  // the library's own number for it, set once subscribed

 private:
  void keep(Event event);

  const std::string attribute_;
  const std::string kind_;
  const Tango::EventType type_;
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Event> queue_;
  size_t lost_ = 0;
};

#endif
