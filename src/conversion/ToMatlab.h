// One function per record the Tango library answers with: the MATLAB value a handler hands back for
// it. The handler frame picks the overload by the type its Tango call returns.
#ifndef VELMORA_CONVERSION_TOMATLAB_H
#define VELMORA_CONVERSION_TOMATLAB_H

#include <tango.h>

#include <string>
#include <vector>

#include "platform/mex_owner.h"

// A new MATLAB value, or null with the name of the creation call that failed ("mxCreateString") for
// the out-of-memory entry. `creation` names the value's own creation call when the array is there.
struct Made {
  ArrayPtr array;
  const char* creation;
};

// One reading of an attribute as the reading structs show it: a read (tags 5 and 6) or an entry of
// its polled history (tag 26).
struct Reading {
  std::string name;
  Tango::AttrQuality quality = Tango::ATTR_VALID;
  int dim_x = 0;
  int dim_y = 0;
  Tango::TimeVal time{};
  ArrayPtr value;  // none for a reading without data

  // Everything of `a` but its value.
  static Reading of(const Tango::DeviceAttribute& a) {
    Reading r;
    r.name = a.name;
    r.quality = a.quality;
    r.dim_x = a.dim_x;
    r.dim_y = a.dim_y;
    r.time = a.time;
    return r;
  }
};

// Readings, and what their structs call the value's size: `m` and `n` after the value's rows and
// columns where they are read, `dim_x` and `dim_y` as the device counts them in a history.
struct Readings {
  enum class Sizes { kRowsColumns, kDimXY };
  std::vector<Reading> list;
  Sizes sizes = Sizes::kRowsColumns;
};

// A polled history: per entry when it was taken, its value (a command's result, or an attribute's
// reading struct; none for an entry that failed), whether it failed and with what errors.
struct History {
  struct Entry {
    Tango::TimeVal time{};
    ArrayPtr value;
    bool failed = false;
    const Tango::DevErrorList* errors = nullptr;  // the entry's own list, when it failed
  };
  enum class Of { kCommand, kAttribute };
  Of of = Of::kCommand;
  std::vector<Entry> entries;
};

// What DeviceProxy::polling_status answers: one text of lines per polled object.
struct PollingStatus {
  std::vector<std::string> texts;
};

class ToMatlab {
 public:
  // A char row.
  static Made from(const std::string& text);
  // A 1-by-k cell of char rows, in order.
  static Made from(const std::vector<std::string>& texts);
  // A 1-by-1 double.
  static Made from(int number);
  // A 1-by-1 logical.
  static Made from(bool truth);
  // 1-by-1 struct: class, server, host, version, doc_url, type.
  static Made from(const Tango::DeviceInfo& info);
  // 1-by-1 struct: value (the code), name ("UNKNOWN" past the table).
  static Made from(Tango::DevState state);
  // 1-by-1 struct: value (the code), name ("Device", "Cache", "Cache-Device", "Unknown").
  static Made from(Tango::DevSource source);
  // 1-by-n struct of command descriptions: cmd_name, cmd_tag, in_type, in_type_desc, out_type,
  // out_type_desc, disp_level, disp_level_str.
  static Made from(const std::vector<Tango::CommandInfo>& commands);
  static Made from(const Tango::CommandInfo& command);
  // 1-by-n struct of attribute configurations, 22 fields from name to disp_level.
  static Made from(const std::vector<Tango::AttributeInfo>& configs);
  // 1-by-n struct of polled objects, fields ob, pp, bd, le, lu, dt (lines 1 to 6 of the object's text,
  // "no data" past its end) and ex (line 7 and every line after it, "no error" without one).
  static Made from(const PollingStatus& status);
  // 1-by-n struct of readings: name, quality, quality_str, m, n (or dim_x, dim_y), time, value. The
  // values are moved into it. A quality past the known ones leaves quality and quality_str empty.
  static Made from(Readings& readings);
  // 1-by-n struct of history entries: time (commands only), value, failed, errors. The values are
  // moved into it.
  static Made from(History& history);
  // 1-by-m struct of errors: reason, desc, origin, severity, each checked.
  static Made from(const Tango::DevErrorList& errors);
  // 1-by-m struct of properties: name, value (a 1-by-k cell of texts; empty for a property without
  // values).
  static Made from(const Tango::DbData& properties);

  ToMatlab() = delete;
};

#endif
