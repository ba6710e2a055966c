// Device properties, the named lists of texts the Tango database keeps for a device: read (tags 40,
// 37), write (41, 38) and delete (42, 39) one or several. Values are texts both ways; nothing is sent
// until every name and value given has been read, and each name checked as one the database can be
// sent (TangoName.h). The database server's write deletes by patterns of the device's and the
// properties' names: a write whose names hold '%' or '_' writes back what else that delete reaches
// (PropertyTable); its reads and deletes are exact.
#include <vector>

#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"
#include "registry/DatabaseClient.h"
#include "registry/PropertyTable.h"

namespace {

using Cells = InputTexts::Cells;

const char* const kName = "invalid property name specified (wrong type or dims)";
const char* const kList = "invalid property list specified (wrong type or dims)";
const char* const kValues = "invalid property value(s) specified (wrong type or dims)";
const char* const kWhat = "property name";

// The property name at position 2, refused as a property name.
bool read_name(HandlerFrame& frame, std::string& name) {
  if (frame.read_string(2, name)) return frame.tango_name(name, kWhat);
  frame.push("invalid argin specified", kName);
  return false;
}

// The 1-by-n list at `pos` (`cls`: a cell or struct array), refused with `refusal`.
auto read_row(HandlerFrame& frame, int pos, mxClassID cls, const char* refusal, const mxArray*& row) {
  return [&frame, pos, cls, refusal, &row] { return (row = frame.read_row(pos, cls, refusal)) != nullptr; };
}

// `call(proxy)` under `word`, once the device's database has answered where the engine bounds the wait
// for it (DatabaseClient::DeviceDatabases); false once its failure is written.
template <class Call>
bool on_database(HandlerFrame& frame, const char* word, DeviceDesc* desc, Call&& call) {
  return frame.call_as(word, [&] {
    Tango::DeviceProxy* proxy = desc->proxy();
    DatabaseClient::DeviceDatabases::require_answer(*proxy);
    call(proxy);
  });
}

// The properties named in `names` as the result.
int give_properties(HandlerFrame& frame, DeviceDesc* desc, std::vector<std::string>& names) {
  Tango::DbData data;
  if (!on_database(frame, "get_property", desc, [&](Tango::DeviceProxy* proxy) { proxy->get_property(names, data); }))
    return kError;
  return frame.give(data);
}

// `data` written through the device's proxy, and what else the database's write deletes (another
// property whose name the device's or the properties' names match as patterns) written back.
bool put(HandlerFrame& frame, DeviceDesc* desc, const Tango::DbData& data) {
  return on_database(frame, "put_property", desc, [&](Tango::DeviceProxy* proxy) {
    Tango::DbData ordered(data);
    Tango::Database* db = proxy->get_device_db();
    if (db == nullptr) {
      proxy->put_property(ordered);  // a device without the database: the library's refusal
      return;
    }
    std::vector<PropertyTable::Held> props;
    for (const Tango::DbDatum& d : data) props.push_back({{proxy->dev_name(), d.name}, d.value_string});
    const PropertyTable::Write plan(*db, PropertyTable::Kind::kDevice, std::move(props), false);
    for (size_t i = 0; i < data.size(); ++i) ordered[i] = data[plan.order()[i]];
    proxy->put_property(ordered);
    plan.put_back();
  });
}

// Element i of a property struct array as a datum.
bool read_datum(HandlerFrame& frame, const mxArray* list, size_t i, Tango::DbData& data) {
  std::string name;
  if (!frame.read_text_field(list, i, "name", name) || !frame.tango_name(name, kWhat)) return false;
  Tango::DbDatum datum(name);
  const mxArray* values = mxGetField(list, static_cast<mwIndex>(i), "value");
  if (values == nullptr) return frame.refuse("invalid argin specified", "struct should contain a field named 'value'");
  if (!mxIsCell(values) || mxGetM(values) != 1 || mxGetN(values) == 0)
    return frame.refuse("invalid argin specified", "1-by-n cell array expected for field 'value'");
  std::vector<std::string> texts;
  if (!frame.read_texts(values, Cells::kValues, texts)) return false;
  datum << texts;
  data.push_back(datum);
  return true;
}

}  // namespace

int Velmora::get_property() {
  HandlerFrame frame("get_property");
  const mxArray* name = nullptr;
  DeviceDesc* desc = frame.open_after(read_row(frame, 2, mxCHAR_CLASS, kName, name));
  if (desc == nullptr) return kError;
  std::vector<std::string> names(1);
  if (!frame.read_text(name, "char array", names[0]) || !frame.tango_name(names[0], kWhat)) return kError;
  return give_properties(frame, desc, names);
}

int Velmora::get_properties() {
  HandlerFrame frame("get_properties");
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after(read_row(frame, 2, mxCELL_CLASS, kList, list));
  if (desc == nullptr) return kError;
  std::vector<std::string> names;
  if (!frame.read_tango_names(list, kWhat, names)) return kError;
  return give_properties(frame, desc, names);
}

int Velmora::put_property() {
  HandlerFrame frame("put_property");
  std::string name;
  const mxArray* values = nullptr;
  DeviceDesc* desc = frame.open_after(
      [&] { return read_name(frame, name) && read_row(frame, 3, mxCELL_CLASS, kValues, values)(); });
  if (desc == nullptr) return kError;
  std::vector<std::string> texts;
  if (!frame.read_texts(values, Cells::kValues, texts)) return kError;
  Tango::DbData data(1, Tango::DbDatum(name));
  data[0] << texts;
  return put(frame, desc, data) ? kNoError : kError;
}

int Velmora::put_properties() {
  HandlerFrame frame("put_properties");
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after(read_row(frame, 2, mxSTRUCT_CLASS, kList, list));
  if (desc == nullptr) return kError;
  // Every element is read before anything is sent: one refusal writes nothing.
  Tango::DbData data;
  for (size_t i = 0; i < mxGetN(list); ++i)
    if (!read_datum(frame, list, i, data)) return kError;
  return put(frame, desc, data) ? kNoError : kError;
}

int Velmora::del_property() {
  HandlerFrame frame("del_property");
  std::string name;
  DeviceDesc* desc = frame.open_after([&] { return read_name(frame, name); });
  if (desc == nullptr) return kError;
  return on_database(frame, "delete_property", desc, [&](Tango::DeviceProxy* proxy) { proxy->delete_property(name); })
             ? kNoError
             : kError;
}

int Velmora::del_properties() {
  HandlerFrame frame("del_properties");
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after(read_row(frame, 2, mxCELL_CLASS, kList, list));
  if (desc == nullptr) return kError;
  std::vector<std::string> names;
  if (!frame.read_tango_names(list, kWhat, names)) return kError;
  return on_database(frame, "delete_property", desc, [&](Tango::DeviceProxy* proxy) { proxy->delete_property(names); })
             ? kNoError
             : kError;
}
