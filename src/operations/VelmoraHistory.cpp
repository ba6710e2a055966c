// The polling history a device server keeps for a polled command (tag 24) or attribute (tag 26): one
// struct per entry with its time, value, failure flag and the device's errors.
#include <memory>
#include <vector>

#include "conversion/Decode.h"
#include "operations/CommandHistory.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

// When an entry was taken and how it went. An entry that failed holds the device's errors and no
// value: there is nothing to convert, and its error list is asked for only then.
template <class Entry>
History::Entry outcome_of(Entry& entry, const Tango::TimeVal& time) {
  History::Entry e;
  e.time = time;
  e.failed = entry.has_failed();
  if (e.failed) e.errors = &entry.get_err_stack();
  return e;
}

}  // namespace

int Velmora::command_history() {
  HandlerFrame frame("command_history");
  std::string command;
  int depth = 0;
  DeviceDesc* desc = frame.open_named(command, &depth);
  if (desc == nullptr || frame.cached_command(command) < 0) return kError;

  std::unique_ptr<std::vector<Tango::DeviceDataHistory>> kept;
  if (!frame.call([&] { kept.reset(CommandHistory::of(*desc->proxy(), command, depth)); })) return kError;
  if (!kept) return frame.fail("internal error", "command_history failed");

  History history;
  history.of = History::Of::kCommand;
  for (Tango::DeviceDataHistory& entry : *kept) {
    history.entries.push_back(outcome_of(entry, entry.get_date()));
    if (entry.has_failed()) continue;
    Converted value = Decode::result(entry);  // none for a command that returns nothing
    if (value.failed()) return frame.refused(value.refusal);
    history.entries.back().value = std::move(value.value);
  }
  return frame.give(history);
}

int Velmora::attribute_history() {
  HandlerFrame frame("attribute_history");
  std::string attribute;
  int depth = 0;
  DeviceDesc* desc = frame.open_named(attribute, &depth);
  if (desc == nullptr) return kError;
  const int index = frame.cached_attribute(attribute, HandlerFrame::Use::kRead);
  if (index < 0) return kError;
  // History entries do not say their data format: it comes from the list cached at opening.
  const int format = desc->attr(index).data_format;

  std::unique_ptr<std::vector<Tango::DeviceAttributeHistory>> kept;
  if (!frame.call([&] { kept.reset(desc->proxy()->attribute_history(attribute, depth)); })) return kError;
  if (!kept) return frame.fail("internal error", "attribute_history failed");

  // Each entry's value is a reading struct of its own, as the device kept it.
  History history;
  history.of = History::Of::kAttribute;
  for (Tango::DeviceAttributeHistory& entry : *kept) {
    Readings reading;
    reading.sizes = Readings::Sizes::kDimXY;
    reading.list.push_back(Reading::of(entry));
    if (!entry.has_failed()) {
      Converted value = Decode::attribute(entry, format);
      if (value.failed())
        return frame.refused(value.refusal, [&] {
          return std::make_pair("could not read attribute " + attribute + " on " + frame.device_name(),
                                std::string("failed to extract value from device answer"));
        });
      reading.list.back().value = std::move(value.value);
    }
    Made made = ToMatlab::from(reading);
    if (!made.array) return frame.out_of_memory(made.creation);
    history.entries.push_back(outcome_of(entry, entry.time));
    history.entries.back().value = std::move(made.array);
  }
  return frame.give(history);
}
