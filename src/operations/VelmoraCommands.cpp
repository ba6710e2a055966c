// Commands: run one with its argument (tag 4), describe all (tag 18) or one (tag 19).
#include "conversion/DataAdapter.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

int Velmora::command_in_out() {
  HandlerFrame frame("command_in_out");
  std::string command;
  if (!frame.read_device() || !frame.read_string(2, command)) return frame.fail();
  const std::string& device = frame.device_name();
  auto not_run = [&] { return "failed to execute " + command + " on " + device; };
  DeviceDesc* desc = frame.find_device(not_run);
  if (desc == nullptr) return frame.fail();

  // Types come from the list cached at opening; the device is not asked again.
  const int index = desc->cmd_exists(command);
  if (index < 0) return frame.fail("command not found", command + " is not a valid " + device + " command");
  const DeviceDesc::MinCmdInfo& info = desc->cmd_list()[index];

  Tango::DeviceData argout;
  bool ran = false;
  if (info.in_type == Tango::DEV_VOID) {
    ran = frame.call_as("command_inout", [&] { argout = desc->proxy()->command_inout(command); });
  } else {
    const mxArray* value = frame.read_array(3, -1, -1, -1);
    if (value == nullptr) {
      frame.push(not_run(), "argin is missing");
      return frame.fail();
    }
    Tango::DeviceData argin;
    if (DataAdapter::instance()->encode_argin(desc, index, value, argin) != kNoError) return frame.fail();
    ran = frame.call_as("command_inout", [&] { argout = desc->proxy()->command_inout(command, argin); });
  }
  if (!ran) return frame.fail();
  if (info.out_type == Tango::DEV_VOID) return kNoError;

  mxArray* result = nullptr;
  if (DataAdapter::instance()->decode_argout(desc, index, argout, result) != kNoError) return frame.fail();
  return frame.done(ArrayPtr(result));
}

int Velmora::command_list_query() {
  HandlerFrame frame("command_list_query");
  DeviceDesc* desc = frame.open();
  if (desc == nullptr) return kError;
  std::unique_ptr<Tango::CommandInfoList> list;
  if (!frame.call([&] { list.reset(desc->proxy()->command_list_query()); })) return frame.fail();
  if (!list) return frame.fail("internal error", "command_list_query failed");
  return frame.give(*list);
}

int Velmora::command_query() {
  HandlerFrame frame("command_query");
  std::string command;
  if (!frame.read_device() || !frame.read_string(2, command)) return frame.fail();
  DeviceDesc* desc = frame.find_device("com. error");
  if (desc == nullptr) return frame.fail();
  // Not checked against the cached list: the device itself says whether it knows the command.
  return frame.answer([&] { return desc->proxy()->command_query(command); });
}
