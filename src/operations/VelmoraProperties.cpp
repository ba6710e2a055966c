// Device properties, the named lists of texts the Tango database keeps for a device: read (tags 40,
// 37), write (41, 38) and delete (42, 39) one or several. Values are texts both ways; nothing is sent
// until every name and value given has been read.
#include <vector>

#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

const char* const kName = "invalid property name specified (wrong type or dims)";
const char* const kList = "invalid property list specified (wrong type or dims)";
const char* const kValues = "invalid property value(s) specified (wrong type or dims)";

// The text of one cell into `out`; with `rows_checked`, only a one-row char array is taken.
bool cell_text(HandlerFrame& frame, const mxArray* cells, size_t i, bool rows_checked, std::string& out) {
  const mxArray* cell = mxGetCell(cells, i);
  if (cell == nullptr) return frame.refuse("internal error", "mxGetCell failed");
  if (rows_checked && (!mxIsChar(cell) || mxGetM(cell) != 1))
    return frame.refuse("invalid argin specified", "unexpected cell content (1-by-n char array expected)");
  return frame.read_text(cell, "cell", out);
}

// The texts of a cell row: names (one-row char arrays) or values (whatever has a text).
bool cell_texts(HandlerFrame& frame, const mxArray* cells, bool rows_checked, std::vector<std::string>& out) {
  out.resize(mxGetN(cells));
  for (size_t i = 0; i < out.size(); ++i)
    if (!cell_text(frame, cells, i, rows_checked, out[i])) return false;
  return true;
}

// The property name at position 2, refused as a property name.
bool read_name(HandlerFrame& frame, std::string& name) {
  if (frame.read_string(2, name)) return true;
  frame.push("invalid argin specified", kName);
  return false;
}

// The common opening after the inputs are fetched: the device.
DeviceDesc* device_of(HandlerFrame& frame) {
  DeviceDesc* desc = frame.find_device("com. error");
  if (desc == nullptr) frame.fail();
  return desc;
}

// The properties named in `names` as the result.
int give_properties(HandlerFrame& frame, DeviceDesc* desc, std::vector<std::string>& names) {
  Tango::DbData data;
  if (!frame.call_as("get_property", [&] { desc->proxy()->get_property(names, data); })) return frame.fail();
  return frame.give(data);
}

// Element i of a property struct array as a datum.
bool read_datum(HandlerFrame& frame, const mxArray* list, size_t i, Tango::DbData& data) {
  std::string name;
  if (!frame.read_text_field(list, i, "name", name)) return false;
  Tango::DbDatum datum(name);
  const mxArray* values = mxGetField(list, i, "value");
  if (values == nullptr) return frame.refuse("invalid argin specified", "struct should contain a field named 'value'");
  if (!mxIsCell(values) || mxGetM(values) != 1 || mxGetN(values) == 0)
    return frame.refuse("invalid argin specified", "1-by-n cell array expected for field 'value'");
  std::vector<std::string> texts;
  if (!cell_texts(frame, values, false, texts)) return false;
  datum << texts;
  data.push_back(datum);
  return true;
}

}  // namespace

int Velmora::get_property() {
  HandlerFrame frame("get_property");
  if (!frame.read_device()) return frame.fail();
  const mxArray* name = frame.read_row(2, mxCHAR_CLASS, kName);
  if (name == nullptr) return frame.fail();
  DeviceDesc* desc = device_of(frame);
  if (desc == nullptr) return kError;
  std::vector<std::string> names(1);
  if (!frame.read_text(name, "char array", names[0])) return kError;
  return give_properties(frame, desc, names);
}

int Velmora::get_properties() {
  HandlerFrame frame("get_properties");
  if (!frame.read_device()) return frame.fail();
  const mxArray* list = frame.read_row(2, mxCELL_CLASS, kList);
  if (list == nullptr) return frame.fail();
  DeviceDesc* desc = device_of(frame);
  if (desc == nullptr) return kError;
  std::vector<std::string> names;
  if (!cell_texts(frame, list, true, names)) return kError;
  return give_properties(frame, desc, names);
}

int Velmora::put_property() {
  HandlerFrame frame("put_property");
  std::string name;
  if (!frame.read_device() || !read_name(frame, name)) return frame.fail();
  const mxArray* values = frame.read_row(3, mxCELL_CLASS, kValues);
  if (values == nullptr) return frame.fail();
  DeviceDesc* desc = device_of(frame);
  if (desc == nullptr) return kError;
  std::vector<std::string> texts;
  if (!cell_texts(frame, values, false, texts)) return kError;
  Tango::DbData data(1, Tango::DbDatum(name));
  data[0] << texts;
  if (!frame.call_as("put_property", [&] { desc->proxy()->put_property(data); })) return frame.fail();
  return kNoError;
}

int Velmora::put_properties() {
  HandlerFrame frame("put_properties");
  if (!frame.read_device()) return frame.fail();
  const mxArray* list = frame.read_row(2, mxSTRUCT_CLASS, kList);
  if (list == nullptr) return frame.fail();
  DeviceDesc* desc = device_of(frame);
  if (desc == nullptr) return kError;
  // Every element is read before anything is sent: one refusal writes nothing.
  Tango::DbData data;
  for (size_t i = 0; i < mxGetN(list); ++i)
    if (!read_datum(frame, list, i, data)) return kError;
  if (!frame.call_as("put_property", [&] { desc->proxy()->put_property(data); })) return frame.fail();
  return kNoError;
}

int Velmora::del_property() {
  HandlerFrame frame("del_property");
  std::string name;
  if (!frame.read_device() || !read_name(frame, name)) return frame.fail();
  DeviceDesc* desc = device_of(frame);
  if (desc == nullptr) return kError;
  if (!frame.call_as("delete_property", [&] { desc->proxy()->delete_property(name); })) return frame.fail();
  return kNoError;
}

int Velmora::del_properties() {
  HandlerFrame frame("del_properties");
  if (!frame.read_device()) return frame.fail();
  const mxArray* list = frame.read_row(2, mxCELL_CLASS, kList);
  if (list == nullptr) return frame.fail();
  DeviceDesc* desc = device_of(frame);
  if (desc == nullptr) return kError;
  std::vector<std::string> names;
  if (!cell_texts(frame, list, true, names)) return kError;
  if (!frame.call_as("delete_property", [&] { desc->proxy()->delete_property(names); })) return frame.fail();
  return kNoError;
}
