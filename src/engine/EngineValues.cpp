// The engine's own tags, for the named functions: a value read (200), several attributes of a device
// (201) or one attribute of several devices (202) read item by item, a value written (203) or several
// (204), a command run (205). Values are converted from what MATLAB code passes (a double for an
// integer type that holds it, a label for an enumeration...), results shaped as the functions give
// them, and a failure is raised by the dispatcher as an identified error.
#include <algorithm>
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
#include "operations/CommandHistory.h"
#include "engine/DatabaseCall.h"
#include "operations/HandlerFrame.h"
#include "engine/Engine.h"
#include "engine/TimeOption.h"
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
  DeviceDesc* desc = frame.open_after([&] { return frame.read_string(2, attribute) && read_times(frame, 3, times); },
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

// One device of a call on many: opened (or why not), and the request sent to it, whose reply is
// waited for once every request has gone.
struct Target {
  std::string name;
  DeviceDesc* desc = nullptr;
  Refusal unusable;  // why the device cannot be asked, when it cannot
  long request = -1;
};

// The devices named, each opened (in order: the library opens one at a time).
std::vector<Target> targets_of(const std::vector<std::string>& devices) {
  std::vector<Target> targets(devices.size());
  for (size_t i = 0; i < devices.size(); ++i) {
    targets[i].name = devices[i];
    targets[i].desc = DevRepository::instance()->device_desc(devices[i], targets[i].unusable);
  }
  return targets;
}

Refusal not_found(const std::string& attribute, const std::string& device) {
  return Refusal("API_AttrNotFound", attribute + " is not a valid " + device + " attribute", "Velmora::read_attribute");
}

// A 1-by-n cell of names, or one name (a char row) as a list of one.
bool read_name_list(HandlerFrame& frame, int pos, std::vector<std::string>& names, bool& listed) {
  listed = pos < MexArgs::current().nrhs() && mxIsCell(MexArgs::current().prhs()[pos]);
  if (listed) return read_names(frame, pos, "invalid attribute list specified (wrong type or dims)", names);
  names.resize(1);
  return frame.read_string(pos, names[0]);
}

// The devices of a call on many at position 1: a 1-by-n cell of names and patterns, the call refused
// as a whole for one that holds what no Tango name holds, before any device is asked.
bool read_device_list(HandlerFrame& frame, std::vector<std::string>& devices) {
  const mxArray* list = frame.read_row(1, mxCELL_CLASS, "invalid device list specified (wrong type or dims)");
  return list != nullptr && frame.read_texts(list, InputTexts::Cells::kNames, devices, [&](const std::string& d) {
           return frame.tango_name(d, DatabaseClient::is_pattern(d) ? "pattern" : "device name");
         });
}

const char* const lk_done_fields[] = {"device", "name", "error"};
const char* const lk_run_fields[] = {"device", "name", "value", "error"};

// A name holding '*' is a pattern of the database's: it stands for the devices exported now that it
// matches, in the database's order. False once the failure is written.
bool expand_patterns(HandlerFrame& frame, std::vector<std::string>& devices) {
  const auto pattern = std::find_if(devices.begin(), devices.end(), DatabaseClient::is_pattern);
  return pattern == devices.end() ||
         ask(frame, "get_device_exported", "devices " + *pattern, [&](Tango::Database&) { devices = DatabaseClient::expand(devices); });
}

}  // namespace

// Every request is sent before any reply is waited for: N devices cost the slowest of them, and one
// that does not answer costs its own time-out, once, while the others keep their values.
int Engine::read_devices() {
  HandlerFrame frame("read_attribute");
  std::vector<std::string> devices;
  std::vector<std::string> names;
  bool listed = false;
  Times times = Times::kDateNumber;
  if (!read_device_list(frame, devices) || !read_name_list(frame, 2, names, listed) ||
      !read_times(frame, 3, times))
    return kError;
  if (!expand_patterns(frame, devices)) return kError;
  const size_t m = names.size();
  std::vector<Target> targets = targets_of(devices);
  // Item (j, i): attribute j of device i, so that one attribute of N devices is 1-by-N.
  std::vector<Item> items(m * targets.size());
  std::vector<std::vector<int>> index(targets.size(), std::vector<int>(m, -1));
  std::vector<std::vector<std::string>> asked(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    for (size_t j = 0; j < m; ++j) {
      Item& item = items[i * m + j];
      item.device = t.name;
      item.name = names[j];
      if (t.desc == nullptr) {
        item.failed(t.unusable);
        continue;
      }
      index[i][j] = t.desc->attr_exists(names[j]);
      if (index[i][j] < 0) item.failed(not_found(names[j], t.name));
      else asked[i].push_back(names[j]);
    }
    if (t.desc == nullptr || asked[i].empty()) continue;
    try {
      t.request = t.desc->proxy()->read_attributes_asynch(asked[i]);
    } catch (const Tango::DevFailed& e) {
      t.unusable = Refusal(e);
    }
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    if (t.desc == nullptr || asked[i].empty()) continue;
    std::unique_ptr<std::vector<Tango::DeviceAttribute>> readings;
    Refusal why = t.unusable;
    if (t.request >= 0) {
      try {
        readings.reset(t.desc->proxy()->read_attributes_reply(t.request, 0));
      } catch (const Tango::DevFailed& e) {
        why = Refusal(e);
      }
    }
    size_t k = 0;
    for (size_t j = 0; j < m; ++j) {
      if (index[i][j] < 0) continue;
      Item& item = items[i * m + j];
      if (readings && k < readings->size()) fill(item, t.desc, index[i][j], (*readings)[k], times);
      else item.failed(why.empty() ? Refusal("internal error", "read_attributes answered too few values", "Velmora::read_attribute") : why);
      ++k;
    }
  }
  return give_items(frame, items, m, targets.size());
}

int Engine::write_devices() {
  HandlerFrame frame("write_attribute");
  std::vector<std::string> devices;
  std::string attribute;
  const mxArray* given = nullptr;
  if (!read_device_list(frame, devices) || !frame.read_string(2, attribute) ||
      (given = frame.read_array(3, -1, -1, -1)) == nullptr || !expand_patterns(frame, devices))
    return kError;
  // One value for every device, or a cell of one value per device (reached, patterns expanded).
  const bool each = mxIsCell(given) && mxGetNumberOfElements(given) == devices.size() && !devices.empty();
  std::vector<Target> targets = targets_of(devices);
  std::vector<Refusal> failed(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    if (t.desc == nullptr) {
      failed[i] = t.unusable;
      continue;
    }
    const int index = t.desc->attr_exists(attribute);
    if (index < 0) {
      failed[i] = not_found(attribute, t.name);
      continue;
    }
    if (!t.desc->is_attr_writable(index)) {
      failed[i] = Refusal("API_AttrNotWritable", "attribute " + attribute + " of " + t.name + " is not writable", "Velmora::write_attribute");
      continue;
    }
    const mxArray* value = each ? mxGetCell(given, static_cast<mwIndex>(i)) : given;
    Tango::DeviceAttribute attr;
    if (value == nullptr || !Encode::attribute(declared(t.desc, index), t.desc->attr(index).name, value, attr, failed[i])) {
      if (failed[i].empty()) failed[i] = Refusal("invalid argin specified", "one value per device expected", "Velmora::write_attribute");
      continue;
    }
    try {
      t.request = t.desc->proxy()->write_attribute_asynch(attr);
    } catch (const Tango::DevFailed& e) {
      failed[i] = Refusal(e);
    }
  }
  StructBuilder s(targets.size(), lk_done_fields);
  if (!s) return frame.out_of_memory("mxCreateStructArray");
  std::string error_before;
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    if (t.request >= 0) {
      try {
        t.desc->proxy()->write_attribute_reply(t.request, 0);
      } catch (const Tango::DevFailed& e) {
        failed[i] = Refusal(e);
      }
    }
    Item item;
    if (!failed[i].empty()) item.failed(failed[i]);
    const bool made = s.set_text(i, 0, t.name) && s.set_text_as_before(i, 1, attribute, &attribute) &&
                      s.set_text_as_before(i, 2, item.error, &error_before);
    if (!made) return frame.out_of_memory(s.failed_creation());
    error_before = std::move(item.error);
  }
  return frame.done(s.release());
}

int Engine::command_devices() {
  HandlerFrame frame("command_inout");
  std::vector<std::string> devices;
  std::string command;
  if (!read_device_list(frame, devices) || !frame.read_string(2, command) || !expand_patterns(frame, devices))
    return kError;
  const bool given = MexArgs::current().nrhs() > 3;
  const mxArray* arg = given ? MexArgs::current().prhs()[3] : nullptr;
  std::vector<Target> targets = targets_of(devices);
  std::vector<Refusal> failed(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    if (t.desc == nullptr) {
      failed[i] = t.unusable;
      continue;
    }
    const int index = t.desc->cmd_exists(command);
    if (index < 0) {
      failed[i] = Refusal("command not found", command + " is not a valid " + t.name + " command", "Velmora::command_inout");
      continue;
    }
    const long in_type = t.desc->cmd(index).in_type;
    if ((in_type == Tango::DEV_VOID) == given) {
      failed[i] = Refusal("invalid argin specified", "command " + command + (given ? " takes no argument" : " takes an argument"),
                          "Velmora::command_inout");
      continue;
    }
    Tango::DeviceData argin;
    if (given && !Encode::argin(in_type, arg, argin, failed[i])) continue;
    try {
      t.request = given ? t.desc->proxy()->command_inout_asynch(command, argin) : t.desc->proxy()->command_inout_asynch(command);
    } catch (const Tango::DevFailed& e) {
      failed[i] = Refusal(e);
    }
  }
  StructBuilder s(targets.size(), lk_run_fields);
  if (!s) return frame.out_of_memory("mxCreateStructArray");
  std::string error_before;
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    ArrayPtr value;
    if (t.request >= 0) {
      try {
        Tango::DeviceData reply = t.desc->proxy()->command_inout_reply(t.request, 0);
        Converted result = Decode::result(reply);
        if (result.failed()) failed[i] = result.refusal;
        else value = std::move(result.value);
      } catch (const Tango::DevFailed& e) {
        failed[i] = Refusal(e);
      }
    }
    Item item;
    if (!failed[i].empty()) item.failed(failed[i]);
    const bool made = s.set_text(i, 0, t.name) && s.set_text_as_before(i, 1, command, &command) &&
                      s.set(i, 2, value ? value.release() : none().release(), "mxCreateNumericArray") &&
                      s.set_text_as_before(i, 3, item.error, &error_before);
    if (!made) return frame.out_of_memory(s.failed_creation());
    error_before = std::move(item.error);
  }
  return frame.done(s.release());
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
               (values = frame.read_row(3, mxCELL_CLASS, "invalid value list specified (a cell, one value per attribute)")) != nullptr;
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
  const int index = frame.cached_command(command);
  if (index < 0) return kError;
  const DeviceDesc::MinCmdInfo& info = desc->cmd(index);
  // An argument is given exactly when the command takes one: one given to a command that takes none
  // would be dropped without a word.
  const bool given = MexArgs::current().nrhs() > 3;
  if (MexArgs::current().nrhs() > 4) return frame.fail("invalid argin specified", "one argument at the most");
  if (info.in_type == Tango::DEV_VOID && given)
    return frame.fail("invalid argin specified", "command " + command + " takes no argument");
  if (info.in_type != Tango::DEV_VOID && !given)
    return frame.fail("invalid argin specified", "command " + command + " takes an argument");

  Tango::DeviceData argin;
  if (given) {
    Refusal why;
    if (!Encode::argin(info.in_type, MexArgs::current().prhs()[3], argin, why)) return frame.refused(why);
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
          if (gray) codec.decode_gray8(&attr, &width, &height, &pixels);
          else codec.decode_rgb32(&attr, &width, &height, &pixels);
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
  return frame.refuse("invalid value", "the format " + format + " is not one the Tango library decodes (GRAY8, GRAY16, RGB24, JPEG_GRAY8, JPEG_RGB)");
}

}  // namespace

int Engine::decode_image() {
  HandlerFrame frame("decode_image");
  const mxArray* value = frame.read_array(1, -1, -1, -1);
  if (value == nullptr) return kError;
  const mxArray* format = mxIsStruct(value) && mxGetNumberOfElements(value) == 1 ? mxGetField(value, 0, "format") : nullptr;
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
