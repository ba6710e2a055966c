// Attribute configurations as tags 16 and 218 send them: read from a struct array such as tag 15
// returns, every element checked before anything is sent, and sent through the extended record.
#ifndef VELMORA_OPERATIONS_CONFIGURATIONS_H
#define VELMORA_OPERATIONS_CONFIGURATIONS_H

#include <tango.h>

#include <functional>

#include "operations/HandlerFrame.h"

class Configurations {
 public:
  // The configurations at position 2 into `configs`, every element checked before anything is sent
  // (one refusal leaves the device untouched), then the device, opened on first use. Null once the
  // failure is written.
  static DeviceDesc* read(HandlerFrame& frame, Tango::AttributeInfoList& configs);

  // What becomes of a list the device refuses: given the configurations the device had before, as it
  // gave them, it may change the failure, which goes on.
  using Refused = std::function<void(Tango::AttributeInfoListEx& before, Tango::DevFailed& e)>;
  // `configs` sent to the device, each the device's own extended configuration with the caller's
  // texts and extensions in it.
  static void send(Tango::DeviceProxy& proxy, Tango::AttributeInfoList& configs, const Refused& refused);

  // Whether `a` and `b` hold the same of what a configuration sent can change.
  static bool same_sent(Tango::AttributeInfoEx& a, Tango::AttributeInfoEx& b);

  Configurations() = delete;
};

#endif
