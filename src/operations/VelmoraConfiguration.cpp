// Attribute configuration: read it for a list of names (tag 15), send new texts and extensions from a
// struct array such as tag 15 returns (tag 16; the engine's tag 218 sends them whole or not at all).
// Names go to the device unchecked: the device says which it knows.
#include <memory>
#include <string>
#include <vector>

#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"
#if defined(VELMORA_ENGINE)
#include "call/Failure.h"
#include "call/HostUnwind.h"
#endif

namespace {

// The texts a configuration input gives, in the order they are examined.
const char* const lk_text_fields[] = {"name",          "description",  "label",     "unit",
                                      "standard_unit", "display_unit", "format",    "min_value",
                                      "max_value",     "min_alarm",    "max_alarm"};

std::string* member(Tango::AttributeInfo& c, int field) {
  std::string* const members[] = {&c.name,         &c.description, &c.label,     &c.unit,
                                  &c.standard_unit, &c.display_unit, &c.format,    &c.min_value,
                                  &c.max_value,    &c.min_alarm,   &c.max_alarm};
  static_assert(sizeof members / sizeof members[0] == sizeof lk_text_fields / sizeof lk_text_fields[0]);
  return members[field];
}

// The configuration sent is the device's own extended one with the caller's texts and extensions in
// it. The old AttributeInfoList would go through the device's first set_attribute_config operation,
// which applies the texts before it checks them and keeps them when it refuses one (min_value
// 'twelve' stays, and every later configuration is refused for it); the extended one goes through
// the operation of the device's own IDL version, which puts the configuration back when it refuses.
// Everything else (the name, type, format, sizes, the members the device treats as fixed, warnings,
// event settings) stays as the device has it.
void apply(Tango::AttributeInfo& given, Tango::AttributeInfoEx& sent) {
  for (int f = 1; f < static_cast<int>(sizeof lk_text_fields / sizeof lk_text_fields[0]); ++f)
    *member(sent, f) = *member(given, f);
  // The extended record sends its alarm levels from `alarms`, not from the members it shares with
  // the old one.
  sent.alarms.min_alarm = given.min_alarm;
  sent.alarms.max_alarm = given.max_alarm;
  sent.extensions = given.extensions;
}

// Element i of the input into `c`: the eleven texts, then the optional extensions.
bool read_config(HandlerFrame& frame, const mxArray* list, size_t i, Tango::AttributeInfo& c) {
  for (int f = 0; f < static_cast<int>(sizeof lk_text_fields / sizeof lk_text_fields[0]); ++f) {
    if (!frame.read_text_field(list, i, lk_text_fields[f], *member(c, f))) return false;
  }
  const mxArray* extensions = mxGetField(list, static_cast<mwIndex>(i), "extensions");
  if (extensions == nullptr || mxGetN(extensions) == 0) return true;
  if (!mxIsCell(extensions) || mxGetM(extensions) != 1)
    return frame.refuse("invalid argin specified", "1-by-n cell array expected for field 'extensions'");
  return frame.read_texts(extensions, InputTexts::Cells::kTexts, c.extensions);
}

// The 1-by-n list at position 2 (a cell or struct array, `cls`).
const mxArray* read_list(HandlerFrame& frame, mxClassID cls) {
  return frame.read_row(2, cls, "invalid attribute list specified (wrong type or dims)");
}

// The configurations at position 2 into `configs`, every element checked before anything is sent
// (one refusal leaves the device untouched), then the device, opened on first use. Null once the
// failure is written.
DeviceDesc* read_configs(HandlerFrame& frame, Tango::AttributeInfoList& configs) {
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after([&] { return (list = read_list(frame, mxSTRUCT_CLASS)) != nullptr; });
  if (desc == nullptr) return nullptr;
  configs.resize(mxGetN(list));
  for (size_t i = 0; i < configs.size(); ++i)
    if (!read_config(frame, list, i, configs[i])) return nullptr;
  return desc;
}

// `configs` sent to the device. `refused(before, e)` is given the configurations the device had
// before, as it gave them, when it refuses the list, and may change the failure, which goes on.
template <class Refused>
void send(Tango::DeviceProxy& proxy, Tango::AttributeInfoList& configs, Refused&& refused) {
  // An empty list has nothing to apply nor to refuse, and the device refuses an empty name list: it
  // goes as the old record, which the library sends empty (the extended one it cannot).
  if (configs.empty()) {
    proxy.set_attribute_config(configs);
    return;
  }
  std::vector<std::string> names(configs.size());
  for (size_t i = 0; i < configs.size(); ++i) names[i] = configs[i].name;
  const std::unique_ptr<Tango::AttributeInfoListEx> before(proxy.get_attribute_config_ex(names));
  if (!before || before->size() != configs.size())
    Tango::Except::throw_exception("internal error", "get_attribute_config failed", "Velmora::set_attr_config");
  Tango::AttributeInfoListEx sent(*before);
  for (size_t i = 0; i < configs.size(); ++i) apply(configs[i], sent[i]);
  try {
    proxy.set_attribute_config(sent);
  } catch (Tango::DevFailed& e) {
    refused(*before, e);
    throw;
  }
}

#if defined(VELMORA_ENGINE)
// Whether `a` and `b` hold the same of what a configuration sent can change (what `apply` puts in).
bool same_sent(Tango::AttributeInfoEx& a, Tango::AttributeInfoEx& b) {
  for (int f = 1; f < static_cast<int>(sizeof lk_text_fields / sizeof lk_text_fields[0]); ++f)
    if (*member(a, f) != *member(b, f)) return false;
  return a.alarms.min_alarm == b.alarms.min_alarm && a.alarms.max_alarm == b.alarms.max_alarm &&
         a.extensions == b.extensions;
}

// The device applies a list one configuration after another and stops at the one it refuses,
// keeping those before it ("All previous attribute(s) have been successfully updated"). Each
// attribute it left otherwise than `before` is put back, one call each so that a failure names its
// attribute; the refused one, too, if the device kept any of it. When the configurations cannot be
// read again, every attribute of the list is put back. The refusal then says what became of them;
// its reason keeps only the device's own first line, the rest of which described a device the
// putting back has changed.
void put_back(Tango::DeviceProxy& proxy, Tango::AttributeInfoListEx& before, Tango::DevFailed& refused) {
  std::vector<bool> changed(before.size(), true);
  try {
    std::vector<std::string> names;
    for (const Tango::AttributeInfoEx& b : before) names.push_back(b.name);
    const std::unique_ptr<Tango::AttributeInfoListEx> now(proxy.get_attribute_config_ex(names));
    if (now && now->size() == before.size())
      for (size_t i = 0; i < before.size(); ++i) changed[i] = !same_sent((*now)[i], before[i]);
  } catch (const Tango::DevFailed&) {
    // Unknown then: every one is put back.
  } catch (...) {
    HostUnwind::let_through();
  }

  std::string restored;
  std::string failed;
  for (size_t i = 0; i < before.size(); ++i) {
    if (!changed[i]) continue;
    std::string why;
    try {
      Tango::AttributeInfoListEx one(1, before[i]);
      proxy.set_attribute_config(one);
      restored += (restored.empty() ? "" : ", ") + before[i].name;
      continue;
    } catch (const Tango::DevFailed& e) {
      why = Failure::message(e.errors);
      why = why.substr(0, why.find('\n'));
    } catch (...) {
      HostUnwind::let_through();
      why = "unknown exception caught";
    }
    failed += "; putting back " + before[i].name + " failed: " + why;
  }

  std::string said;
  if (!restored.empty()) said = "; the attributes before it were put back as they were (" + restored + ")";
  if (restored.empty() && failed.empty()) said = "; nothing was changed";
  if (refused.errors.length() == 0) return;
  std::string reason = refused.errors[0].reason.in();
  reason = reason.substr(0, reason.find('\n'));
  refused.errors[0].reason = CORBA::string_dup(reason.c_str());
  refused.errors[0].desc = CORBA::string_dup((std::string(refused.errors[0].desc.in()) + said + failed).c_str());
}
#endif

}  // namespace

int Velmora::get_attr_config() {
  HandlerFrame frame("get_attr_config");
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after([&] { return (list = read_list(frame, mxCELL_CLASS)) != nullptr; });
  if (desc == nullptr) return kError;
  std::vector<std::string> names;
  if (!frame.read_texts(list, InputTexts::Cells::kTexts, names)) return kError;

  std::unique_ptr<Tango::AttributeInfoList> configs;
  if (!frame.call([&] { configs.reset(desc->proxy()->get_attribute_config(names)); })) return kError;
  if (!configs) return frame.fail("internal error", "get_attribute_config failed");
  return frame.give(*configs);
}

int Velmora::set_attr_config() {
  HandlerFrame frame("set_attr_config");
  Tango::AttributeInfoList configs;
  DeviceDesc* desc = read_configs(frame, configs);
  if (desc == nullptr) return kError;
  return frame.call([&] { send(*desc->proxy(), configs, [](Tango::AttributeInfoListEx&, Tango::DevFailed&) {}); })
             ? kNoError
             : kError;
}

#if defined(VELMORA_ENGINE)
// Tag 16 whole or not at all: what the device applied of a list it refused is put back.
int Velmora::set_attr_config_whole() {
  HandlerFrame frame("set_attr_config");
  Tango::AttributeInfoList configs;
  DeviceDesc* desc = read_configs(frame, configs);
  if (desc == nullptr) return kError;
  Tango::DeviceProxy& proxy = *desc->proxy();
  return frame.call([&] {
           send(proxy, configs, [&](Tango::AttributeInfoListEx& before, Tango::DevFailed& e) { put_back(proxy, before, e); });
         })
             ? kNoError
             : kError;
}
#endif
