// Commands: run one with its argument (tag 4), describe all (tag 18) or one (tag 19).
#include "conversion/DataAdapter.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

// What MATLAB value stands for each Tango argument type, by type code; shown by the queries.
const char* const lk_matlab_type_name[] = {
    "-",
    "1-by-1 uint16",
    "1-by-1 int16",
    "1-by-1 int32",
    "1-by-1 single",
    "1-by-1 double",
    "1-by-1 uint16",
    "1-by-1 uint32",
    "1-by-n char",
    "1-by-n char",
    "1-by-n int16",
    "1-by-n int32",
    "1-by-n single",
    "1-by-n double",
    "1-by-n uint16",
    "1-by-n uint32",
    "1-by-n cell{1-by-n char}",
    "struct[lvalue: 1-by-n int32,  svalue: 1-by-n cell{1-by-n char}]",
    "struct[dvalue: 1-by-n double,  svalue: 1-by-n cell{1-by-n char}]",
    "1-by-n char",
    "not supported",
};
constexpr int kTypeNameCount = sizeof lk_matlab_type_name / sizeof lk_matlab_type_name[0];

// Codes past the table (64-bit integers and later types) have no MATLAB mapping here.
const char* type_name(long code) {
  return code >= 0 && code < kTypeNameCount ? lk_matlab_type_name[code] : "not supported";
}

const char* const lk_command_fields[] = {"cmd_name",     "cmd_tag",       "in_type",    "in_type_desc",
                                         "out_type",     "out_type_desc", "disp_level", "disp_level_str"};
constexpr int kCommandFieldCount = 8;

ArrayPtr new_command_structs(size_t n) {
  return ArrayPtr(new_structs(n, kCommandFieldCount, lk_command_fields));
}

void fill_command(mxArray* structs, size_t i, const Tango::CommandInfo& info) {
  const char* level = info.disp_level == Tango::OPERATOR ? "Operator"
                      : info.disp_level == Tango::EXPERT ? "Expert"
                                                         : "Unknown";
  mxArray* fields[kCommandFieldCount] = {
      mxCreateString(info.cmd_name.c_str()),     new_double(static_cast<double>(info.cmd_tag)),
      mxCreateString(type_name(info.in_type)),   mxCreateString(info.in_type_desc.c_str()),
      mxCreateString(type_name(info.out_type)),  mxCreateString(info.out_type_desc.c_str()),
      new_double(static_cast<double>(info.disp_level)), mxCreateString(level)};
  for (int f = 0; f < kCommandFieldCount; ++f) mxSetFieldByNumber(structs, i, f, fields[f]);
}

}  // namespace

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
  if (!frame.read_device()) return frame.fail();
  DeviceDesc* desc = frame.find_device("com. error");
  if (desc == nullptr) return frame.fail();

  std::unique_ptr<Tango::CommandInfoList> list;
  if (!frame.call([&] { list.reset(desc->proxy()->command_list_query()); })) return frame.fail();
  if (!list) return frame.fail("internal error", "command_list_query failed");

  ArrayPtr structs = new_command_structs(list->size());
  if (!structs) return frame.out_of_memory("mxCreateStructArray");
  for (size_t i = 0; i < list->size(); ++i) fill_command(structs.get(), i, (*list)[i]);
  return frame.done(std::move(structs));
}

int Velmora::command_query() {
  HandlerFrame frame("command_query");
  std::string command;
  if (!frame.read_device() || !frame.read_string(2, command)) return frame.fail();
  DeviceDesc* desc = frame.find_device("com. error");
  if (desc == nullptr) return frame.fail();

  // Not checked against the cached list: the device itself says whether it knows the command.
  Tango::CommandInfo info;
  if (!frame.call([&] { info = desc->proxy()->command_query(command); })) return frame.fail();

  ArrayPtr structs = new_command_structs(1);
  if (!structs) return frame.out_of_memory("mxCreateStructArray");
  fill_command(structs.get(), 0, info);
  return frame.done(std::move(structs));
}
