// The polling history a device server keeps for a polled command (tag 24) or attribute (tag 26): one
// struct per entry with its time, value, failure flag and the device's errors.
#include <memory>
#include <vector>

#include "conversion/DataAdapter.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"
#include "platform/StructBuilder.h"

namespace {

const char* const lk_command_history_fields[] = {"time", "value", "failed", "errors"};
const char* const lk_attribute_history_fields[] = {"value", "failed", "errors"};
const char* const lk_reading_fields[] = {"name", "quality", "quality_str", "dim_x", "dim_y", "time", "value"};

// Field values of history structs are not checked: a lost one leaves its field empty.
mxArray* logical(bool truth) { return ToMatlab::from(truth).array.release(); }

// `failed` and `errors` of element i from a history entry; false (out of memory recorded) when the
// error list's struct cannot be made. An entry that did not fail has no error list to ask for.
template <class Entry>
bool set_outcome(HandlerFrame& frame, StructBuilder& s, size_t i, int failed_field, Entry& entry) {
  const bool failed = entry.has_failed();
  s.set_unchecked(i, failed_field, logical(failed));
  if (!failed) return true;  // `errors` stays empty
  Made list = ToMatlab::from(entry.get_err_stack());
  if (!list.array) {
    frame.out_of_memory(list.creation);
    return false;
  }
  s.set_unchecked(i, failed_field + 1, list.array.release());
  return true;
}

}  // namespace

int Velmora::command_history() {
  HandlerFrame frame("command_history");
  std::string command;
  int depth = 0;
  DeviceDesc* desc = frame.open_named(command, &depth);
  if (desc == nullptr) return kError;
  const std::string& device = frame.device_name();
  const int index = desc->cmd_exists(command);
  if (index < 0) return frame.fail("command not found", command + " is not a valid " + device + " command");

  std::unique_ptr<std::vector<Tango::DeviceDataHistory>> history;
  if (!frame.call([&] { history.reset(desc->proxy()->command_history(command, depth)); })) return frame.fail();
  if (!history) return frame.fail("internal error", "command_history failed");

  StructBuilder s(history->size(), lk_command_history_fields);
  if (!s) return frame.out_of_memory("mxCreateStructArray");
  for (size_t i = 0; i < history->size(); ++i) {
    Tango::DeviceDataHistory& entry = (*history)[i];
    s.set_unchecked(i, 0, new_double(DataAdapter::date_number(entry.get_date())));
    // An entry that failed holds the device's errors and no value: there is nothing to convert.
    if (!entry.has_failed()) {
      mxArray* value = nullptr;
      if (DataAdapter::instance()->decode_argout(desc, index, entry, value) != kNoError) return frame.fail();
      s.set_unchecked(i, 1, value);  // none for a command that returns nothing
    }
    if (!set_outcome(frame, s, i, 2, entry)) return kError;
  }
  return frame.done(s.release());
}

int Velmora::attribute_history() {
  HandlerFrame frame("attribute_history");
  std::string attribute;
  int depth = 0;
  DeviceDesc* desc = frame.open_named(attribute, &depth);
  if (desc == nullptr) return kError;
  const std::string& device = frame.device_name();
  const int index = desc->attr_exists(attribute);
  if (index < 0) return frame.fail("API_AttrNotFound", attribute + " is not a valid " + device + " attribute");
  if (!desc->is_attr_readable(index))
    return frame.fail("failed to read attribute write only attribute",
                      "attribute " + attribute + " of " + device + " is not readable");

  std::unique_ptr<std::vector<Tango::DeviceAttributeHistory>> history;
  if (!frame.call([&] { history.reset(desc->proxy()->attribute_history(attribute, depth)); })) return frame.fail();
  if (!history) return frame.fail("internal error", "attribute_history failed");

  StructBuilder s(history->size(), lk_attribute_history_fields);
  if (!s) return frame.out_of_memory("mxCreateStructArray");
  for (size_t i = 0; i < history->size(); ++i) {
    Tango::DeviceAttributeHistory& entry = (*history)[i];
    StructBuilder reading(1, lk_reading_fields);
    if (!reading) return frame.out_of_memory("mxCreateStructArray");
    reading.set_unchecked(0, 0, mxCreateString(entry.name.c_str()));
    double quality = 0;
    const char* quality_str = nullptr;
    if (DataAdapter::quality(entry.quality, quality, quality_str)) {
      reading.set_unchecked(0, 1, new_double(quality));
      reading.set_unchecked(0, 2, mxCreateString(quality_str));
    }
    reading.set_unchecked(0, 3, new_double(entry.dim_x));
    reading.set_unchecked(0, 4, new_double(entry.dim_y));
    reading.set_unchecked(0, 5, new_double(DataAdapter::date_number(entry.time)));
    // An entry that failed holds the device's errors and no value: there is nothing to convert.
    if (!entry.has_failed()) {
      mxArray* value = nullptr;
      if (DataAdapter::instance()->decode_attr(desc, index, entry, value) != kNoError) {
        frame.push("could not read attribute " + attribute + " on " + device, "failed to extract value from device answer");
        return frame.fail();
      }
      reading.set_unchecked(0, 6, value);
    }
    s.set_unchecked(i, 0, reading.release().release());
    if (!set_outcome(frame, s, i, 1, entry)) return kError;
  }
  return frame.done(s.release());
}
