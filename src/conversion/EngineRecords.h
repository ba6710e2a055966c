// The engine's records: what its handlers gather from the Tango library as plain C++, and the one
// function per record that makes the struct array the named functions give (EngineRecords.cpp names
// each record's fields, Records.h says how).
#ifndef VELMORA_CONVERSION_ENGINERECORDS_H
#define VELMORA_CONVERSION_ENGINERECORDS_H

#include <tango.h>

#include <string>
#include <string_view>
#include <vector>

#include "call/Refusal.h"
#include "conversion/ToMatlab.h"
#include "platform/mex_owner.h"

namespace records {

// The text of a failure as an item's or an event's `error` shows it: the identifier the same failure
// raises, without its "velmora:", then what says most about it.
std::string error_text(const Tango::DevErrorList& errors);
std::string error_text(const Refusal& why);

// An attribute read item by item (201, 202): its value, or why it has none.
struct Item {
  std::string device;
  std::string name;
  ArrayPtr value;  // none: a 0-by-0 double
  std::string quality;
  double time = 0;
  bool timed = false;  // without a time (an item that failed), a 0-by-0 double
  std::string error;   // '' for an item that was read

  void failed(const Refusal& why) { error = error_text(why); }
};

// An entry of a polled history (209, 210), shaped as the values read.
struct Entry {
  enum class Of { kCommand, kAttribute };  // an attribute's has a quality
  double time = 0;
  ArrayPtr value;
  std::string quality;
  std::string error;
};

// An event taken from a subscription (212, 213). The device, name and kind are the subscription's,
// which outlives the call.
struct Event {
  std::string_view device;
  std::string_view name;
  std::string_view kind;
  ArrayPtr value;
  std::string quality;
  double time = 0;
  std::string error;
  ArrayPtr config;  // a configuration event's, a 1-by-1 struct
  bool configured = false;
};

// A property of the database's (235, 238): its name and its values, in order.
struct Property {
  std::string name;
  std::vector<std::string> values;
};

}  // namespace records

class EngineRecords {
 public:
  // m-by-n struct of items: device, name, value, quality, time, error (item i counts down the
  // columns). The values are moved into it.
  static Made from(std::vector<records::Item>& items, size_t m, size_t n);
  // 1-by-n struct of history entries: time, value, quality (an attribute's only), error.
  static Made from(std::vector<records::Entry>& entries, records::Entry::Of of);
  // 1-by-n struct of events: device, name, kind, value, quality, time, error, config.
  static Made from(std::vector<records::Event>& events);
  // 1-by-n struct of properties: name, value (a 1-by-k cell of texts, 1-by-0 for none).
  static Made from(std::vector<records::Property>& properties);

  EngineRecords() = delete;
};

#endif
