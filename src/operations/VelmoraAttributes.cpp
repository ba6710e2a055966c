// Attributes: read one (tag 5) or several (tag 6), list them (tag 25), write one (tag 7) or several
// (tag 8). Names are checked against the list cached at opening before the device is contacted.
#include <memory>
#include <vector>

#include "conversion/Decode.h"
#include "conversion/Encode.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

using Use = HandlerFrame::Use;

// A reading that failed on the device carries the device's errors instead of a value: it is a
// failed call, reported with them.
void throw_if_failed(Tango::DeviceAttribute& a) {
  if (a.has_failed()) throw Tango::DevFailed(a.get_err_stack());
}

// The `n` readings at `answers` as the result, each value by its own type and format.
int give_readings(HandlerFrame& frame, Tango::DeviceAttribute* answers, size_t n) {
  Readings readings;
  readings.list.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Tango::DeviceAttribute& a = answers[i];
    Converted value = Decode::attribute(a);
    if (value.failed())
      return frame.refused(value.refusal, [&] {
        return std::make_pair("could not read attribute " + a.name + " on " + frame.device_name(),
                              std::string("failed to extract value from device answer"));
      });
    readings.list.push_back(Reading::of(a));
    readings.list.back().value = std::move(value.value);
  }
  return frame.give(readings);
}

// The value to write to the attribute at `index`, by the type it declares; on failure the
// conversion's entry under the handler's.
bool encode(HandlerFrame& frame, DeviceDesc* desc, int index, const mxArray* value, Tango::DeviceAttribute& attr) {
  const DeviceDesc::MinAttrInfo& info = desc->attr(index);
  Refusal why;
  if (Encode::attribute(AttrLayout::declared(info.data_type, info.data_format, info.writable), info.name, value, attr,
                        why))
    return true;
  frame.refused(why, [&] {
    return std::make_pair("could not write attribute " + info.name + " on device " + frame.device_name(),
                          std::string("failed to extract data from argin"));
  });
  return false;
}

}  // namespace

int Velmora::read_attribute() {
  HandlerFrame frame("read_attribute");
  std::string attribute;
  DeviceDesc* desc = frame.open_after(
      [&] { return frame.read_string(2, attribute); },
      [&] { return "failed to read attribute " + attribute + " on " + frame.device_name(); });
  if (desc == nullptr || frame.cached_attribute(attribute, Use::kRead) < 0) return kError;

  Tango::DeviceAttribute reading;
  if (!frame.call([&] {
        reading = desc->proxy()->read_attribute(attribute);
        throw_if_failed(reading);
      }))
    return kError;
  return give_readings(frame, &reading, 1);
}

int Velmora::read_attributes() {
  HandlerFrame frame("read_attributes");
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after(
      [&] {
        return (list = frame.read_row(2, mxCELL_CLASS, "invalid attribute list specified (wrong type or dims)")) !=
               nullptr;
      },
      [&] { return "failed to read attributes on " + frame.device_name(); });
  if (desc == nullptr) return kError;

  // Every name is checked before anything is read.
  std::vector<std::string> names;
  if (!frame.read_texts(list, InputTexts::Cells::kTexts, names, [&](const std::string& name) {
        return frame.cached_attribute(name, Use::kRead, "can't read write only attribute") >= 0;
      }))
    return kError;

  // The library answers one reading per name, in the order asked; anything shorter is not trusted. One
  // reading that failed fails the whole call.
  const size_t n = names.size();
  std::unique_ptr<std::vector<Tango::DeviceAttribute>> readings;
  bool too_few = false;
  if (!frame.call([&] {
        readings.reset(desc->proxy()->read_attributes(names));
        too_few = !readings || readings->size() < n;
        if (!too_few)
          for (size_t i = 0; i < n; ++i) throw_if_failed((*readings)[i]);
      }))
    return kError;
  if (!readings) return frame.fail("out of memory", "read_attributes failed");
  if (too_few) return frame.fail("internal error", "read_attributes answered too few values");
  return give_readings(frame, readings->data(), n);
}

int Velmora::get_attribute_list() {
  HandlerFrame frame("get_attribute_list");
  DeviceDesc* desc = frame.open([&] { return "failed to get attribute list on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  // The device is asked: the cached list is what was true at opening.
  std::unique_ptr<std::vector<std::string>> list;
  if (!frame.call([&] { list.reset(desc->proxy()->get_attribute_list()); })) return kError;
  return frame.give(list ? *list : std::vector<std::string>());
}

int Velmora::write_attribute() {
  HandlerFrame frame("write_attribute");
  std::string attribute;
  auto not_written = [&] { return "failed to write attribute " + attribute + " on " + frame.device_name(); };
  DeviceDesc* desc = frame.open_after([&] { return frame.read_string(2, attribute); }, not_written);
  if (desc == nullptr) return kError;
  const int index = frame.cached_attribute(attribute, Use::kWrite);
  if (index < 0) return kError;
  const mxArray* value = frame.read_array(3, -1, -1, -1);
  if (value == nullptr) {
    frame.push(not_written(), "argin is missing");
    return kError;
  }

  Tango::DeviceAttribute attr;
  if (!encode(frame, desc, index, value, attr)) return kError;
  return frame.call([&] { desc->proxy()->write_attribute(attr); }) ? kNoError : kError;
}

int Velmora::write_attributes() {
  HandlerFrame frame("write_attributes");
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after(
      [&] {
        return (list = frame.read_row(2, mxSTRUCT_CLASS, "invalid attribute list specified (wrong type or dims)")) !=
               nullptr;
      },
      [&] { return "failed to write attributes on " + frame.device_name(); });
  if (desc == nullptr) return kError;

  // Every element is checked and converted before anything is sent: one refusal writes nothing.
  const size_t n = mxGetN(list);
  std::vector<Tango::DeviceAttribute> attrs(n);
  for (size_t i = 0; i < n; ++i) {
    std::string attribute;
    if (!frame.read_text_field(list, i, "name", attribute)) return kError;
    const int index = frame.cached_attribute(attribute, Use::kWrite);
    if (index < 0) return kError;
    const mxArray* value = mxGetField(list, static_cast<mwIndex>(i), "value");
    if (value == nullptr) return frame.fail("invalid argin specified", "struct should contain a field named 'value'");
    if (!encode(frame, desc, index, value, attrs[i])) return kError;
  }
  return frame.call([&] { desc->proxy()->write_attributes(attrs); }) ? kNoError : kError;
}
