// The history of a polled command without the library's crash (see below), for tag 24 and the
// engine's history items.
#ifndef VELMORA_OPERATIONS_COMMANDHISTORY_H
#define VELMORA_OPERATIONS_COMMANDHISTORY_H

#include <tango.h>

#include <memory>
#include <string>
#include <vector>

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
        Tango::DeviceDataHistory& entry = (*entries)[static_cast<size_t>(i)];
        entry.failed(true);
        entry.errors(errors);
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

#endif
