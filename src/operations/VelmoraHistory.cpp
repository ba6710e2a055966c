// The polling history a device server keeps for a polled command (tag 24) or attribute (tag 26): one
// struct per entry with its time, value, failure flag and the device's errors.
#include <memory>
#include <vector>

#include "conversion/Decode.h"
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
