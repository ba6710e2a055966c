// The database's view of the control system (the engine): the devices it lists by name (230), of a
// class (231) or of a server (232), its classes (233) and servers (234); class properties (235-237)
// and attribute properties (238-240) read, written and deleted; device properties written (241);
// the time-out of the engine's database client (242, 243).
//
// Every write of properties keeps what was there. The Tango database server deletes a property's
// values and then inserts the new ones a row at a time, without a transaction: a value it refuses
// half-way leaves that property cut or empty and the properties before it written. So what the
// database cannot store is refused before anything is sent (DatabaseLimits), the values there are
// read before the write, and a write the database refuses all the same is undone with them; the
// error's message says whether it was. Its deletes take the names as patterns: the same read finds
// what else they reach, which is written back after the write and after its undo (PropertyTable).
// Reads of class properties escape the names the server matches by pattern.
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "call/Failure.h"
#include "call/HostUnwind.h"
#include "conversion/EngineRecords.h"
#include "engine/DatabaseCall.h"
#include "engine/Engine.h"
#include "operations/HandlerFrame.h"
#include "platform/Arrays.h"
#include "registry/DatabaseClient.h"
#include "registry/DatabaseLimits.h"
#include "registry/PropertyTable.h"

namespace {

using Cells = InputTexts::Cells;

const char* const kNames = "invalid property name list specified (wrong type or dims)";
const char* const kList = "invalid property list specified (wrong type or dims)";

// ---- lists ----------------------------------------------------------------------------------------

// The option at `pos`, when given: the devices exported now ('exported', the default) or every
// device the database defines ('defined').
bool read_scope(HandlerFrame& frame, int pos, bool& defined) {
  defined = false;
  if (pos >= MexArgs::current().nrhs()) return true;
  std::string word;
  if (!frame.read_string(pos, word)) return false;
  defined = word == "defined";
  return defined || word == "exported" ||
         frame.refuse("invalid argin specified",
                      "the devices listed are the 'exported' ones (running) or every one 'defined'");
}

// The name at `pos`, `what` naming it: one the database can be sent (TangoName.h).
bool read_name(HandlerFrame& frame, int pos, const char* what, std::string& name) {
  return frame.read_string(pos, name) && frame.tango_name(name, what);
}

// The one text at position 1 (a pattern, a class, a server) and the option after it.
bool read_selection(HandlerFrame& frame, const char* what, std::string& text, bool* defined) {
  return read_name(frame, 1, what, text) && (defined == nullptr || read_scope(frame, 2, *defined));
}

// ---- properties -----------------------------------------------------------------------------------

using records::Property;

int give_properties(HandlerFrame& frame, std::vector<Property>& props) {
  return frame.give_made(EngineRecords::from(props));
}

std::vector<Property> properties_of(const Tango::DbData& data) {
  std::vector<Property> out;
  out.reserve(data.size());
  for (const Tango::DbDatum& d : data) out.push_back({d.name, d.value_string});
  return out;
}

Tango::DbData data_of(const std::vector<std::string>& names) {
  Tango::DbData data;
  for (const std::string& n : names) data.push_back(Tango::DbDatum(n));
  return data;
}

// The properties named, in order, from `stored` (names matched in any letter case, as the database
// matches them): none for a name not there.
std::vector<Property> pick(const std::vector<Property>& stored, const std::vector<std::string>& names) {
  std::vector<Property> out;
  for (const std::string& n : names) {
    out.push_back({n, {}});
    for (const Property& p : stored)
      if (PropertyTable::same_name(p.name, n)) {
        out.back().values = p.values;
        break;
      }
  }
  return out;
}

// The names at `pos` (a 1-by-n cell of char rows), when given; `given` says whether they were.
bool read_names(HandlerFrame& frame, int pos, std::vector<std::string>& names, bool* given = nullptr) {
  if (given != nullptr) {
    *given = pos < MexArgs::current().nrhs();
    if (!*given) return true;
  }
  const mxArray* list = frame.read_row(pos, mxCELL_CLASS, kNames);
  return list != nullptr && frame.read_tango_names(list, "property name", names);
}

// A name the database is to store (of a class, an attribute, a property): one it can store.
bool check_name(HandlerFrame& frame, const char* what, const std::string& name) {
  if (name.empty()) return frame.refuse("invalid argin specified", std::string("an empty ") + what + " name");
  const std::string why = DatabaseLimits::unstorable(name, DatabaseLimits::kNameLength);
  return why.empty() || frame.refuse("invalid value", std::string(what) + " name " + name.substr(0, 40) +
                                                          (name.size() > 40 ? "...: " : ": ") + why);
}

// How the kinds of property differ for a write.
struct Kind {
  const char* what;  // "class", "attribute", "device": for the messages
  bool by_pattern;   // the database reads and deletes these by a pattern of their name (below)
};

// The 1-by-n struct at `pos`: each element a name and a cell of values (of any count, none
// included), each one the database can store. Every element is read and checked before anything
// is sent.
bool read_properties(HandlerFrame& frame, int pos, const Kind& kind, std::vector<Property>& props) {
  const mxArray* list = frame.read_row(pos, mxSTRUCT_CLASS, kList);
  if (list == nullptr) return false;
  for (size_t i = 0; i < mxGetN(list); ++i) {
    Property p;
    if (!frame.read_text_field(list, i, "name", p.name) || !frame.tango_name(p.name, "property name") ||
        !check_name(frame, "property", p.name))
      return false;
    // A name the database reads or deletes as a pattern: with '*' it could never be read or deleted
    // alone, and putting it back by deleting would delete every property it matches; past ASCII it
    // could be written but never read or deleted again.
    if (kind.by_pattern && p.name.find('*') != std::string::npos)
      return frame.refuse("invalid argin specified", "property name " + p.name + ": the database takes '*' in a " +
                                                         kind.what + " property's name as a wildcard");
    const std::string unmatched = kind.by_pattern ? DatabaseLimits::unmatchable(p.name) : std::string();
    if (!unmatched.empty())
      return frame.refuse("invalid value",
                          "property name " + p.name + ": " + unmatched + " in a " + kind.what + " property's name");
    const mxArray* values = mxGetField(list, static_cast<mwIndex>(i), "value");
    if (values == nullptr)
      return frame.refuse("invalid argin specified", "struct should contain a field named 'value'");
    const bool empty = mxIsCell(values) && mxGetNumberOfElements(values) == 0;
    if (!mxIsCell(values) || (!empty && mxGetM(values) != 1))
      return frame.refuse("invalid argin specified", "1-by-k cell array expected for field 'value' of " + p.name);
    size_t k = 0;
    if (!empty && !frame.read_texts(values, Cells::kValues, p.values, [&](const std::string& v) {
          const std::string why = DatabaseLimits::unstorable(v, DatabaseLimits::kValueLength);
          ++k;
          return why.empty() ||
                 frame.refuse("invalid value", "property " + p.name + ", value " + std::to_string(k) + ": " + why);
        }))
      return false;
    props.push_back(std::move(p));
  }
  return true;
}

// Where one kind of property is written and deleted.
struct Store {
  const char* read_word;  // the library's calls that read and write
  const char* write_word;
  std::string about;  // "class TangoTest": for the messages
  PropertyTable::Kind table;
  std::vector<std::string> object;  // the object's names in the table (the class; the device and attribute)
  // The database that holds them; throws the library's DevFailed where there is none.
  std::function<Tango::Database&()> database;
  std::function<void(const std::vector<std::string>&)> remove;
  // The call through which the store is reached: the database client, or a device's own proxy.
  std::function<bool(const char* word, const std::function<void()>&)> guarded;
};

// The first entry's text cut to a length a message can carry: the database's refusals quote their
// whole query, values included.
std::string shortened(const std::string& text) {
  const size_t keep = 300;
  if (text.size() <= keep + 3) return text;
  size_t cut = keep;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;  // a whole character
  return text.substr(0, cut) + "...";
}

// The first line of a failure's text, for the message of one that follows another.
std::string first_line(const std::string& text) { return shortened(text.substr(0, text.find('\n'))); }

std::string listed(const std::vector<Property>& props) {
  std::string out;
  for (size_t i = 0; i < props.size(); ++i)
    out += (i == 0 ? "" : i + 1 == props.size() ? " and " : ", ") + props[i].name;
  return out;
}

// `call` made; false with what failed in `errors`, an entry of ours for a failure that is not the
// library's.
bool attempt(const char* word, Tango::DevErrorList& errors, const std::function<void()>& call) {
  const auto one = [&](const char* reason, const char* desc) {
    errors.length(1);
    errors[0].reason = CORBA::string_dup(reason);
    errors[0].desc = CORBA::string_dup(desc);
    errors[0].origin = CORBA::string_dup(origin_of(word).c_str());
    errors[0].severity = Tango::ERR;
  };
  try {
    call();
    return true;
  } catch (const Tango::DevFailed& e) {
    errors = e.errors;
  } catch (const std::bad_alloc&) {
    one("out of memory", "the write's allocation failed");
  } catch (...) {
    HostUnwind::let_through();
    one("unknown error", "unknown exception caught");
  }
  if (errors.length() == 0) one("unknown error", "");
  return false;
}

// The write's failure `errors`, its first text followed by `said` (what became of the write).
int write_failed(HandlerFrame& frame, const Store& store, Tango::DevErrorList& errors, const std::string& said) {
  errors[0].desc = CORBA::string_dup((shortened(errors[0].desc.in()) + "; " + said).c_str());
  const std::string w(store.write_word);
  return frame.refused(Refusal(errors).then(w + " failed", "failed to execute " + w + " for " + store.about,
                                            origin_of(store.write_word)));
}

// `props` written into `store`, keeping what was there: read first (with what else the database's
// write would delete), written, what else it deleted written back, and all put back when the write
// fails.
int put_keeping(HandlerFrame& frame, const Store& store, const std::vector<Property>& props) {
  if (props.empty()) return kNoError;
  std::vector<PropertyTable::Held> wanted;
  for (const Property& p : props) {
    wanted.push_back({store.object, p.values});
    wanted.back().keys.push_back(p.name);
  }
  std::optional<PropertyTable::Write> plan;
  if (!store.guarded(store.read_word, [&] { plan.emplace(store.database(), store.table, std::move(wanted), true); }))
    return kError;  // nothing written

  Tango::DevErrorList errors;
  if (attempt(store.write_word, errors, [&] { plan->write(plan->props()); })) {
    if (attempt(store.write_word, errors, [&] { plan->put_back(); })) return kNoError;
    return write_failed(frame, store, errors,
                        "the write was made, but " + PropertyTable::listed(plan->others()) +
                            ", which the database deleted with it, could not be written back: "
                            "they may have lost values");
  }

  // Undone: each property as it was, with its values again, or deleted where it had none, and what
  // else the database deleted written back. How far the write went is not known, so every property
  // of it is put back.
  std::vector<PropertyTable::Held> back;
  std::vector<std::string> gone;
  for (const PropertyTable::Held& b : plan->before()) {
    if (b.values.empty())
      gone.push_back(b.keys.back());
    else
      back.push_back(b);
  }
  std::string at_risk = listed(props);
  if (!plan->others().empty())
    at_risk += " (and " + PropertyTable::listed(plan->others()) + ", which the write reached)";
  Tango::DevErrorList undo_errors;
  const bool undone = attempt(store.write_word, undo_errors, [&] {
    plan->write(back);
    if (!gone.empty()) store.remove(gone);
    plan->put_back();
  });
  return write_failed(frame, store, errors,
                      undone ? "the write was undone: what " + listed(props) + " held before was put back"
                             : "the write could not be undone (" + first_line(Failure::message(undo_errors)) +
                                   "): " + at_risk + " may have lost values");
}

// The store of a class's properties, or of an attribute's, in the engine's database client.
Store class_store(HandlerFrame& frame, const std::string& cls) {
  Store s;
  s.read_word = "get_class_property";
  s.write_word = "put_class_property";
  s.about = "class " + cls;
  s.table = PropertyTable::Kind::kClass;
  s.object = {cls};
  s.database = []() -> Tango::Database& { return DatabaseClient::get(); };
  s.remove = [cls](const std::vector<std::string>& names) {
    Tango::DbData data = data_of(names);
    DatabaseClient::get().delete_class_property(cls, data);
  };
  const std::string about = s.about;
  s.guarded = [&frame, about](const char* word, const std::function<void()>& call) {
    return ask(frame, word, about, [&](Tango::Database&) { call(); });
  };
  return s;
}

// Every property of attribute `attr` of `device`, the attribute's name matched as itself (the
// server's own read would take it as a pattern: PropertyTable).
std::vector<Property> attribute_properties(const std::string& device, const std::string& attr) {
  std::vector<Property> out;
  for (PropertyTable::Held& h :
       PropertyTable::properties(DatabaseClient::get(), PropertyTable::Kind::kAttribute, {device, attr}))
    out.push_back({h.keys.back(), std::move(h.values)});
  return out;
}

Store attribute_store(HandlerFrame& frame, const std::string& device, const std::string& attr) {
  Store s;
  s.read_word = "get_device_attribute_property";
  s.write_word = "put_device_attribute_property";
  s.about = "attribute " + attr + " of " + device;
  s.table = PropertyTable::Kind::kAttribute;
  s.object = {device, attr};
  s.database = []() -> Tango::Database& { return DatabaseClient::get(); };
  s.remove = [device, attr](const std::vector<std::string>& names) {
    Tango::DbData data(1, Tango::DbDatum(attr));
    for (Tango::DbDatum& d : data_of(names)) data.push_back(d);
    DatabaseClient::get().delete_device_attribute_property(device, data);
  };
  const std::string about = s.about;
  s.guarded = [&frame, about](const char* word, const std::function<void()>& call) {
    return ask(frame, word, about, [&](Tango::Database&) { call(); });
  };
  return s;
}

// A device named for the engine's database client: the database's own name of it.
bool read_database_device(HandlerFrame& frame, std::string& device) {
  if (!read_name(frame, 1, "device name", device)) return false;
  if (device.find("://") != std::string::npos || device.find('#') != std::string::npos)
    return frame.refuse("invalid argin specified",
                        "attribute properties are those of the database TANGO_HOST names: "
                        "name the device there, as domain/family/member (not " +
                            device + ")");
  return true;
}

}  // namespace

// ---- lists ----------------------------------------------------------------------------------------

int Engine::database_devices() {
  HandlerFrame frame("get_device_exported");
  std::string pattern;
  bool defined = false;
  if (!read_selection(frame, "pattern", pattern, &defined)) return kError;
  std::vector<std::string> names;
  if (!ask(frame, defined ? "get_device_name" : "get_device_exported", "devices " + pattern, [&](Tango::Database&) {
        names = defined ? DatabaseClient::defined(pattern) : DatabaseClient::exported(pattern);
      }))
    return kError;
  return frame.give(names);
}

int Engine::class_devices() {
  HandlerFrame frame("get_device_exported_for_class");
  std::string cls;
  bool defined = false;
  if (!read_selection(frame, "class name", cls, &defined)) return kError;
  std::vector<std::string> names;
  std::string any("*");
  if (!ask(frame, defined ? "get_device_name" : "get_device_exported_for_class", "class " + cls,
           [&](Tango::Database& db) {
             names = DatabaseClient::texts(defined ? db.get_device_name(any, cls)
                                                   : db.get_device_exported_for_class(cls));
           }))
    return kError;
  return frame.give(names);
}

int Engine::server_devices() {
  HandlerFrame frame("get_device_name");
  std::string server;
  bool defined = false;
  if (!read_selection(frame, "server name", server, &defined)) return kError;
  std::vector<std::string> names;
  std::string any("*");
  if (!ask(frame, "get_device_name", "server " + server, [&](Tango::Database& db) {
        names = DatabaseClient::texts(db.get_device_name(server, any));
        if (defined) return;
        // The database lists a server's devices whatever their state: those exported now, in its order.
        const std::vector<std::string> exported = DatabaseClient::texts(db.get_device_exported(any));
        const std::set<std::string> running(exported.begin(), exported.end());
        std::vector<std::string> kept;
        for (std::string& n : names)
          if (running.count(n) != 0) kept.push_back(std::move(n));
        names = std::move(kept);
      }))
    return kError;
  return frame.give(names);
}

int Engine::database_classes() {
  HandlerFrame frame("get_class_list");
  std::string pattern;
  if (!read_selection(frame, "pattern", pattern, nullptr)) return kError;
  std::vector<std::string> names;
  if (!ask(frame, "get_class_list", "classes " + pattern,
           [&](Tango::Database& db) { names = DatabaseClient::texts(db.get_class_list(pattern)); }))
    return kError;
  return frame.give(names);
}

int Engine::database_servers() {
  HandlerFrame frame("get_server_list");
  std::string pattern;
  if (!read_selection(frame, "pattern", pattern, nullptr)) return kError;
  std::vector<std::string> names;
  if (!ask(frame, "get_server_list", "servers " + pattern,
           [&](Tango::Database& db) { names = DatabaseClient::texts(db.get_server_list(pattern)); }))
    return kError;
  return frame.give(names);
}

// ---- class properties -----------------------------------------------------------------------------

int Engine::get_class_properties() {
  HandlerFrame frame("get_class_property");
  std::string cls;
  std::vector<std::string> names;
  bool given = false;
  if (!read_name(frame, 1, "class name", cls) || !read_names(frame, 2, names, &given)) return kError;
  std::vector<Property> props;
  if ((!given || !names.empty()) && !ask(frame, "get_class_property", "class " + cls, [&](Tango::Database& db) {
        // Without names: every property the class has. The server matches the class of the list,
        // and the names read, by LIKE as they are sent: escaped, each is only itself.
        std::string pattern = PropertyTable::escaped(cls);
        if (!given) names = DatabaseClient::texts(db.get_class_property_list(pattern));
        if (names.empty()) return;
        std::vector<std::string> escaped;
        for (const std::string& n : names) escaped.push_back(PropertyTable::escaped(n));
        Tango::DbData data = data_of(escaped);
        db.get_class_property(cls, data);
        props = properties_of(data);
        // Answered under the names sent: those asked.
        for (size_t i = 0; i < props.size() && i < names.size(); ++i) props[i].name = names[i];
      }))
    return kError;
  return give_properties(frame, props);
}

int Engine::put_class_properties() {
  HandlerFrame frame("put_class_property");
  std::string cls;
  std::vector<Property> props;
  if (!read_name(frame, 1, "class name", cls) || !check_name(frame, "class", cls) ||
      !read_properties(frame, 2, Kind{"class", true}, props))
    return kError;
  return put_keeping(frame, class_store(frame, cls), props);
}

int Engine::del_class_properties() {
  HandlerFrame frame("delete_class_property");
  std::string cls;
  std::vector<std::string> names;
  if (!read_name(frame, 1, "class name", cls) || !read_names(frame, 2, names)) return kError;
  if (names.empty()) return kNoError;
  return ask(frame, "delete_class_property", "class " + cls,
             [&](Tango::Database& db) {
               Tango::DbData data = data_of(names);
               db.delete_class_property(cls, data);
             })
             ? kNoError
             : kError;
}

// ---- attribute properties -------------------------------------------------------------------------

int Engine::get_attribute_properties() {
  HandlerFrame frame("get_device_attribute_property");
  std::string device;
  std::string attr;
  std::vector<std::string> names;
  bool given = false;
  if (!read_database_device(frame, device) || !read_name(frame, 2, "attribute name", attr) ||
      !read_names(frame, 3, names, &given))
    return kError;
  std::vector<Property> props;
  if ((!given || !names.empty()) &&
      !ask(frame, "get_device_attribute_property", "attribute " + attr + " of " + device, [&](Tango::Database&) {
        props = attribute_properties(device, attr);
        if (given) props = pick(props, names);
      }))
    return kError;
  return give_properties(frame, props);
}

int Engine::put_attribute_properties() {
  HandlerFrame frame("put_device_attribute_property");
  std::string device;
  std::string attr;
  std::vector<Property> props;
  if (!read_database_device(frame, device) || !check_name(frame, "device", device) ||
      !read_name(frame, 2, "attribute name", attr) || !check_name(frame, "attribute", attr) ||
      !read_properties(frame, 3, Kind{"attribute", false}, props))
    return kError;
  return put_keeping(frame, attribute_store(frame, device, attr), props);
}

int Engine::del_attribute_properties() {
  HandlerFrame frame("delete_device_attribute_property");
  std::string device;
  std::string attr;
  std::vector<std::string> names;
  if (!read_database_device(frame, device) || !read_name(frame, 2, "attribute name", attr) ||
      !read_names(frame, 3, names))
    return kError;
  if (names.empty()) return kNoError;
  return ask(frame, "delete_device_attribute_property", "attribute " + attr + " of " + device,
             [&](Tango::Database& db) {
               Tango::DbData data(1, Tango::DbDatum(attr));
               for (Tango::DbDatum& d : data_of(names)) data.push_back(d);
               db.delete_device_attribute_property(device, data);
             })
             ? kNoError
             : kError;
}

// ---- device properties ----------------------------------------------------------------------------

int Engine::put_device_properties() {
  HandlerFrame frame("put_property");
  std::vector<Property> props;
  // The device through its own proxy, as tags 37 to 42 reach it: its database, its errors.
  DeviceDesc* desc = frame.open_after([&] { return read_properties(frame, 2, Kind{"device", true}, props); });
  if (desc == nullptr) return kError;
  Tango::DeviceProxy* proxy = desc->proxy();
  Store s;
  s.read_word = "get_property";
  s.write_word = "put_property";
  s.about = "device " + frame.device_name();
  s.table = PropertyTable::Kind::kDevice;
  s.object = {proxy->dev_name()};
  s.database = [proxy, &props]() -> Tango::Database& {
    DatabaseClient::DeviceDatabases::require_answer(*proxy);
    Tango::Database* db = proxy->get_device_db();
    if (db != nullptr) return *db;
    // A device without the database: the library's own refusal of the read, which sends nothing.
    std::vector<std::string> names{props.front().name};
    Tango::DbData none;
    proxy->get_property(names, none);
    Tango::Except::throw_exception("API_NonDatabaseDevice", "no database holds the properties of " + proxy->dev_name(),
                                   "Velmora::put_property");
  };
  s.remove = [proxy](const std::vector<std::string>& names) {
    std::vector<std::string> gone(names);
    proxy->delete_property(gone);
  };
  s.guarded = [&frame](const char* word, const std::function<void()>& call) { return frame.call_as(word, call); };
  return put_keeping(frame, s, props);
}

// ---- the database client's time-out ----------------------------------------------------------------

int Engine::set_database_timeout() {
  HandlerFrame frame("set_timeout_millis");
  int ms = 0;
  if (!frame.read_int(1, ms)) return kError;
  // 0 would have the client wait for ever on a database that does not answer.
  if (ms < 1) return frame.fail("invalid argin specified", "the time-out is a whole number of milliseconds, 1 or more");
  return ask(
             frame, "set_timeout_millis", "the database", [&](Tango::Database&) { DatabaseClient::set_timeout(ms); },
             Asks::kClient)
             ? kNoError
             : kError;
}

int Engine::database_timeout() {
  HandlerFrame frame("get_timeout_millis");
  int ms = 0;
  if (!ask(
          frame, "get_timeout_millis", "the database", [&](Tango::Database& db) { ms = db.get_timeout_millis(); },
          Asks::kClient))
    return kError;
  return frame.give(ms);
}
