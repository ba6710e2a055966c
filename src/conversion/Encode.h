// MATLAB values into the Tango library's containers, for a command argument or an attribute value to
// be written, by the Tango type the value is to have. Plain functions: they keep no state and write
// no error stack; what they refuse comes back as a refusal.
#ifndef VELMORA_CONVERSION_ENCODE_H
#define VELMORA_CONVERSION_ENCODE_H

#include <tango.h>

#include <string>

#include "call/Refusal.h"
#include "conversion/Converted.h"
#include "platform/mex_api.h"

class Encode {
 public:
  // `value` as a command argument of Tango type `type` into `argin`.
  static bool argin(long type, const mxArray* value, Tango::DeviceData& argin, Refusal& why);
  // `value` as the value to write to attribute `name`, of `layout`, into `attr` (scalars only), with
  // the time stamp of now.
  static bool attribute(const AttrLayout& layout, const std::string& name, const mxArray* value,
                        Tango::DeviceAttribute& attr, Refusal& why);

  Encode() = delete;
};

#endif
