// Attributes: read one (tag 5) or several (tag 6), list them (tag 25), write one (tag 7) or several
// (tag 8). Names are checked against the list cached at opening before the device is contacted.
#include <memory>
#include <vector>

#include "conversion/DataAdapter.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

const char* const lk_value_fields[] = {"name", "quality", "quality_str", "m", "n", "time", "value"};
constexpr int kValueFieldCount = 7;
enum ValueField { kName, kQuality, kQualityStr, kM, kN, kTime, kValue };

// Seconds since 1970 as a MATLAB date number, in this order of operations, with no time zone.
const double lk_time_factor = 1.157407407407407e-05;
const double lk_time_reference = 719529.0;

double date_number(const Tango::TimeVal& t) {
  return ((t.tv_sec + t.tv_usec * 0.000001) + t.tv_nsec * 0.000000001) * lk_time_factor +
         lk_time_reference;
}

ArrayPtr new_value_structs(size_t n) {
  return ArrayPtr(new_structs(n, kValueFieldCount, lk_value_fields));
}

// A reading of quality INVALID may come without any value: there is then nothing to decode.
bool invalid_without_value(Tango::DeviceAttribute& a) {
  if (a.quality != Tango::ATTR_INVALID) return false;
  try {
    a.reset_exceptions(Tango::DeviceAttribute::isempty_flag);
    const bool empty = a.is_empty();
    a.set_exceptions(Tango::DeviceAttribute::isempty_flag);
    return empty;
  } catch (...) {
    return false;
  }
}

enum class Fill { kDone, kNoMemory, kNotDecoded };

// Element i of the value structs from one reading of the attribute at `index`.
Fill fill_value(mxArray* structs, size_t i, Tango::DeviceAttribute& a, DeviceDesc* desc, int index,
                const char*& failed_creation) {
  auto set = [&](int field, mxArray* v, const char* creation) {
    if (v == nullptr) {
      failed_creation = creation;
      return false;
    }
    mxSetFieldByNumber(structs, i, field, v);
    return true;
  };
  if (!set(kName, mxCreateString(a.name.c_str()), "mxCreateString")) return Fill::kNoMemory;
  double quality = 0;
  const char* quality_str = nullptr;
  switch (a.quality) {
    case Tango::ATTR_VALID: quality = 0; quality_str = "VALID"; break;
    case Tango::ATTR_INVALID: quality = -1; quality_str = "INVALID"; break;
    case Tango::ATTR_ALARM: quality = -2; quality_str = "ALARM"; break;
    default: break;  // other qualities leave both fields empty
  }
  if (quality_str != nullptr) {
    if (!set(kQuality, new_double(quality), "mxCreateDoubleMatrix")) return Fill::kNoMemory;
    if (!set(kQualityStr, mxCreateString(quality_str), "mxCreateString")) return Fill::kNoMemory;
  }
  if (!set(kM, new_double(a.dim_y), "mxCreateDoubleMatrix") ||
      !set(kN, new_double(a.dim_x), "mxCreateDoubleMatrix") ||
      !set(kTime, new_double(date_number(a.time)), "mxCreateDoubleMatrix"))
    return Fill::kNoMemory;
  if (invalid_without_value(a)) return Fill::kDone;  // `value` stays empty
  mxArray* value = nullptr;
  if (DataAdapter::instance()->decode_attr(desc, index, a, value) != kNoError) return Fill::kNotDecoded;
  mxSetFieldByNumber(structs, i, kValue, value);
  return Fill::kDone;
}

// The outcome of fill_value as the handler reports it.
int report_fill(const HandlerFrame& frame, Fill outcome, const char* failed_creation,
                const std::string& attribute) {
  switch (outcome) {
    case Fill::kDone: return kNoError;
    case Fill::kNoMemory: return frame.out_of_memory(failed_creation);
    case Fill::kNotDecoded:
      frame.push("could not read attribute " + attribute + " on " + frame.device_name(),
                 "failed to extract value from device answer");
      return frame.fail();
  }
  return frame.fail();
}

std::string not_valid(const std::string& attribute, const std::string& device) {
  return attribute + " is not a valid " + device + " attribute";
}

std::string not_allowed(const std::string& attribute, const std::string& device, const char* what) {
  return "attribute " + attribute + " of " + device + " is not " + what;
}

}  // namespace

int Velmora::read_attribute() {
  HandlerFrame frame("read_attribute");
  std::string attribute;
  if (!frame.read_device() || !frame.read_string(2, attribute)) return frame.fail();
  const std::string& device = frame.device_name();
  DeviceDesc* desc = frame.find_device([&] { return "failed to read attribute " + attribute + " on " + device; });
  if (desc == nullptr) return frame.fail();

  const int index = desc->attr_exists(attribute);
  if (index < 0) return frame.fail("API_AttrNotFound", not_valid(attribute, device));
  if (!desc->is_attr_readable(index))
    return frame.fail("failed to read attribute write only attribute", not_allowed(attribute, device, "readable"));

  Tango::DeviceAttribute reading;
  if (!frame.call([&] { reading = desc->proxy()->read_attribute(attribute); })) return frame.fail();

  ArrayPtr structs = new_value_structs(1);
  if (!structs) return frame.out_of_memory("mxCreateStructArray");
  const char* failed_creation = nullptr;
  const Fill outcome = fill_value(structs.get(), 0, reading, desc, index, failed_creation);
  if (report_fill(frame, outcome, failed_creation, attribute) != kNoError) return kError;
  return frame.done(std::move(structs));
}

int Velmora::read_attributes() {
  HandlerFrame frame("read_attributes");
  if (!frame.read_device()) return frame.fail();
  const mxArray* list = frame.read_array(2, mxCELL_CLASS, 1, -1);
  if (list == nullptr) {
    frame.push("invalid argin specified", "invalid attribute list specified (wrong type or dims)");
    return frame.fail();
  }
  const std::string& device = frame.device_name();
  DeviceDesc* desc = frame.find_device([&] { return "failed to read attributes on " + device; });
  if (desc == nullptr) return frame.fail();

  // Every name is checked before anything is read.
  const size_t n = mxGetN(list);
  std::vector<std::string> names(n);
  std::vector<int> indices(n);
  for (size_t i = 0; i < n; ++i) {
    const mxArray* cell = mxGetCell(list, i);
    if (cell == nullptr) return frame.fail("internal error", "unexpected NULL cell");
    if (!mxIsChar(cell)) return frame.fail("internal error", "unexpected cell content (string expected)");
    MxText text = text_of(cell);
    if (!text) return frame.fail("internal error", "could not extract string from cell");
    names[i] = text.get();
    indices[i] = desc->attr_exists(names[i]);
    if (indices[i] < 0) return frame.fail("API_AttrNotFound", not_valid(names[i], device));
    if (!desc->is_attr_readable(indices[i]))
      return frame.fail("can't read write only attribute", not_allowed(names[i], device, "readable"));
  }

  std::unique_ptr<std::vector<Tango::DeviceAttribute>> readings;
  if (!frame.call([&] { readings.reset(desc->proxy()->read_attributes(names)); })) return frame.fail();
  if (!readings) return frame.fail("out of memory", "read_attributes failed");

  ArrayPtr structs = new_value_structs(n);
  if (!structs) return frame.out_of_memory("mxCreateStructArray");
  // The library answers one reading per name, in the order asked; anything shorter is not trusted.
  if (readings->size() < n) return frame.fail("internal error", "read_attributes answered too few values");
  for (size_t i = 0; i < n; ++i) {
    Tango::DeviceAttribute& reading = (*readings)[i];
    const char* failed_creation = nullptr;
    const Fill outcome = fill_value(structs.get(), i, reading, desc, indices[i], failed_creation);
    if (report_fill(frame, outcome, failed_creation, reading.name) != kNoError) return kError;
  }
  return frame.done(std::move(structs));
}

int Velmora::get_attribute_list() {
  HandlerFrame frame("get_attribute_list");
  if (!frame.read_device()) return frame.fail();
  DeviceDesc* desc = frame.find_device([&] { return "failed to get attribute list on " + frame.device_name(); });
  if (desc == nullptr) return frame.fail();

  // The device is asked: the cached list is what was true at opening.
  std::unique_ptr<std::vector<std::string>> list;
  if (!frame.call([&] { list.reset(desc->proxy()->get_attribute_list()); })) return frame.fail();
  const size_t k = list ? list->size() : 0;
  ArrayPtr cells(new_cells(k));
  if (!cells) return frame.out_of_memory("mxCreateCellArray");
  for (size_t i = 0; i < k; ++i) {
    mxArray* name = mxCreateString((*list)[i].c_str());
    // An empty cell in place of a lost name would pass for the device's list.
    if (name == nullptr) return frame.out_of_memory("mxCreateString");
    mxSetCell(cells.get(), i, name);
  }
  return frame.done(std::move(cells));
}

int Velmora::write_attribute() {
  HandlerFrame frame("write_attribute");
  std::string attribute;
  if (!frame.read_device() || !frame.read_string(2, attribute)) return frame.fail();
  const std::string& device = frame.device_name();
  auto not_written = [&] { return "failed to write attribute " + attribute + " on " + device; };
  DeviceDesc* desc = frame.find_device(not_written);
  if (desc == nullptr) return frame.fail();

  const int index = desc->attr_exists(attribute);
  if (index < 0) return frame.fail("API_AttrNotFound", not_valid(attribute, device));
  if (!desc->is_attr_writable(index))
    return frame.fail("API_AttrNotWritable", not_allowed(attribute, device, "writable"));
  const mxArray* value = frame.read_array(3, -1, -1, -1);
  if (value == nullptr) {
    frame.push(not_written(), "argin is missing");
    return frame.fail();
  }

  Tango::DeviceAttribute attr;
  if (DataAdapter::instance()->encode_attr(desc, index, value, attr) != kNoError) {
    frame.push("could not write attribute " + attribute + " on device " + device,
               "failed to extract data from argin");
    return frame.fail();
  }
  if (!frame.call([&] { desc->proxy()->write_attribute(attr); })) return frame.fail();
  return kNoError;
}

int Velmora::write_attributes() {
  HandlerFrame frame("write_attributes");
  if (!frame.read_device()) return frame.fail();
  const mxArray* list = frame.read_array(2, mxSTRUCT_CLASS, 1, -1);
  if (list == nullptr) {
    frame.push("invalid argin specified", "invalid attribute list specified (wrong type or dims)");
    return frame.fail();
  }
  const std::string& device = frame.device_name();
  DeviceDesc* desc = frame.find_device([&] { return "failed to write attributes on " + device; });
  if (desc == nullptr) return frame.fail();

  // Every element is checked and converted before anything is sent: one refusal writes nothing.
  const size_t n = mxGetN(list);
  std::vector<Tango::DeviceAttribute> attrs(n);
  for (size_t i = 0; i < n; ++i) {
    const mxArray* name = mxGetField(list, i, "name");
    if (name == nullptr) return frame.fail("invalid argin specified", "struct should contain a field named 'name'");
    if (!mxIsChar(name) || mxGetM(name) != 1)
      return frame.fail("invalid argin specified", "1-by-n char array expected for field 'name'");
    MxText text = text_of(name);
    if (!text) return frame.fail("internal error", "could not extract string from field");
    const std::string attribute(text.get());
    const int index = desc->attr_exists(attribute);
    if (index < 0) return frame.fail("API_AttrNotFound", not_valid(attribute, device));
    if (!desc->is_attr_writable(index))
      return frame.fail("API_AttrNotWritable", not_allowed(attribute, device, "writable"));
    const mxArray* value = mxGetField(list, i, "value");
    if (value == nullptr) return frame.fail("invalid argin specified", "struct should contain a field named 'value'");
    if (DataAdapter::instance()->encode_attr(desc, index, value, attrs[i]) != kNoError) {
      frame.push("could not write attribute " + attrs[i].name + " on device " + device,
                 "failed to extract data from argin");
      return frame.fail();
    }
  }
  if (!frame.call([&] { desc->proxy()->write_attributes(attrs); })) return frame.fail();
  return kNoError;
}
