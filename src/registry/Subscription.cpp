#include "registry/Subscription.h"

#include <utility>

void Subscription::keep(Event event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() >= capacity_) {
      queue_.pop_front();
      ++lost_;
    }
    queue_.push_back(std::move(event));
  }
  arrived_.notify_all();
}

namespace {

// What every kind of event has: the attribute's name, when it came, and whether it failed and why.
template <class Data>
Subscription::Event event_of(const Data* e) {
  Subscription::Event event;
  event.name = e->attr_name;
  event.reception = e->reception_date;
  event.failed = e->err;
  event.errors = e->errors;
  return event;
}

}  // namespace

void Subscription::push_event(Tango::EventData* e) {
  Event event = event_of(e);
  // The value is copied whole, not taken over: the library's sequences in it point into the
  // message the event came in, whose buffer the library reuses for the next ones once this returns
  // (a value moved out read as another event's bytes, some events in thirty under load).
  if (!e->err && e->attr_value != nullptr) {
    event.value = std::make_unique<Tango::DeviceAttribute>();
    event.value->deep_copy(*e->attr_value);
  }
  keep(std::move(event));
}

void Subscription::push_event(Tango::AttrConfEventData* e) {
  Event event = event_of(e);
  if (!e->err && e->attr_conf != nullptr) event.config = std::make_unique<Tango::AttributeInfoEx>(*e->attr_conf);
  keep(std::move(event));
}

void Subscription::push_event(Tango::DataReadyEventData* e) {
  Event event = event_of(e);
  event.counter = e->ctr;
  keep(std::move(event));
}

std::deque<Subscription::Event> Subscription::take(size_t& lost) {
  std::deque<Event> taken;
  std::lock_guard<std::mutex> lock(mutex_);
  taken.swap(queue_);
  lost = lost_;
  lost_ = 0;
  return taken;
}

bool Subscription::wait(std::chrono::milliseconds timeout, std::chrono::milliseconds slice,
                        const std::function<bool()>& interrupted) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  std::unique_lock<std::mutex> lock(mutex_);
  while (queue_.empty()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    arrived_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(slice, until - now));
    if (!queue_.empty()) break;
    lock.unlock();
    const bool stop = interrupted();
    lock.lock();
    if (stop) return !queue_.empty();
  }
  return true;
}
