/*
 * Turns the device argument into plain device names in two steps, checking the texts first and
 * turning to the database only when a pattern is among them.
 */
#include "engine/Fanout.h"

#include <algorithm>

#include "engine/DatabaseCall.h"
#include "registry/DatabaseClient.h"

namespace Fanout {

bool read_device_list(HandlerFrame& frame, std::vector<std::string>& devices) {
  const mxArray* list = frame.read_row(1, mxCELL_CLASS, "invalid device list specified (wrong type or dims)");
  return list != nullptr && frame.read_texts(list, InputTexts::Cells::kNames, devices, [&](const std::string& d) {
    return frame.tango_name(d, DatabaseClient::is_pattern(d) ? "pattern" : "device name");
  });
}

bool expand_patterns(HandlerFrame& frame, std::vector<std::string>& devices) {
  const auto pattern = std::find_if(devices.begin(), devices.end(), DatabaseClient::is_pattern);
  return pattern == devices.end() || ask(frame, "get_device_exported", "devices " + *pattern,
                                         [&](Tango::Database&) { devices = DatabaseClient::expand(devices); });
}

}  // namespace Fanout
