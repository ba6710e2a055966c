// The engine's own tags of values, for the named functions: a value read (200), several attributes
// of a device read item by item (201), a value written (203) or several (204), a command run (205),
// a pipe read (206) or written (207), an encoded image decoded (208), the polled histories of an
// attribute (209) and of a command (210); and the calls on many devices (Fanout.h): attributes of
// each device read (202), an attribute of each written (216), a command run on each (217). Values are
// converted from what MATLAB code passes (a double for an integer type that holds it, a label for an
// enumeration...), results shaped as the functions give them, and a failure is raised by the
// engine's entry (EngineFile.cpp) as an identified error.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "call/Failure.h"
#include "call/HostUnwind.h"
#include "conversion/DataAdapter.h"
#include "conversion/Decode.h"
#include "conversion/Encode.h"
#include "conversion/EngineRecords.h"
#include "conversion/Pipes.h"
#include "engine/DatabaseCall.h"
#include "engine/Engine.h"
#include "engine/Fanout.h"
#include "engine/TimeOption.h"
#include "operations/CommandHistory.h"
#include "operations/HandlerFrame.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

namespace {

using Use = HandlerFrame::Use;

using records::Entry;
using records::Item;
using Times = DataAdapter::Times;

const char* quality_name(Tango::AttrQuality q) { return DataAdapter::quality(q).name; }

// An empty result: what a function gives where there is no value (a reading without data, a
// command that returns nothing).
ArrayPtr none() { return ArrayPtr(Arrays::numeric(0, 0, mxDOUBLE_CLASS)); }

void throw_if_failed(Tango::DeviceAttribute& a) {
  if (a.has_failed()) throw Tango::DevFailed(a.get_err_stack());
}

// The layout of a reading of the attribute at `index`, with its labels where it is an enumeration.
AttrLayout layout_of(DeviceDesc* desc, int index, Tango::DeviceAttribute& reading) {
  const DeviceDesc::MinAttrInfo& info = desc->attr(index);
  AttrLayout layout = AttrLayout::of(reading, info.data_format);
  layout.labels = &desc->labels_for(index, reading);
  return layout;
}

AttrLayout declared(DeviceDesc* desc, int index) {
  const DeviceDesc::MinAttrInfo& info = desc->attr(index);
  AttrLayout layout = AttrLayout::declared(info.data_type, info.data_format, info.writable);
  layout.labels = &info.enum_labels;
  return layout;
}

// ---- items: one per attribute read, each with its value or why it has none ------------------------

// `reading` of the attribute at `index` (checked as read) into `item`.
void fill(Item& item, DeviceDesc* desc, int index, Tango::DeviceAttribute& reading, Times times) {
  if (reading.has_failed()) return item.failed(Refusal(reading.get_err_stack()));
  Decode::Values v = Decode::values(reading, layout_of(desc, index, reading));
  if (v.value.failed()) return item.failed(v.value.refusal);
  item.value = std::move(v.value.value);
  item.quality = quality_name(reading.quality);
  item.time = DataAdapter::time(reading.time, times);
  item.timed = true;
}

int give_items(HandlerFrame& frame, std::vector<Item>& items, size_t m, size_t n) {
  return frame.give_made(EngineRecords::from(items, m, n));
}

// The items of `names` on `desc`, with their attributes' indices; a name the device does not have
// is that item's failure.
std::vector<Item> items_of(const std::string& device, DeviceDesc* desc, const std::vector<std::string>& names,
                           std::vector<int>& index) {
  std::vector<Item> items(names.size());
  index.assign(names.size(), -1);
  for (size_t i = 0; i < names.size(); ++i) {
    items[i].device = device;
    items[i].name = names[i];
    index[i] = desc->attr_exists(names[i]);
    if (index[i] < 0)
      items[i].failed(Refusal("API_AttrNotFound", names[i] + " is not a valid " + device + " attribute",
                              "Velmora::read_attributes"));
  }
  return items;
}

// The items whose attribute the device has, read in one call, or one by one when that call fails as
// a whole, so that one item does not hide the others.
void read_into(DeviceDesc* desc, std::vector<Item>& items, const std::vector<int>& index, Times times) {
  std::vector<std::string> asked;
  std::vector<size_t> asked_for;
  for (size_t i = 0; i < items.size(); ++i)
    if (index[i] >= 0) {
      asked.push_back(items[i].name);
      asked_for.push_back(i);
    }
  std::unique_ptr<std::vector<Tango::DeviceAttribute>> readings;
  try {
    if (!asked.empty()) readings.reset(desc->proxy()->read_attributes(asked));
  } catch (...) {
    HostUnwind::let_through();
    readings.reset();
  }
  for (size_t k = 0; k < asked_for.size(); ++k) {
    const size_t i = asked_for[k];
    if (readings && k < readings->size()) {
      fill(items[i], desc, index[i], (*readings)[k], times);
      continue;
    }
    try {
      Tango::DeviceAttribute reading = desc->proxy()->read_attribute(asked[k]);
      fill(items[i], desc, index[i], reading, times);
    } catch (const Tango::DevFailed& e) {
      items[i].failed(Refusal(e));
    }
  }
}

// The 1-by-n cell of texts at `pos`, refused as `what`.
bool read_names(HandlerFrame& frame, int pos, const char* what, std::vector<std::string>& names) {
  const mxArray* list = frame.read_row(pos, mxCELL_CLASS, what);
  // Names are one row each: a char matrix would be read as one text of all its characters.
  return list != nullptr && frame.read_texts(list, InputTexts::Cells::kNames, names);
}

}  // namespace

int Engine::read_value() {
  HandlerFrame frame("read_attribute");
  std::string attribute;
  Times times = Times::kDateNumber;
  DeviceDesc* desc = frame.open_after(
      [&] { return frame.read_string(2, attribute) && read_times(frame, 3, times); },
      [&] { return "failed to read attribute " + attribute + " on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  // A write-only attribute reads as its set value.
  const int index = frame.cached_attribute(attribute, Use::kAny);
  if (index < 0) return kError;

  Tango::DeviceAttribute reading;
  if (!frame.call([&] {
        reading = desc->proxy()->read_attribute(attribute);
        throw_if_failed(reading);
      }))
    return kError;
  Decode::Values v = Decode::values(reading, layout_of(desc, index, reading));
  if (v.value.failed()) return frame.refused(v.value.refusal);
  if (frame.done(v.value.value ? std::move(v.value.value) : none()) != kNoError) return kError;
  if (frame.wants(1) && frame.done(ArrayPtr(Arrays::text(quality_name(reading.quality))), 1) != kNoError) return kError;
  if (frame.wants(2) && frame.done(ArrayPtr(Arrays::real(DataAdapter::time(reading.time, times))), 2) != kNoError)
    return kError;
  if (frame.wants(3) && frame.done(v.set ? std::move(v.set) : none(), 3) != kNoError) return kError;
  return kNoError;
}

int Engine::read_items() {
  HandlerFrame frame("read_attributes");
  std::vector<std::string> names;
  Times times = Times::kDateNumber;
  DeviceDesc* desc = frame.open_after(
      [&] {
        return read_names(frame, 2, "invalid attribute list specified (wrong type or dims)", names) &&
               read_times(frame, 3, times);
      },
      [&] { return "failed to read attributes on " + frame.device_name(); });
  if (desc == nullptr) return kError;

  std::vector<int> index;
  std::vector<Item> items = items_of(frame.device_name(), desc, names, index);
  read_into(desc, items, index, times);
  return give_items(frame, items, 1, items.size());
}

namespace {

// A 1-by-n cell of names, or one name (a char row) as a list of one.
bool read_name_list(HandlerFrame& frame, int pos, std::vector<std::string>& names, bool& listed) {
  listed = pos < MexArgs::current().nrhs() && mxIsCell(MexArgs::current().prhs()[pos]);
  if (listed) return read_names(frame, pos, "invalid attribute list specified (wrong type or dims)", names);
  names.resize(1);
  return frame.read_string(pos, names[0]);
}

const char* const lk_done_fields[] = {"device", "name", "error"};
const char* const lk_run_fields[] = {"device", "name", "value", "error"};

// What a write or a command on many devices sends, from position 3: one value, the same for every
// device whatever it is (a cell too: a string spectrum's texts), or the word 'each' and a 1-by-n
// cell of one value per device reached. A value means one thing: never, by the count of devices
// that a pattern happens to match, one value or many.
struct DeviceValues {
  const mxArray* one = nullptr;
  const mxArray* each = nullptr;

  bool given() const { return one != nullptr || each != nullptr; }
  // The value for device i, under its frame; null once it has refused (an empty cell).
  const mxArray* at(HandlerFrame& device, size_t i) const {
    const mxArray* v = each != nullptr ? mxGetCell(each, static_cast<mwIndex>(i)) : one;
    if (v == nullptr) device.refuse("invalid argin specified", "one value per device expected");
    return v;
  }
};

// The values from position 3, required for a write; false once the refusal is written.
bool read_device_values(HandlerFrame& frame, bool required, DeviceValues& values) {
  const int given = MexArgs::current().nrhs() - 3;
  if (given > 2)
    return frame.refuse("invalid argin specified", "one value, or 'each' and a cell of values, at the most");
  if (given == 2) {
    std::string word;
    if (!frame.read_string(3, word)) return false;
    if (word != "each")
      return frame.refuse("invalid argin specified", "two inputs after the name are 'each' and a cell of values");
    values.each = frame.read_row(4, mxCELL_CLASS, "invalid value list specified (a cell, one value per device)");
    return values.each != nullptr;
  }
  if (given <= 0 && !required) return true;
  values.one = frame.read_array(3, -1, -1, -1);
  return values.one != nullptr;
}

// With 'each', as many values as devices reached (patterns expanded): refused before any device is
// asked otherwise.
bool count_fits(HandlerFrame& frame, const DeviceValues& values, size_t devices) {
  const size_t n = values.each != nullptr ? mxGetNumberOfElements(values.each) : devices;
  const auto counted = [](size_t k, const char* what) { return std::to_string(k) + " " + what + (k == 1 ? "" : "s"); };
  return n == devices || frame.refuse("invalid argin specified",
                                      "'each' takes one value per device reached: " + counted(devices, "device") +
                                          ", " + counted(n, "value"));
}

// Item (j, i) of a read of many devices, attribute j of device i: its reading, or why there is none.
void fill_items(std::vector<Item>& items, size_t i, const Fanout::Target& t, const std::vector<std::string>& names,
                const std::vector<int>& index, std::vector<Tango::DeviceAttribute>* readings, Times times) {
  size_t k = 0;
  for (size_t j = 0; j < names.size(); ++j) {
    Item& item = items[i * names.size() + j];
    item.device = t.name;
    item.name = names[j];
    if (t.desc == nullptr) item.failed(t.error);
    if (t.desc == nullptr || index[j] < 0) continue;
    if (readings != nullptr && k < readings->size())
      fill(item, t.desc, index[j], (*readings)[k], times);
    else
      item.failed(
          t.error ? t.error
                  : Refusal("internal error", "read_attributes answered too few values", "Velmora::read_attribute"));
    ++k;
  }
}

// One entry per device of a write (fields device, name, error) or a command (with its value).
int give_targets(HandlerFrame& frame, const std::vector<Fanout::Target>& targets, const std::string& name,
                 std::vector<ArrayPtr>* values = nullptr) {
  const std::vector<const char*> fields =
      values != nullptr ? std::vector<const char*>(std::begin(lk_run_fields), std::end(lk_run_fields))
                        : std::vector<const char*>(std::begin(lk_done_fields), std::end(lk_done_fields));
  StructBuilder s(targets.size(), fields);
  if (!s) return frame.out_of_memory("mxCreateStructArray");
  const int error = values != nullptr ? 3 : 2;
  std::string error_before;
  for (size_t i = 0; i < targets.size(); ++i) {
    Item item;
    if (targets[i].error) item.failed(targets[i].error);
    const bool made = s.set_text(i, 0, targets[i].name) && s.set_text_as_before(i, 1, name, &name) &&
                      (values == nullptr ||
                       s.set(i, 2, (*values)[i] ? (*values)[i].release() : none().release(), "mxCreateNumericArray")) &&
                      s.set_text_as_before(i, error, item.error, &error_before);
    if (!made) return frame.out_of_memory(s.failed_creation());
    error_before = std::move(item.error);
  }
  return frame.done(s.release());
}

}  // namespace

// Every request is sent before any reply is waited for (Fanout.h): N devices cost the slowest of
// them, and one that does not answer costs its own time-out, once, while the others keep their values.
int Engine::read_devices() {
  HandlerFrame frame("read_attribute");
  std::vector<std::string> devices;
  std::vector<std::string> names;
  bool listed = false;
  Times times = Times::kDateNumber;
  if (!Fanout::devices(frame, devices,
                       [&] { return read_name_list(frame, 2, names, listed) && read_times(frame, 3, times); }))
    return kError;
  // Item (j, i): attribute j of device i, so that one attribute of N devices is 1-by-N.
  std::vector<Item> items(names.size() * devices.size());
  std::vector<std::vector<int>> index(devices.size(), std::vector<int>(names.size(), -1));
  std::vector<std::unique_ptr<std::vector<Tango::DeviceAttribute>>> readings(devices.size());
  const std::vector<Fanout::Target> targets = Fanout::run(
      "read_attribute", devices,
      [&](HandlerFrame&, Fanout::Target& t, size_t i) -> long {
        // A name the device does not have is that item's failure; the others are read in one call.
        std::vector<std::string> asked;
        for (size_t j = 0; j < names.size(); ++j) {
          Refusal why;
          index[i][j] = HandlerFrame("read_attribute", t.name, t.desc, why).cached_attribute(names[j], Use::kAny);
          if (why)
            items[i * names.size() + j].failed(why);
          else
            asked.push_back(names[j]);
        }
        return asked.empty() ? -1 : t.desc->proxy()->read_attributes_asynch(asked);
      },
      [&](HandlerFrame&, Fanout::Target& t, size_t i) {
        readings[i].reset(t.desc->proxy()->read_attributes_reply(t.request, 0));
      });
  for (size_t i = 0; i < targets.size(); ++i)
    fill_items(items, i, targets[i], names, index[i], readings[i].get(), times);
  return give_items(frame, items, names.size(), targets.size());
}

int Engine::write_devices() {
  HandlerFrame frame("write_attribute");
  std::vector<std::string> devices;
  std::string attribute;
  DeviceValues values;
  if (!Fanout::devices(frame, devices,
                       [&] { return frame.read_string(2, attribute) && read_device_values(frame, true, values); }) ||
      !count_fits(frame, values, devices.size()))
    return kError;
  const std::vector<Fanout::Target> targets = Fanout::run(
      "write_attribute", devices,
      [&](HandlerFrame& device, Fanout::Target& t, size_t i) -> long {
        const int index = device.cached_attribute(attribute, Use::kWrite);
        const mxArray* value = index < 0 ? nullptr : values.at(device, i);
        Tango::DeviceAttribute attr;
        Refusal why;
        if (value == nullptr) return -1;
        if (!Encode::attribute(declared(t.desc, index), t.desc->attr(index).name, value, attr, why)) {
          device.refused(why);
          return -1;
        }
        return t.desc->proxy()->write_attribute_asynch(attr);
      },
      [&](HandlerFrame&, Fanout::Target& t, size_t) { t.desc->proxy()->write_attribute_reply(t.request, 0); });
  return give_targets(frame, targets, attribute);
}

int Engine::command_devices() {
  HandlerFrame frame("command_inout");
  std::vector<std::string> devices;
  std::string command;
  DeviceValues values;
  if (!Fanout::devices(frame, devices,
                       [&] { return frame.read_string(2, command) && read_device_values(frame, false, values); }) ||
      !count_fits(frame, values, devices.size()))
    return kError;
  std::vector<ArrayPtr> results(devices.size());
  const std::vector<Fanout::Target> targets = Fanout::run(
      "command_inout", devices,
      [&](HandlerFrame& device, Fanout::Target& t, size_t i) -> long {
        const int index = device.cached_command(command, values.given());
        if (index < 0) return -1;
        if (!values.given()) return t.desc->proxy()->command_inout_asynch(command);
        const mxArray* arg = values.at(device, i);
        Tango::DeviceData argin;
        Refusal why;
        if (arg == nullptr) return -1;
        if (!Encode::argin(t.desc->cmd(index).in_type, arg, argin, why)) {
          device.refused(why);
          return -1;
        }
        return t.desc->proxy()->command_inout_asynch(command, argin);
      },
      [&](HandlerFrame& device, Fanout::Target& t, size_t i) {
        Tango::DeviceData reply = t.desc->proxy()->command_inout_reply(t.request, 0);
        Converted result = Decode::result(reply);
        if (result.failed())
          device.refused(result.refusal);
        else
          results[i] = std::move(result.value);
      });
  return give_targets(frame, targets, command, &results);
}

int Engine::write_value() {
  HandlerFrame frame("write_attribute");
  std::string attribute;
  const mxArray* value = nullptr;
  DeviceDesc* desc = frame.open_after(
      [&] { return frame.read_string(2, attribute) && (value = frame.read_array(3, -1, -1, -1)) != nullptr; },
      [&] { return "failed to write attribute " + attribute + " on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  const int index = frame.cached_attribute(attribute, Use::kWrite);
  if (index < 0) return kError;
  Tango::DeviceAttribute attr;
  Refusal why;
  if (!Encode::attribute(declared(desc, index), desc->attr(index).name, value, attr, why)) return frame.refused(why);
  return frame.call([&] { desc->proxy()->write_attribute(attr); }) ? kNoError : kError;
}

int Engine::write_values() {
  HandlerFrame frame("write_attributes");
  std::vector<std::string> names;
  const mxArray* values = nullptr;
  DeviceDesc* desc = frame.open_after(
      [&] {
        return read_names(frame, 2, "invalid attribute list specified (wrong type or dims)", names) &&
               (values = frame.read_row(3, mxCELL_CLASS,
                                        "invalid value list specified (a cell, one value per attribute)")) != nullptr;
      },
      [&] { return "failed to write attributes on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  if (mxGetNumberOfElements(values) != names.size())
    return frame.fail("invalid argin specified", "one value per attribute expected");
  // Every value is checked and converted before anything is sent: one refusal writes nothing.
  std::vector<Tango::DeviceAttribute> attrs(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const int index = frame.cached_attribute(names[i], Use::kWrite);
    if (index < 0) return kError;
    const mxArray* value = mxGetCell(values, static_cast<mwIndex>(i));
    if (value == nullptr) return frame.fail("invalid argin specified", "one value per attribute expected");
    Refusal why;
    if (!Encode::attribute(declared(desc, index), desc->attr(index).name, value, attrs[i], why))
      return frame.refused(why, [&] {
        return std::make_pair("could not write attribute " + names[i] + " on device " + frame.device_name(),
                              std::string("failed to extract data from argin"));
      });
  }
  return frame.call([&] { desc->proxy()->write_attributes(attrs); }) ? kNoError : kError;
}

int Engine::run_command() {
  HandlerFrame frame("command_inout");
  std::string command;
  DeviceDesc* desc = frame.open_after([&] { return frame.read_string(2, command); },
                                      [&] { return "failed to execute " + command + " on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  if (MexArgs::current().nrhs() > 4) return frame.fail("invalid argin specified", "one argument at the most");
  const bool given = MexArgs::current().nrhs() > 3;
  const int index = frame.cached_command(command, given);
  if (index < 0) return kError;

  Tango::DeviceData argin;
  if (given) {
    Refusal why;
    if (!Encode::argin(desc->cmd(index).in_type, MexArgs::current().prhs()[3], argin, why)) return frame.refused(why);
  }
  Tango::DeviceData argout;
  if (!frame.call_as("command_inout", [&] {
        argout = given ? desc->proxy()->command_inout(command, argin) : desc->proxy()->command_inout(command);
      }))
    return kError;
  Converted result = Decode::result(argout);
  if (result.failed()) return frame.refused(result.refusal);
  return frame.done(result.value ? std::move(result.value) : none());
}

int Engine::read_pipe() {
  HandlerFrame frame("read_pipe");
  std::string pipe;
  DeviceDesc* desc = frame.open_after([&] { return frame.read_string(2, pipe); },
                                      [&] { return "failed to read pipe " + pipe + " on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  Tango::DevicePipe read;
  if (!frame.call([&] { read = desc->proxy()->read_pipe(pipe); })) return kError;
  Converted value = Pipes::read(read.get_root_blob());
  if (value.failed()) return frame.refused(value.refusal);
  if (frame.done(std::move(value.value)) != kNoError) return kError;
  // The root blob's name, when asked for.
  return frame.wants(1) ? frame.done(ArrayPtr(Arrays::text(read.get_root_blob_name())), 1) : kNoError;
}

int Engine::write_pipe() {
  HandlerFrame frame("write_pipe");
  std::string pipe;
  std::string blob;
  const mxArray* value = nullptr;
  DeviceDesc* desc = frame.open_after(
      [&] {
        return frame.read_string(2, pipe) && (value = frame.read_array(3, -1, -1, -1)) != nullptr &&
               (MexArgs::current().nrhs() < 5 || frame.read_string(4, blob));
      },
      [&] { return "failed to write pipe " + pipe + " on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  // The root blob is named after the pipe unless a name is given.
  Tango::DevicePipe sent(pipe, blob.empty() ? pipe : blob);
  Refusal why;
  if (!Pipes::write(value, sent.get_root_blob(), why)) return frame.refused(why);
  return frame.call([&] { desc->proxy()->write_pipe(sent); }) ? kNoError : kError;
}

namespace {

// The pixels the library decoded, rows of `width`, each pixel `stride` values of which the first
// `planes` are kept (RGB: red, green, blue and an unused one), as a height-by-width(-by-planes)
// array in MATLAB's order.
template <class Pixel>
bool image_of(HandlerFrame& frame, const Pixel* pixels, int width, int height, size_t planes, size_t stride,
              mxClassID cls, ArrayPtr& out) {
  const size_t h = static_cast<size_t>(std::max(height, 0));
  const size_t w = static_cast<size_t>(std::max(width, 0));
  out.reset(planes == 1 ? Arrays::unfilled(h, w, cls) : Arrays::numeric(h, w, planes, cls));
  if (!out) return frame.refuse("out of memory", "mxCreateNumericArray failed");
  Pixel* to = static_cast<Pixel*>(mxGetData(out.get()));
  for (size_t r = 0; r < h; ++r)
    for (size_t c = 0; c < w; ++c)
      for (size_t p = 0; p < planes; ++p) to[p * h * w + c * h + r] = pixels[(r * w + c) * stride + p];
  return true;
}

// What the Tango library's EncodedAttribute decodes: the image at `attr`.
bool decoded(HandlerFrame& frame, Tango::DeviceAttribute& attr, const std::string& format, ArrayPtr& out) {
  Tango::EncodedAttribute codec;
  int width = 0;
  int height = 0;
  if (format == "GRAY8" || format == "JPEG_GRAY8" || format == "RGB24" || format == "JPEG_RGB") {
    const bool gray = format == "GRAY8" || format == "JPEG_GRAY8";
    unsigned char* pixels = nullptr;
    if (!frame.call([&] {
          if (gray)
            codec.decode_gray8(&attr, &width, &height, &pixels);
          else
            codec.decode_rgb32(&attr, &width, &height, &pixels);
        }))
      return false;
    std::unique_ptr<unsigned char[]> owned(pixels);
    return gray ? image_of(frame, pixels, width, height, 1, 1, mxUINT8_CLASS, out)
                : image_of(frame, pixels, width, height, 3, 4, mxUINT8_CLASS, out);
  }
  if (format == "GRAY16") {
    unsigned short* pixels = nullptr;
    if (!frame.call([&] { codec.decode_gray16(&attr, &width, &height, &pixels); })) return false;
    std::unique_ptr<unsigned short[]> owned(pixels);
    return image_of(frame, pixels, width, height, 1, 1, mxUINT16_CLASS, out);
  }
  return frame.refuse(
      "invalid value",
      "the format " + format + " is not one the Tango library decodes (GRAY8, GRAY16, RGB24, JPEG_GRAY8, JPEG_RGB)");
}

}  // namespace

int Engine::decode_image() {
  HandlerFrame frame("decode_image");
  const mxArray* value = frame.read_array(1, -1, -1, -1);
  if (value == nullptr) return kError;
  const mxArray* format = mxIsStruct(value) && mxGetNumberOfElements(value) == 1 ? mxGetField(value, 0, "format")
                                                                                 : nullptr;
  const mxArray* data = format != nullptr ? mxGetField(value, 0, "data") : nullptr;
  if (data == nullptr || !mxIsUint8(data) || mxIsSparse(data))
    return frame.fail("invalid argin specified", "1-by-1 struct with fields format (char) and data (uint8) expected");
  std::string text;
  if (!frame.read_text(format, "field", text)) return kError;
  const unsigned char* bytes = static_cast<const unsigned char*>(mxGetData(data));
  std::vector<unsigned char> copy(bytes, bytes + mxGetNumberOfElements(data));
  Tango::DeviceAttribute attr;
  attr.insert(text, copy);
  ArrayPtr image;
  if (!decoded(frame, attr, text, image)) return kError;
  return frame.done(std::move(image));
}

int Engine::attribute_history_items() {
  HandlerFrame frame("attribute_history");
  std::string attribute;
  int depth = 0;
  Times times = Times::kDateNumber;
  DeviceDesc* desc = frame.open_after(
      [&] { return frame.read_string(2, attribute) && frame.read_int(3, depth) && read_times(frame, 4, times); },
      [&] { return "failed to execute attribute_history on " + frame.device_name(); });
  if (desc == nullptr) return kError;
  const int index = frame.cached_attribute(attribute, Use::kRead);
  if (index < 0) return kError;
  std::unique_ptr<std::vector<Tango::DeviceAttributeHistory>> kept;
  if (!frame.call([&] { kept.reset(desc->proxy()->attribute_history(attribute, depth)); })) return kError;
  std::vector<Entry> entries(kept ? kept->size() : 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    Tango::DeviceAttributeHistory& k = (*kept)[i];
    Entry& e = entries[i];
    e.time = DataAdapter::time(k.time, times);
    e.quality = quality_name(k.quality);
    if (k.has_failed()) {
      e.error = records::error_text(k.get_err_stack());
      continue;
    }
    Decode::Values v = Decode::values(k, layout_of(desc, index, k));
    if (v.value.failed()) return frame.refused(v.value.refusal);
    e.value = std::move(v.value.value);
  }
  return frame.give_made(EngineRecords::from(entries, Entry::Of::kAttribute));
}

int Engine::command_history_items() {
  HandlerFrame frame("command_history");
  std::string command;
  int depth = 0;
  Times times = Times::kDateNumber;
  DeviceDesc* desc = frame.open_after(
      [&] { return frame.read_string(2, command) && frame.read_int(3, depth) && read_times(frame, 4, times); },
      [&] { return "failed to execute command_history on " + frame.device_name(); });
  if (desc == nullptr || frame.cached_command(command) < 0) return kError;
  std::unique_ptr<std::vector<Tango::DeviceDataHistory>> kept;
  if (!frame.call([&] { kept.reset(CommandHistory::of(*desc->proxy(), command, depth)); })) return kError;
  std::vector<Entry> entries(kept ? kept->size() : 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    Tango::DeviceDataHistory& k = (*kept)[i];
    Entry& e = entries[i];
    e.time = DataAdapter::time(k.get_date(), times);
    if (k.has_failed()) {
      e.error = records::error_text(k.get_err_stack());
      continue;
    }
    Converted value = Decode::result(k);
    if (value.failed()) return frame.refused(value.refusal);
    e.value = std::move(value.value);
  }
  return frame.give_made(EngineRecords::from(entries, Entry::Of::kCommand));
}
