#include "operations/Configurations.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The texts a configuration input gives, in the order they are examined.
const char* const lk_text_fields[] = {"name",          "description",  "label",    "unit",
                                      "standard_unit", "display_unit", "format",   "min_value",
                                      "max_value",     "min_alarm",    "max_alarm"};

std::string* member(Tango::AttributeInfo& c, int field) {
  std::string* const members[] = {&c.name,          &c.description,  &c.label,    &c.unit,
                                  &c.standard_unit, &c.display_unit, &c.format,   &c.min_value,
                                  &c.max_value,     &c.min_alarm,    &c.max_alarm};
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

}  // namespace

DeviceDesc* Configurations::read(HandlerFrame& frame, Tango::AttributeInfoList& configs) {
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after([&] { return (list = read_list(frame, mxSTRUCT_CLASS)) != nullptr; });
  if (desc == nullptr) return nullptr;
  configs.resize(mxGetN(list));
  for (size_t i = 0; i < configs.size(); ++i)
    if (!read_config(frame, list, i, configs[i])) return nullptr;
  return desc;
}

void Configurations::send(Tango::DeviceProxy& proxy, Tango::AttributeInfoList& configs, const Refused& refused) {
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

bool Configurations::same_sent(Tango::AttributeInfoEx& a, Tango::AttributeInfoEx& b) {
  for (int f = 1; f < static_cast<int>(sizeof lk_text_fields / sizeof lk_text_fields[0]); ++f)
    if (*member(a, f) != *member(b, f)) return false;
  return a.alarms.min_alarm == b.alarms.min_alarm && a.alarms.max_alarm == b.alarms.max_alarm &&
         a.extensions == b.extensions;
}
