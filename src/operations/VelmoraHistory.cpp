// The polling history a device server keeps for a polled command (tag 24) or attribute (tag 26): one
// struct per entry with its time, value, failure flag and the device's errors.
#include <memory>
#include <vector>

#include "conversion/DataAdapter.h"
#include "conversion/Decode.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

namespace {

const char* const lk_command_history_fields[] = {"time", "value", "failed", "errors"};
const char* const lk_attribute_history_fields[] = {"value", "failed", "errors"};

// `failed` and `errors` of element i from a history entry; false (out of memory written) when the
// error list's struct cannot be made. An entry that did not fail has no error list to ask for.
template <class Entry>
bool set_outcome(HandlerFrame& frame, StructBuilder& s, size_t i, Entry& entry) {
  const bool failed = entry.has_failed();
  Made flag = ToMatlab::from(failed);
  bool made = s.set(i, "failed", flag.array.release(), flag.creation);
  if (made && failed) {
    Made list = ToMatlab::from(entry.get_err_stack());
    made = s.set(i, "errors", list.array.release(), list.creation);
  }  // an entry that did not fail leaves `errors` empty
  if (!made) frame.out_of_memory(s.failed_creation());
  return made;
}

}  // namespace

int Velmora::command_history() {
  HandlerFrame frame("command_history");
  std::string command;
  int depth = 0;
  DeviceDesc* desc = frame.open_named(command, &depth);
  if (desc == nullptr || frame.cached_command(command) < 0) return kError;

  std::unique_ptr<std::vector<Tango::DeviceDataHistory>> history;
  if (!frame.call([&] { history.reset(desc->proxy()->command_history(command, depth)); })) return kError;
  if (!history) return frame.fail("internal error", "command_history failed");

  StructBuilder s(history->size(), lk_command_history_fields);
  if (!s) return frame.out_of_memory("mxCreateStructArray");
  for (size_t i = 0; i < history->size(); ++i) {
    Tango::DeviceDataHistory& entry = (*history)[i];
    if (!s.set(i, "time", Arrays::real(DataAdapter::date_number(entry.get_date())), "mxCreateDoubleMatrix"))
      return frame.out_of_memory(s.failed_creation());
    // An entry that failed holds the device's errors and no value: there is nothing to convert.
    if (!entry.has_failed()) {
      Converted value = Decode::result(entry);
      if (value.failed()) return frame.refused(value.refusal);
      if (value.value) s.set(i, "value", value.value.release(), "mxCreateNumericArray");  // none: returns nothing
    }
    if (!set_outcome(frame, s, i, entry)) return kError;
  }
  return frame.done(s.release());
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
  const int format = desc->attr_list()[index].data_format;

  std::unique_ptr<std::vector<Tango::DeviceAttributeHistory>> history;
  if (!frame.call([&] { history.reset(desc->proxy()->attribute_history(attribute, depth)); })) return kError;
  if (!history) return frame.fail("internal error", "attribute_history failed");

  StructBuilder s(history->size(), lk_attribute_history_fields);
  if (!s) return frame.out_of_memory("mxCreateStructArray");
  for (size_t i = 0; i < history->size(); ++i) {
    Tango::DeviceAttributeHistory& entry = (*history)[i];
    Readings reading;
    reading.sizes = Readings::Sizes::kDimXY;
    reading.list.push_back(Reading::of(entry));
    // An entry that failed holds the device's errors and no value: there is nothing to convert.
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
    if (!s.set(i, "value", made.array.release(), made.creation)) return frame.out_of_memory(s.failed_creation());
    if (!set_outcome(frame, s, i, entry)) return kError;
  }
  return frame.done(s.release());
}
