// Attribute configuration: read it for a list of names (tag 15), send new texts and extensions from a
// struct array such as tag 15 returns (tag 16; Configurations.h). Names go to the device unchecked:
// the device says which it knows.
#include <memory>
#include <string>
#include <vector>

#include "operations/Configurations.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

int Velmora::get_attr_config() {
  HandlerFrame frame("get_attr_config");
  const mxArray* list = nullptr;
  DeviceDesc* desc = frame.open_after([&] {
    return (list = frame.read_row(2, mxCELL_CLASS, "invalid attribute list specified (wrong type or dims)")) != nullptr;
  });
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
  DeviceDesc* desc = Configurations::read(frame, configs);
  if (desc == nullptr) return kError;
  return frame.call([&] {
    Configurations::send(*desc->proxy(), configs, [](Tango::AttributeInfoListEx&, Tango::DevFailed&) {});
  })
             ? kNoError
             : kError;
}
