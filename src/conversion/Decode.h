// Values the Tango library hands back into new MATLAB arrays, by the value's own type and format: a
// command result, an attribute's reading (read now, kept in a history, or carried by anything else
// that holds one). Plain functions: they keep no state and write no error stack.
#ifndef VELMORA_CONVERSION_DECODE_H
#define VELMORA_CONVERSION_DECODE_H

#include <tango.h>

#include "conversion/Converted.h"

class Decode {
 public:
  // A command result, by its own type; an empty one (DevVoid) gives no value.
  static Converted result(Tango::DeviceData& result);
  // The same, read as Tango type `type` (what the library refuses to extract as that type is the
  // refusal).
  static Converted result(Tango::DeviceData& result, long type);

  // An attribute's value of `layout`: an image has dim_y rows of dim_x values, as the device lays it
  // out; a scalar with its set value is a 1-by-2 row. A reading of quality INVALID that carries no
  // data gives no value.
  static Converted attribute(Tango::DeviceAttribute& reading, const AttrLayout& layout);
  // The same, laid out as the reading says (`format` where it does not know its own).
  static Converted attribute(Tango::DeviceAttribute& reading, int format = Tango::SCALAR);

  // The read value and the set value of a reading, each on its own: a scalar's read value 1-by-1, its
  // set value likewise; the set value none for an attribute without one. A write-only attribute's
  // reading holds only its set value, which is then both. The refusal, if any, is the value's.
  struct Values {
    Converted value;
    ArrayPtr set;
  };
  static Values values(Tango::DeviceAttribute& reading, const AttrLayout& layout);

  Decode() = delete;
};

#endif
