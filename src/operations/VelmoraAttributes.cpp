// Attributes: read one (tag 5) or several (tag 6), list them (tag 25), write one (tag 7) or several
// (tag 8). Names are checked against the list cached at opening before the device is contacted.
#include <memory>
#include <vector>

#include "conversion/DataAdapter.h"
#include "platform/StructBuilder.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

const char* const lk_value_fields[] = {"name", "quality", "quality_str", "m", "n", "time", "value"};
enum ValueField { kName, kQuality, kQualityStr, kM, kN, kTime, kValue };

// A reading that failed on the device carries the device's errors instead of a value: it is a
// failed call, reported with them.
void throw_if_failed(Tango::DeviceAttribute& a) {
  if (a.has_failed()) throw Tango::DevFailed(a.get_err_stack());
}

// Element i of the value structs from one reading of the attribute at `index`; on failure the error
// is recorded: out of memory, or the conversion's entry under the handler's.
bool fill_value(HandlerFrame& frame, StructBuilder& s, size_t i, Tango::DeviceAttribute& a,
                DeviceDesc* desc, int index) {
  const char* quality_str = nullptr;
  double quality = 0;
  DataAdapter::quality(a.quality, quality, quality_str);  // a code past them leaves both fields empty
  const bool made = s.set(i, kName, mxCreateString(a.name.c_str()), "mxCreateString") &&
                    (quality_str == nullptr ||
                     (s.set(i, kQuality, new_double(quality), "mxCreateDoubleMatrix") &&
                      s.set(i, kQualityStr, mxCreateString(quality_str), "mxCreateString"))) &&
                    s.set(i, kM, new_double(a.dim_y), "mxCreateDoubleMatrix") &&
                    s.set(i, kN, new_double(a.dim_x), "mxCreateDoubleMatrix") &&
                    s.set(i, kTime, new_double(DataAdapter::date_number(a.time)), "mxCreateDoubleMatrix");
  if (!made) {
    frame.out_of_memory(s.failed_creation());
    return false;
  }
  mxArray* value = nullptr;
  if (DataAdapter::instance()->decode_attr(desc, index, a, value) != kNoError) {
    frame.push("could not read attribute " + a.name + " on " + frame.device_name(),
               "failed to extract value from device answer");
    frame.fail();
    return false;
  }
  s.set_unchecked(i, kValue, value);  // none for a reading without value: the field stays empty
  return true;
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
  if (!frame.call([&] {
        reading = desc->proxy()->read_attribute(attribute);
        throw_if_failed(reading);
      }))
    return frame.fail();

  StructBuilder structs(1, lk_value_fields);
  if (!structs) return frame.out_of_memory("mxCreateStructArray");
  if (!fill_value(frame, structs, 0, reading, desc, index)) return kError;
  return frame.done(structs.release());
}

int Velmora::read_attributes() {
  HandlerFrame frame("read_attributes");
  if (!frame.read_device()) return frame.fail();
  const mxArray* list = frame.read_row(2, mxCELL_CLASS, "invalid attribute list specified (wrong type or dims)");
  if (list == nullptr) return frame.fail();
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
    if (!frame.read_text(cell, "cell", names[i])) return kError;
    indices[i] = desc->attr_exists(names[i]);
    if (indices[i] < 0) return frame.fail("API_AttrNotFound", not_valid(names[i], device));
    if (!desc->is_attr_readable(indices[i]))
      return frame.fail("can't read write only attribute", not_allowed(names[i], device, "readable"));
  }

  // The library answers one reading per name, in the order asked; anything shorter is not trusted. One
  // reading that failed fails the whole call.
  std::unique_ptr<std::vector<Tango::DeviceAttribute>> readings;
  bool too_few = false;
  if (!frame.call([&] {
        readings.reset(desc->proxy()->read_attributes(names));
        too_few = !readings || readings->size() < n;
        if (!too_few)
          for (size_t i = 0; i < n; ++i) throw_if_failed((*readings)[i]);
      }))
    return frame.fail();
  if (!readings) return frame.fail("out of memory", "read_attributes failed");
  if (too_few) return frame.fail("internal error", "read_attributes answered too few values");

  StructBuilder structs(n, lk_value_fields);
  if (!structs) return frame.out_of_memory("mxCreateStructArray");
  for (size_t i = 0; i < n; ++i)
    if (!fill_value(frame, structs, i, (*readings)[i], desc, indices[i])) return kError;
  return frame.done(structs.release());
}

int Velmora::get_attribute_list() {
  HandlerFrame frame("get_attribute_list");
  DeviceDesc* desc = frame.open([&] { return "failed to get attribute list on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  // The device is asked: the cached list is what was true at opening.
  std::unique_ptr<std::vector<std::string>> list;
  if (!frame.call([&] { list.reset(desc->proxy()->get_attribute_list()); })) return frame.fail();
  return frame.give(list ? *list : std::vector<std::string>());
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
  const mxArray* list = frame.read_row(2, mxSTRUCT_CLASS, "invalid attribute list specified (wrong type or dims)");
  if (list == nullptr) return frame.fail();
  const std::string& device = frame.device_name();
  DeviceDesc* desc = frame.find_device([&] { return "failed to write attributes on " + device; });
  if (desc == nullptr) return frame.fail();

  // Every element is checked and converted before anything is sent: one refusal writes nothing.
  const size_t n = mxGetN(list);
  std::vector<Tango::DeviceAttribute> attrs(n);
  for (size_t i = 0; i < n; ++i) {
    std::string attribute;
    if (!frame.read_text_field(list, i, "name", attribute)) return kError;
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
