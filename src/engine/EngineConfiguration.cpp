// Configurations whole (tag 218): tag 16 whole or not at all. The device applies a list one
// configuration after another and stops at the one it refuses; what it applied is put back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "call/Failure.h"
#include "call/HostUnwind.h"
#include "engine/Engine.h"
#include "operations/Configurations.h"
#include "operations/HandlerFrame.h"

namespace {

// Which attributes of `before` the device now holds otherwise than there; every one when the
// configurations cannot be read again.
std::vector<bool> changed_since(Tango::DeviceProxy& proxy, Tango::AttributeInfoListEx& before) {
  std::vector<bool> changed(before.size(), true);
  try {
    std::vector<std::string> names;
    for (const Tango::AttributeInfoEx& b : before) names.push_back(b.name);
    const std::unique_ptr<Tango::AttributeInfoListEx> now(proxy.get_attribute_config_ex(names));
    if (now && now->size() == before.size())
      for (size_t i = 0; i < before.size(); ++i) changed[i] = !Configurations::same_sent((*now)[i], before[i]);
  } catch (const Tango::DevFailed&) {
    // Unknown then: every one is put back.
  } catch (...) {
    HostUnwind::let_through();
  }
  return changed;
}

// `config` put back as it was: nothing when it is, otherwise why not (the first line of it).
std::optional<std::string> restore(Tango::DeviceProxy& proxy, const Tango::AttributeInfoEx& config) {
  try {
    Tango::AttributeInfoListEx one(1, config);
    proxy.set_attribute_config(one);
    return std::nullopt;
  } catch (const Tango::DevFailed& e) {
    const std::string why = Failure::message(e.errors);
    return why.substr(0, why.find('\n'));
  } catch (...) {
    HostUnwind::let_through();
    return "unknown exception caught";
  }
}

// The device applies a list one configuration after another and stops at the one it refuses,
// keeping those before it ("All previous attribute(s) have been successfully updated"). Each
// attribute it left otherwise than `before` is put back, one call each so that a failure names its
// attribute; the refused one, too, if the device kept any of it. When the configurations cannot be
// read again, every attribute of the list is put back. The refusal then says what became of them;
// its reason keeps only the device's own first line, the rest of which described a device the
// putting back has changed.
void put_back(Tango::DeviceProxy& proxy, Tango::AttributeInfoListEx& before, Tango::DevFailed& refused) {
  const std::vector<bool> changed = changed_since(proxy, before);
  std::string restored;
  std::string failed;
  for (size_t i = 0; i < before.size(); ++i) {
    if (!changed[i]) continue;
    const std::optional<std::string> why = restore(proxy, before[i]);
    if (!why)
      restored += (restored.empty() ? "" : ", ") + before[i].name;
    else
      failed += "; putting back " + before[i].name + " failed: " + *why;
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

}  // namespace

// Tag 16 whole or not at all: what the device applied of a list it refused is put back.
int Engine::set_attr_config_whole() {
  HandlerFrame frame("set_attr_config");
  Tango::AttributeInfoList configs;
  DeviceDesc* desc = Configurations::read(frame, configs);
  if (desc == nullptr) return kError;
  Tango::DeviceProxy& proxy = *desc->proxy();
  return frame.call([&] {
    Configurations::send(proxy, configs,
                         [&](Tango::AttributeInfoListEx& before, Tango::DevFailed& e) { put_back(proxy, before, e); });
  })
             ? kNoError
             : kError;
}
