// Commands: run one with its argument (tag 4), describe all (tag 18) or one (tag 19).
#include "conversion/Decode.h"
#include "conversion/Encode.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

int Velmora::command_in_out() {
  HandlerFrame frame("command_in_out");
  std::string command;
  auto not_run = [&] { return "failed to execute " + command + " on " + frame.device_name(); };
  DeviceDesc* desc = frame.open_after([&] { return frame.read_string(2, command); }, not_run);
  if (desc == nullptr) return kError;

  // Types come from the list cached at opening; the device is not asked again.
  const int index = frame.cached_command(command);
  if (index < 0) return kError;
  const DeviceDesc::MinCmdInfo& info = desc->cmd(index);

  Tango::DeviceData argout;
  bool ran = false;
  if (info.in_type == Tango::DEV_VOID) {
    ran = frame.call_as("command_inout", [&] { argout = desc->proxy()->command_inout(command); });
  } else {
    const mxArray* value = frame.read_array(3, -1, -1, -1);
    if (value == nullptr) {
      frame.push(not_run(), "argin is missing");
      return kError;
    }
    Tango::DeviceData argin;
    Refusal why;
    if (!Encode::argin(info.in_type, value, argin, why)) return frame.refused(why);
    ran = frame.call_as("command_inout", [&] { argout = desc->proxy()->command_inout(command, argin); });
  }
  if (!ran) return kError;
  // The result by its own type: none for a command that returns nothing.
  return frame.hand_over(Decode::result(argout));
}

int Velmora::command_list_query() {
  HandlerFrame frame("command_list_query");
  DeviceDesc* desc = frame.open();
  if (desc == nullptr) return kError;
  std::unique_ptr<Tango::CommandInfoList> list;
  if (!frame.call([&] { list.reset(desc->proxy()->command_list_query()); })) return kError;
  if (!list) return frame.fail("internal error", "command_list_query failed");
  return frame.give(*list);
}

int Velmora::command_query() {
  HandlerFrame frame("command_query");
  std::string command;
  DeviceDesc* desc = frame.open_after([&] { return frame.read_string(2, command); });
  if (desc == nullptr) return kError;
  // Not checked against the cached list: the device itself says whether it knows the command.
  return frame.answer([&] { return desc->proxy()->command_query(command); });
}
