#include "registry/DevRepository.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "call/HostUnwind.h"
#include "call/MexUtils.h"
#include "call/Refusal.h"
#include "registry/TangoName.h"

// ---- DeviceDesc ------------------------------------------------------------------------------------

DeviceDesc::DeviceDesc(std::string name) : name_(std::move(name)) {}

DeviceDesc::~DeviceDesc() { unsubscribe_all(); }

bool DeviceDesc::unsubscribe(int id) {
  const auto found = subscriptions_.find(id);
  if (found == subscriptions_.end()) return false;
  // The library calls the subscription no more once this returns; only then may it go.
  try {
    if (proxy_ && found->second->tango_id >= 0) proxy_->unsubscribe_event(found->second->tango_id);
  } catch (...) {
    HostUnwind::let_through();
    // A device gone for good: nothing is left to end on its side.
  }
  subscriptions_.erase(found);
  return true;
}

void DeviceDesc::unsubscribe_all() {
  while (!subscriptions_.empty()) unsubscribe(subscriptions_.begin()->first);
}

const std::vector<std::string>& DeviceDesc::labels_for(int index, const Tango::DeviceAttribute& reading) {
  MinAttrInfo& info = attr_list_[static_cast<size_t>(index)];
  const Tango::DevVarShortArray* held = reading.ShortSeq.operator->();
  if (info.data_type != Tango::DEV_ENUM || held == nullptr || !proxy_) return info.enum_labels;
  for (CORBA::ULong i = 0; i < held->length(); ++i) {
    if ((*held)[i] < 0 || static_cast<size_t>((*held)[i]) < info.enum_labels.size()) continue;
    try {
      info.enum_labels = proxy_->attribute_query(info.name).enum_labels;
    } catch (...) {
      HostUnwind::let_through();
      // The labels kept stay: the reading is still shown, the index by its number.
    }
    break;
  }
  return info.enum_labels;
}

void DeviceDesc::cmd_list(std::vector<Tango::CommandInfo>* list) {
  if (list == nullptr) return;
  std::unique_ptr<std::vector<Tango::CommandInfo>> owned(list);
  cmd_list_.clear();
  cmd_list_.resize(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const Tango::CommandInfo& info = (*list)[i];
    cmd_list_[i] = {info.cmd_name, static_cast<int>(info.in_type), static_cast<int>(info.out_type)};
  }
}

void DeviceDesc::attr_list(std::vector<Tango::AttributeInfo>* list) {
  if (list == nullptr) return;
  std::unique_ptr<std::vector<Tango::AttributeInfo>> owned(list);
  attr_list_.clear();
  attr_list_.resize(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const Tango::AttributeInfo& info = (*list)[i];
    attr_list_[i] = {
        info.name, static_cast<int>(info.writable), static_cast<int>(info.data_format), info.data_type, {}};
  }
}

void DeviceDesc::attr_list(std::vector<Tango::AttributeInfoEx>* list) {
  if (list == nullptr) return;
  std::unique_ptr<std::vector<Tango::AttributeInfoEx>> owned(list);
  attr_list_.clear();
  attr_list_.resize(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const Tango::AttributeInfoEx& info = (*list)[i];
    attr_list_[i] = {info.name, static_cast<int>(info.writable), static_cast<int>(info.data_format), info.data_type,
                     info.enum_labels};
  }
}

namespace {

bool same_letters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

template <class List>
int position_of(const List& list, const std::string& name) {
  const bool any_case = DevRepository::names() == DevRepository::Names::kAnyCase;
  for (size_t i = 0; i < list.size(); ++i)
    if (any_case ? same_letters(list[i].name, name) : list[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

int DeviceDesc::cmd_exists(const std::string& name) const { return position_of(cmd_list_, name); }

int DeviceDesc::attr_exists(const std::string& name) const { return position_of(attr_list_, name); }

bool DeviceDesc::is_attr_writable(int index) const {
  if (index < 0 || index >= static_cast<int>(attr_list_.size())) return false;
  const int w = attr(index).writable;
  return w != Tango::READ && w != Tango::READ_WITH_WRITE;
}

bool DeviceDesc::is_attr_readable(int index) const {
  if (index < 0 || index >= static_cast<int>(attr_list_.size())) return false;
  return attr(index).writable != Tango::WRITE;
}

// ---- DevRepository ---------------------------------------------------------------------------------

DevRepository* DevRepository::instance_ = nullptr;
DevRepository::Names DevRepository::names_ = DevRepository::Names::kExact;
DevRepository::Attributes DevRepository::attributes_ = DevRepository::Attributes::kPlain;

int DevRepository::init(Names names, Attributes attributes) {
  names_ = names;
  attributes_ = attributes;
  if (instance_ == nullptr) instance_ = new (std::nothrow) DevRepository;
  return instance_ != nullptr ? kNoError : kError;
}

void DevRepository::cleanup() {
  delete instance_;
  instance_ = nullptr;
}

DevRepository::~DevRepository() { remove_device("*"); }

namespace {

const char* const kOrigin = "DevRepository::device_desc";

Refusal error(const char* reason, const char* desc) { return Refusal(reason, desc, kOrigin); }

Refusal error(const Tango::DevFailed& e, const std::string& reason, const std::string& desc) {
  return Refusal(e).then(reason, desc, kOrigin);
}

// One of the library's calls that open a device: true when it returned, else its failure in `why`,
// the library's stack under `reason` and `failed`, or `unknown` for anything else it threw.
template <class Call>
bool opening(Refusal& why, const char* reason, const std::string& failed, const char* unknown, Call&& call) {
  try {
    call();
    return true;
  } catch (const Tango::DevFailed& e) {
    why = error(e, reason, failed);
  } catch (...) {
    HostUnwind::let_through();
    why = error("unknown error", unknown);
  }
  return false;
}

}  // namespace

DeviceDesc* DevRepository::device_desc(const std::string& name) {
  Refusal why;
  DeviceDesc* desc = device_desc(name, why);
  if (desc == nullptr) MexUtils::instance()->set_error(why);
  return desc;
}

DeviceDesc* DevRepository::device_desc(const std::string& name, Refusal& why) {
  const DeviceMap::const_iterator found = devices_.find(name);
  if (found != devices_.end() && found->second) return found->second.get();
  // The library asks the database to import the device (or to resolve the alias) by this name
  // before it makes the proxy, whichever call opens it: only names checked here are ever kept.
  why = TangoName::check(name, "device name", kOrigin);
  if (why) return nullptr;

  std::unique_ptr<DeviceDesc> desc(new (std::nothrow) DeviceDesc(name));
  if (!desc) {
    why = error("API_MemoryAllocation", "DeviceDesc allocation failed");
    return nullptr;
  }

  // A null ORB leaves the choice of ORB to the Tango library.
  if (!opening(why, "Tango::DeviceProxy instanciation failed", "failed to create proxy for device " + name,
               "unknown exception caught", [&] {
                 std::string device_name(name);
                 desc->proxy_.reset(new (std::nothrow) Tango::DeviceProxy(device_name, nullptr));
               }))
    return nullptr;
  if (!desc->proxy_) {
    why = error("API_MemoryAllocation", "TangoDevProxy allocation failed");
    return nullptr;
  }
  Tango::DeviceProxy& proxy = *desc->proxy_;
  if (!opening(why, "command_list_query failed",
               "failed to get device commands list (Tango::DevFailed exception caught)", "unknown exception caught",
               [&] { desc->cmd_list(proxy.command_list_query()); }))
    return nullptr;
  if (!opening(why, "attribute_list_query failed",
               "failed to get device attributes list (Tango::DevFailed exception caught)",
               "failed to get device attributes list (unknown exception caught)", [&] {
                 if (attributes_ == Attributes::kExtended)
                   desc->attr_list(proxy.attribute_list_query_ex());
                 else
                   desc->attr_list(proxy.attribute_list_query());
               }))
    return nullptr;

  // An entry may exist with a null descriptor only through a fault of ours; replace it.
  std::pair<DeviceMap::iterator, bool> inserted = devices_.emplace(name, nullptr);
  if (!inserted.second && inserted.first->second) {
    why = error("internal error", "DeviceMap::insert failed");
    return nullptr;
  }
  inserted.first->second = std::move(desc);
  return inserted.first->second.get();
}

int DevRepository::remove_device(const std::string& name) {
  if (name == "*") {
    // Every subscription ends before any device goes.
    for (DeviceMap::value_type& entry : devices_)
      if (entry.second) entry.second->unsubscribe_all();
    devices_.clear();
    return kNoError;
  }
  devices_.erase(name);
  return kNoError;
}

Subscription* DevRepository::subscription(int id, DeviceDesc** owner) {
  for (DeviceMap::value_type& entry : devices_) {
    if (!entry.second) continue;
    const auto found = entry.second->subscriptions().find(id);
    if (found == entry.second->subscriptions().end()) continue;
    if (owner != nullptr) *owner = entry.second.get();
    return found->second.get();
  }
  return nullptr;
}
