// What the conversions hand back, and what they need to know about an attribute's value.
#ifndef VELMORA_CONVERSION_CONVERTED_H
#define VELMORA_CONVERSION_CONVERTED_H

#include <tango.h>

#include <string>
#include <vector>

#include "call/Refusal.h"
#include "platform/mex_owner.h"

// A new MATLAB value, or the refusal that says why there is none. A value may also be none without
// a refusal: a command that returns nothing, a reading of quality INVALID that carries no data.
struct Converted {
  ArrayPtr value;
  Refusal refusal;

  bool failed() const { return !refusal.empty(); }
  static Converted refused(Refusal why) { return Converted{ArrayPtr(), std::move(why)}; }
};

// How an attribute's value is laid out: its Tango type and data format, and whether a scalar carries
// its set value after its read value (a writable attribute's reading does).
struct AttrLayout {
  long type = 0;
  int format = Tango::SCALAR;
  bool with_set_value = false;
  // The labels of an enumeration's indices, where the attribute is one.
  const std::vector<std::string>* labels = nullptr;

  // The layout an attribute's configuration declares: what the lists cached at opening hold.
  static AttrLayout declared(long type, int format, int writable) {
    AttrLayout layout;
    layout.type = type;
    layout.format = format;
    layout.with_set_value = format == Tango::SCALAR &&
                            (writable == Tango::READ_WITH_WRITE || writable == Tango::READ_WRITE);
    return layout;
  }

  // The layout a reading says it has. A reading that does not know its format (a history entry, a
  // value made locally) takes `format`.
  static AttrLayout of(Tango::DeviceAttribute& reading, int format) {
    AttrLayout layout;
    layout.type = reading.get_type();
    const Tango::AttrDataFormat own = reading.get_data_format();
    layout.format = own == Tango::FMT_UNKNOWN ? format : static_cast<int>(own);
    layout.with_set_value = layout.format == Tango::SCALAR && reading.get_written_dim_x() > 0;
    return layout;
  }
};

#endif
