#include "conversion/ToMatlab.h"

#include "conversion/DataAdapter.h"
#include "conversion/Records.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

namespace {

using records::Field;
using records::made;

Made made(ArrayPtr array, const char* creation) { return Made{std::move(array), creation}; }

// A 1-by-n cell of char rows, `text(i)` in cell i; null when a text or the cell cannot be made (an
// empty cell in place of a lost text would pass for what the device said).
template <class Text>
Made text_cells(size_t n, Text&& text_at) {
  CellBuilder cells(1, n);
  if (!cells) return Made{ArrayPtr(), "mxCreateCellArray"};
  for (size_t i = 0; i < n; ++i)
    if (!cells.set_text(i, text_at(i))) return Made{ArrayPtr(), "mxCreateString"};
  ArrayPtr a = cells.release();
  return Made{std::move(a), "mxCreateCellArray"};
}

mxArray* text(const std::string& s) { return Arrays::text(s); }
mxArray* text(const char* s) { return Arrays::text(s); }

// A char row even when empty: a text made of "" is 0-by-0, which tag 16 refuses as a text field, so
// a configuration read with empty texts could not be sent back as it came.
mxArray* row(const std::string& s) { return Arrays::text_row(s); }
mxArray* number(double v) { return Arrays::real(v); }

// The text of `code` in a table indexed by code, or `other` past it.
template <size_t N>
const char* name_of(long code, const char* const (&names)[N], const char* other) {
  return code >= 0 && static_cast<size_t>(code) < N ? names[code] : other;
}

// ---- device information -----------------------------------------------------------------------------

const char* const lk_info_fields[] = {"class", "server", "host", "version", "doc_url", "type"};
const char* const lk_value_name_fields[] = {"value", "name"};

// Tango::DevStateName without its last entry: the name of 13 and of every code past it is UNKNOWN.
const char* const lk_state_names[] = {"ON",      "OFF",   "CLOSE", "OPEN",    "INSERT", "EXTRACT", "MOVING",
                                      "STANDBY", "FAULT", "INIT",  "RUNNING", "ALARM",  "DISABLE"};
const char* const lk_source_names[] = {"Device", "Cache", "Cache-Device"};

// ---- command descriptions ---------------------------------------------------------------------------

const char* const lk_command_fields[] = {"cmd_name", "cmd_tag",       "in_type",    "in_type_desc",
                                         "out_type", "out_type_desc", "disp_level", "disp_level_str"};
const char* const lk_disp_level_names[] = {"Operator", "Expert"};

// Only the struct array is checked: a value that could not be made leaves its field empty.
Made command_structs(const Tango::CommandInfo* commands, size_t n) {
  StructBuilder s(n, lk_command_fields);
  if (!s) return made(s);
  for (size_t i = 0; i < n; ++i) {
    const Tango::CommandInfo& c = commands[i];
    s.fields(i) << text(c.cmd_name) << number(static_cast<double>(c.cmd_tag))
                << text(DataAdapter::argin_shape(c.in_type)) << text(c.in_type_desc)
                << text(DataAdapter::result_shape(c.out_type)) << text(c.out_type_desc)
                << number(static_cast<double>(c.disp_level))
                << text(name_of(c.disp_level, lk_disp_level_names, "Unknown"));
  }
  return made(s);
}

// ---- attribute configuration ------------------------------------------------------------------------

const char* const lk_attr_config_fields[] = {
    "name",       "writable",      "writable_str",  "data_format",  "data_format_str",
    "data_type",  "data_type_str", "max_m",         "max_n",        "description",
    "label",      "unit",          "standard_unit", "display_unit", "format",
    "min_value",  "max_value",     "min_alarm",     "max_alarm",    "writable_attr_name",
    "extensions", "disp_level"};
enum AttrConfigField { kExtensions = 20, kDispLevel = 21 };

const char* const lk_writable_names[] = {"RO", "RWW", "WO", "RW"};
const char* const lk_format_names[] = {"Scalar", "Spectrum", "Image"};

// Maximum rows and columns by data format. For an image the first is the maximum in x: the reverse of
// an image value's shape (dim_y rows by dim_x columns), as MATLAB code reading these expects.
std::pair<double, double> max_size(const Tango::AttributeInfo& c) {
  switch (c.data_format) {
    case Tango::SCALAR: return {1, 1};
    case Tango::SPECTRUM: return {1, c.max_dim_x};
    case Tango::IMAGE: return {c.max_dim_x, c.max_dim_y};
    default: return {0, 0};
  }
}

// ---- readings ---------------------------------------------------------------------------------------

// A quality past the known ones leaves both its fields empty.
bool quality_code(StructBuilder& s, size_t i, int field, Reading& r, const Reading*) {
  const DataAdapter::Quality q = DataAdapter::quality(r.quality);
  return !q.known || s.set_real(i, field, q.code);
}
bool quality_text(StructBuilder& s, size_t i, int field, Reading& r, const Reading*) {
  const DataAdapter::Quality q = DataAdapter::quality(r.quality);
  return !q.known || s.set_text(i, field, q.name);
}
template <class R>
bool date_number(StructBuilder& s, size_t i, int field, R& r, const R*) {
  return s.set_real(i, field, DataAdapter::date_number(r.time));
}

// A reading read says its size as rows (m = dim_y) then columns (n = dim_x); a history entry as the
// device counts, x then y.
const Field<Reading> lk_read[] = {{"name", records::text<&Reading::name>},
                                  {"quality", quality_code},
                                  {"quality_str", quality_text},
                                  {"m", records::real<&Reading::dim_y>},
                                  {"n", records::real<&Reading::dim_x>},
                                  {"time", date_number<Reading>},
                                  {"value", records::value_if_any<&Reading::value>}};
const Field<Reading> lk_history_reading[] = {{"name", records::text<&Reading::name>},
                                             {"quality", quality_code},
                                             {"quality_str", quality_text},
                                             {"dim_x", records::real<&Reading::dim_x>},
                                             {"dim_y", records::real<&Reading::dim_y>},
                                             {"time", date_number<Reading>},
                                             {"value", records::value_if_any<&Reading::value>}};

// ---- histories ---------------------------------------------------------------------------------------

using HistoryEntry = History::Entry;

bool entry_failed(StructBuilder& s, size_t i, int field, HistoryEntry& e, const HistoryEntry*) {
  Made flag = ToMatlab::from(e.failed);
  return s.set(i, field, flag.array.release(), flag.creation);
}
// An entry that did not fail leaves `errors` empty.
bool entry_errors(StructBuilder& s, size_t i, int field, HistoryEntry& e, const HistoryEntry*) {
  if (e.errors == nullptr) return true;
  Made list = ToMatlab::from(*e.errors);
  return s.set(i, field, list.array.release(), list.creation);
}

// An attribute's history has no time of its own: each entry's value is a reading, which has one.
const Field<HistoryEntry> lk_command_history[] = {{"time", date_number<HistoryEntry>},
                                                  {"value", records::value_if_any<&HistoryEntry::value>},
                                                  {"failed", entry_failed},
                                                  {"errors", entry_errors}};
const Field<HistoryEntry> lk_attribute_history[] = {
    {"value", records::value_if_any<&HistoryEntry::value>}, {"failed", entry_failed}, {"errors", entry_errors}};

// ---- polling status and error lists -----------------------------------------------------------------

const char* const lk_polling_fields[] = {"ob", "pp", "bd", "le", "lu", "dt", "ex"};
const char* const lk_error_fields[] = {"reason", "desc", "origin", "severity"};
const char* const lk_property_fields[] = {"name", "value"};

// The lines of `text`: a final line feed gives one more, empty, line; "" is one empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

Made ToMatlab::from(const std::string& s) { return made(ArrayPtr(text(s)), "mxCreateString"); }

Made ToMatlab::from(const std::vector<std::string>& texts) {
  return text_cells(texts.size(), [&](size_t i) -> const std::string& { return texts[i]; });
}

Made ToMatlab::from(int n) { return made(ArrayPtr(number(n)), "mxCreateDoubleMatrix"); }

Made ToMatlab::from(bool truth) {
  ArrayPtr value(number(truth ? 1.0 : 0.0));
  if (!value) return made(std::move(value), "mxCreateDoubleMatrix");
  // A new logical array of the same content; the double is destroyed only once it exists.
  ArrayPtr logical(platform::make_logical(value.get()));
  if (logical) value.release();
  return made(std::move(logical), "mxCreateLogicalMatrix");
}

Made ToMatlab::from(const Tango::DeviceInfo& info) {
  StructBuilder s(1, lk_info_fields);
  if (!s) return made(s);
  // The library's dev_type is a text ("Uninitialised" on most servers), so it stays one.
  s.fields(0) << text(info.dev_class) << text(info.server_id) << text(info.server_host)
              << number(static_cast<double>(info.server_version)) << text(info.doc_url) << text(info.dev_type);
  return made(s);
}

Made ToMatlab::from(Tango::DevState state) {
  StructBuilder s(1, lk_value_name_fields);
  if (!s) return made(s);
  const unsigned code = static_cast<unsigned>(state);
  s.fields(0) << number(code) << text(name_of(code, lk_state_names, "UNKNOWN"));
  return made(s);
}

Made ToMatlab::from(Tango::DevSource source) {
  StructBuilder s(1, lk_value_name_fields);
  if (!s) return made(s);
  // Both values are checked: a source without its number or name would read as a different one.
  if (s.set(0, 0, number(source), "mxCreateDoubleMatrix"))
    s.set(0, 1, text(name_of(source, lk_source_names, "Unknown")), "mxCreateString");
  return made(s);
}

Made ToMatlab::from(const std::vector<Tango::CommandInfo>& commands) {
  return command_structs(commands.data(), commands.size());
}

Made ToMatlab::from(const Tango::CommandInfo& command) { return command_structs(&command, 1); }

Made ToMatlab::from(const std::vector<Tango::AttributeInfo>& configs) {
  StructBuilder s(configs.size(), lk_attr_config_fields);
  if (!s) return made(s);
  for (size_t i = 0; i < configs.size(); ++i) {
    const Tango::AttributeInfo& c = configs[i];
    const std::pair<double, double> max = max_size(c);
    s.fields(i) << row(c.name) << number(static_cast<unsigned>(c.writable))
                << text(name_of(c.writable, lk_writable_names, "Unknown"))
                << number(static_cast<unsigned>(c.data_format))
                << text(name_of(c.data_format, lk_format_names, "Unknown")) << number(c.data_type)
                << text(DataAdapter::attribute_shape(c.data_format, c.data_type)) << number(max.first)
                << number(max.second) << row(c.description) << row(c.label) << row(c.unit) << row(c.standard_unit)
                << row(c.display_unit) << row(c.format) << row(c.min_value) << row(c.max_value) << row(c.min_alarm)
                << row(c.max_alarm) << row(c.writable_attr_name);
    s.set(i, kDispLevel, number(static_cast<unsigned>(c.disp_level)), nullptr);
    // No extensions: the field stays empty.
    const size_t k = c.extensions.size();
    if (k == 0) continue;
    Made cells = text_cells(k, [&](size_t j) -> const std::string& { return c.extensions[j]; });
    if (!cells.array) return made(ArrayPtr(), cells.creation);
    s.set(i, kExtensions, cells.array.release(), "mxCreateCellArray");
  }
  return made(s);
}

Made ToMatlab::from(const PollingStatus& status) {
  StructBuilder s(status.texts.size(), lk_polling_fields);
  if (!s) return made(s);
  constexpr size_t kLines = 6;  // ob .. dt; ex takes the rest
  for (size_t i = 0; i < status.texts.size(); ++i) {
    const std::vector<std::string> lines = lines_of(status.texts[i]);
    for (size_t f = 0; f < kLines; ++f)
      s.set(i, static_cast<int>(f), text(f < lines.size() ? lines[f].c_str() : "no data"), nullptr);
    // A read that failed is told on lines 7 to 10 (headline, reason, description, origin): all of it
    // stays, so that the failure's reason is not lost.
    std::string rest = "no error";
    if (lines.size() > kLines) {
      rest = lines[kLines];
      for (size_t l = kLines + 1; l < lines.size(); ++l) rest += "\n" + lines[l];
    }
    s.set(i, kLines, text(rest), nullptr);
  }
  return made(s);
}

Made ToMatlab::from(Readings& readings) {
  const size_t n = readings.list.size();
  return readings.sizes == Readings::Sizes::kRowsColumns ? records::records(readings.list, 1, n, lk_read)
                                                         : records::records(readings.list, 1, n, lk_history_reading);
}

Made ToMatlab::from(History& history) {
  const size_t n = history.entries.size();
  return history.of == History::Of::kCommand ? records::records(history.entries, 1, n, lk_command_history)
                                             : records::records(history.entries, 1, n, lk_attribute_history);
}

Made ToMatlab::from(const Tango::DevErrorList& errors) {
  StructBuilder s(errors.length(), lk_error_fields);
  if (!s) return made(s);
  // Every text is checked: an entry without its reason would hide why the device failed.
  for (CORBA::ULong i = 0; i < errors.length(); ++i) {
    const Tango::DevError& e = errors[i];
    const bool complete = s.set(i, 0, text(e.reason.in()), "mxCreateString") &&
                          s.set(i, 1, text(e.desc.in()), "mxCreateString") &&
                          s.set(i, 2, text(e.origin.in()), "mxCreateString") &&
                          s.set(i, 3, number(static_cast<double>(e.severity)), "mxCreateDoubleMatrix");
    if (!complete) break;
  }
  return made(s);
}

Made ToMatlab::from(const Tango::DbData& properties) {
  StructBuilder s(properties.size(), lk_property_fields);
  if (!s) return made(s);
  for (size_t i = 0; i < properties.size(); ++i) {
    const Tango::DbDatum& p = properties[i];
    s.set(i, 0, text(p.name), nullptr);
    const size_t k = p.value_string.size();
    if (k == 0) continue;  // no values: the field stays empty, not a 1-by-0 cell
    Made cells = text_cells(k, [&](size_t v) -> const std::string& { return p.value_string[v]; });
    if (!cells.array) return made(ArrayPtr(), cells.creation);
    s.set(i, 1, cells.array.release(), "mxCreateCellArray");
  }
  return made(s);
}
