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

// The history of a polled command, entry by entry as DeviceProxy::command_history gives it, without
// its crash. A device of IDL 4 or later answers with one record for the whole history: the dates,
// the error lists (each with the entries it stands for), and the values of the runs that succeeded,
// all in one sequence inside an Any. cppTango 9.3.4's conversion of that record extracts the sequence
// by the command's type and never looks whether the Any holds one; when no run in the reply
// succeeded it holds none, and the conversion reads through a pointer that was never set (SIGSEGV,
// PyTango's client dies the same way). So the record is asked for here: one that carries values goes
// to the library's own conversion, which is sound then; one without any needs no value split, and its
// entries are made here from the dates and the error lists.
class CommandHistory : public Tango::DeviceProxy {
 public:
  static std::vector<Tango::DeviceDataHistory>* of(Tango::DeviceProxy& proxy, std::string& command, int depth) {
    // Older devices answer per entry, a form the library converts soundly.
    if (proxy.get_idl_version() < 4) return proxy.command_history(command, depth);
    Tango::DevCmdHistory_4_var record = ask(proxy, command, depth);
    const CORBA::ULong n = record->dates.length();
    auto entries = std::make_unique<std::vector<Tango::DeviceDataHistory>>(n);
    CORBA::TypeCode_var type = record->value.type();
    if (type->kind() != CORBA::tk_null) {
      // A pointer to the protected conversion, taken through this class, applies to any proxy.
      (proxy.*&CommandHistory::from_hist4_2_DataHistory)(record, entries.get());
      return entries.release();
    }
    if (record->errors.length() != record->errors_array.length()) invalid_record();
    for (CORBA::ULong i = 0; i < n; ++i) (*entries)[i].set_date(record->dates[i]);
    // Error list k stands for nb_elt entries counted down from entry `start`.
    for (CORBA::ULong k = 0; k < record->errors.length(); ++k) {
      const Tango::EltInArray& span = record->errors_array[k];
      for (long j = 0; j < span.nb_elt; ++j) {
        const long i = static_cast<long>(span.start) - j;
        if (i < 0 || i >= static_cast<long>(n)) invalid_record();
        Tango::DevErrorList_var errors = new Tango::DevErrorList(record->errors[k]);
        (*entries)[i].failed(true);
        (*entries)[i].errors(errors);
      }
    }
    return entries.release();
  }

 private:
  CommandHistory() = delete;  // never made: it only lends its access to the library's conversion

  [[noreturn]] static void invalid_record() {
    Tango::Except::throw_exception(Tango::API_WrongHistoryDataBuffer, "Data buffer received from server is not valid !",
                                   "Velmora::command_history");
  }

  // The device's answer, through the proxy's own connection to it. When the device cannot be
  // reached (a server restarted elsewhere leaves the reference stale; one stopped lets the call time
  // out), a call of the library's own, a ping, reconnects or fails as the library's history would,
  // with its errors; then the record is asked for once more. Other CORBA failures are reported the
  // way the library reports them.
  static Tango::DevCmdHistory_4* ask(Tango::DeviceProxy& proxy, const std::string& command, int depth) {
    for (int attempt = 0;; ++attempt) {
      try {
        Tango::Device_4_var device = proxy.get_device_4();
        if (CORBA::is_nil(device)) throw CORBA::TRANSIENT();
        return device->command_inout_history_4(command.c_str(), depth);
      } catch (const CORBA::TRANSIENT& e) {
        if (attempt > 0) Tango::Except::throw_exception(e, "Velmora::command_history");
      } catch (const CORBA::OBJECT_NOT_EXIST& e) {
        if (attempt > 0) Tango::Except::throw_exception(e, "Velmora::command_history");
      } catch (const CORBA::SystemException& e) {
        Tango::Except::throw_exception(e, "Velmora::command_history");
      }
      proxy.ping();
    }
  }
};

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
  if (!frame.call([&] { history.reset(CommandHistory::of(*desc->proxy(), command, depth)); })) return frame.fail();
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
