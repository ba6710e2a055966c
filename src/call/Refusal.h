// What went wrong in one step of a call: the entries it adds to the error stack, deepest cause first.
// The steps below the handler frame (argument checks, the registry, the conversions) hand one back
// instead of writing the stack themselves; the frame, the one writer for a handler, writes it. A
// refusal is made only when something failed: the paths that succeed build no message.
#ifndef VELMORA_CALL_REFUSAL_H
#define VELMORA_CALL_REFUSAL_H

#include <tango.h>

#include <string>
#include <utility>
#include <vector>

class Refusal {
 public:
  struct Entry {
    std::string reason;
    std::string desc;
    std::string origin;
    Tango::ErrSeverity severity;
  };

  Refusal() = default;
  Refusal(std::string reason, std::string desc, std::string origin) {
    then(std::move(reason), std::move(desc), std::move(origin));
  }
  // The library's entries, as it reported them.
  explicit Refusal(const Tango::DevErrorList& errors) {
    for (CORBA::ULong i = 0; i < errors.length(); ++i)
      entries_.push_back({errors[i].reason.in(), errors[i].desc.in(), errors[i].origin.in(), errors[i].severity});
  }
  explicit Refusal(const Tango::DevFailed& e) : Refusal(e.errors) {}

  // One more entry, outside the ones there.
  Refusal& then(std::string reason, std::string desc, std::string origin, Tango::ErrSeverity severity = Tango::ERR) {
    entries_.push_back({std::move(reason), std::move(desc), std::move(origin), severity});
    return *this;
  }
  Refusal& then(const Refusal& outer) {
    entries_.insert(entries_.end(), outer.entries_.begin(), outer.entries_.end());
    return *this;
  }

  bool empty() const { return entries_.empty(); }
  explicit operator bool() const { return !entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

#endif
