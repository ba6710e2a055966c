#ifndef VELMORA_CONVERSION_DATAADAPTER_H
#define VELMORA_CONVERSION_DATAADAPTER_H

#include <tango.h>

#include "call/Status.h"
#include "platform/mex_api.h"
#include "registry/DevRepository.h"

// Conversion between MATLAB arrays and the Tango library's value containers, driven by the type
// codes cached in the device descriptor: each of the four is a thin layer over Encode and Decode,
// which convert by a value's own type, and records what they refuse as a new error stack. The
// handlers call Encode and Decode themselves.
class DataAdapter {
 public:
  static int init();
  static void cleanup();
  static DataAdapter* instance() { return instance_; }

  // A MATLAB value into the argument of command `cmd_index` of `device`.
  int encode_argin(DeviceDesc* device, int cmd_index, const mxArray* value, Tango::DeviceData& argin);
  // The result of command `cmd_index` into a new array (null for DevVoid); the caller owns it. An
  // array result is read out of `argout`, which is then left empty so that the reply goes at once.
  int decode_argout(DeviceDesc* device, int cmd_index, Tango::DeviceData& argout, mxArray*& value);
  // A MATLAB value into `attr` for writing attribute `attr_index` (scalars only).
  int encode_attr(DeviceDesc* device, int attr_index, const mxArray* value, Tango::DeviceAttribute& attr);
  // A value read for attribute `attr_index` into a new array; the caller owns it. A reading of quality
  // INVALID that carries no value gives none (null) and succeeds.
  int decode_attr(DeviceDesc* device, int attr_index, Tango::DeviceAttribute& attr, mxArray*& value);

  // A reading's time and quality as every record of one shows them, the tag protocol's and the
  // engine's alike.
  //
  // How times are given: a date number (MATLAB's datenum, no time zone), or seconds since 1970 exact
  // to the device's microsecond (a date number resolves only some 10 us).
  enum class Times { kDateNumber, kPosix };
  static double time(const Tango::TimeVal& t, Times times);
  static double date_number(const Tango::TimeVal& t) { return time(t, Times::kDateNumber); }
  // The quality of a reading as MATLAB code sees it: 0 "VALID", -1 "INVALID", -2 "ALARM",
  // -3 "CHANGING", -4 "WARNING"; not known (0, "") for a code past them.
  struct Quality {
    double code = 0;
    const char* name = "";
    bool known = false;
  };
  static Quality quality(Tango::AttrQuality q);

  // What MATLAB value stands for a command argument / result of a Tango type ("1-by-n int32"), and
  // for an attribute value of a data format and type ("m-by-n double"); "not supported" where no
  // conversion exists. Shown to the user by the command and attribute queries.
  static const char* argin_shape(long type);
  static const char* result_shape(long type);
  static const char* attribute_shape(int format, long type);

  virtual ~DataAdapter() = default;

 private:
  DataAdapter() = default;
  DataAdapter(const DataAdapter&) = delete;
  DataAdapter& operator=(const DataAdapter&) = delete;

  static DataAdapter* instance_;
};

#endif
