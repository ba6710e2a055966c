#ifndef VELMORA_REGISTRY_DEVREPOSITORY_H
#define VELMORA_REGISTRY_DEVREPOSITORY_H

#include <tango.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "call/Refusal.h"
#include "call/Status.h"
#include "registry/Subscription.h"

// One opened device: its name as MATLAB gave it, its proxy and the reduced command and attribute
// lists read once at opening, so conversions and name checks need not ask the device again. Names
// are found as the registry's rules say (DevRepository::init): exactly, or whatever their letter
// case, as Tango finds them; an enumeration keeps its labels where the extended list was asked for.
class DeviceDesc {
 public:
  struct MinCmdInfo {
    std::string name;
    int in_type = 0;
    int out_type = 0;
  };
  struct MinAttrInfo {
    std::string name;
    int writable = 0;
    int data_format = 0;
    int data_type = 0;
    std::vector<std::string> enum_labels;  // for an enumeration, from the extended list
  };

  explicit DeviceDesc(std::string name);
  virtual ~DeviceDesc();

  const std::string& name() const { return name_; }
  Tango::DeviceProxy* proxy() const { return proxy_.get(); }
  const std::vector<MinCmdInfo>& cmd_list() const { return cmd_list_; }
  const std::vector<MinAttrInfo>& attr_list() const { return attr_list_; }

  // Take over a list that the Tango library allocated: copy what we keep, delete the list.
  void cmd_list(std::vector<Tango::CommandInfo>* list);
  void attr_list(std::vector<Tango::AttributeInfo>* list);
  void attr_list(std::vector<Tango::AttributeInfoEx>* list);

  // The entry at a position that cmd_exists / attr_exists gave.
  const MinCmdInfo& cmd(int index) const { return cmd_list_[static_cast<size_t>(index)]; }
  const MinAttrInfo& attr(int index) const { return attr_list_[static_cast<size_t>(index)]; }

  int cmd_exists(const std::string& name) const;
  int cmd_exists(const char* name) const { return cmd_exists(std::string(name)); }
  int attr_exists(const std::string& name) const;
  int attr_exists(const char* name) const { return attr_exists(std::string(name)); }

  bool is_attr_writable(int index) const;
  bool is_attr_writable(const std::string& name) const { return is_attr_writable(attr_exists(name)); }
  bool is_attr_readable(int index) const;
  bool is_attr_readable(const std::string& name) const { return is_attr_readable(attr_exists(name)); }

  // The device's subscriptions to events, by the engine's number for each; each one ends (on the
  // device's side too) before the proxy goes.
  std::map<int, std::unique_ptr<Subscription>>& subscriptions() { return subscriptions_; }
  // Ends one; false for a number the device does not have.
  bool unsubscribe(int id);
  void unsubscribe_all();

  // The labels of the enumeration at `index` (an attr_exists position) to show `reading` by: read
  // again from the device when the reading holds an index past those kept, as after the server
  // started again with more labels. An index still past them is shown by its number.
  const std::vector<std::string>& labels_for(int index, const Tango::DeviceAttribute& reading);

 private:
  friend class DevRepository;  // sets the proxy once it is made
  DeviceDesc(const DeviceDesc&) = delete;
  DeviceDesc& operator=(const DeviceDesc&) = delete;

  std::string name_;
  std::unique_ptr<Tango::DeviceProxy> proxy_;
  std::vector<MinCmdInfo> cmd_list_;
  std::vector<MinAttrInfo> attr_list_;
  std::map<int, std::unique_ptr<Subscription>> subscriptions_;
};

// The opened devices by name, exactly as given: no case folding, so two spellings of one device are
// two entries with two proxies.
class DevRepository {
 public:
  using DeviceMap = std::map<std::string, std::unique_ptr<DeviceDesc>>;

  // How a device's command and attribute names are found: as given (the tag protocol), or in any
  // letter case, as Tango finds them (the engine).
  enum class Names { kExact, kAnyCase };
  // Which attribute list a device is asked for as it opens: the plain one (the tag protocol's), or
  // the extended one, which also holds an enumeration's labels.
  enum class Attributes { kPlain, kExtended };

  // The registry of the MEX file that runs, with its rules (kept until the next start).
  static int init(Names names, Attributes attributes);
  static void cleanup();
  static Names names() { return names_; }
  static DevRepository* instance() { return instance_; }

  // Finds the device or opens it on the spot; null with `why` set on failure.
  DeviceDesc* device_desc(const std::string& name, Refusal& why);
  // The same, recording the failure as the error stack.
  DeviceDesc* device_desc(const std::string& name);
  DeviceDesc* device_desc(const char* name) { return device_desc(std::string(name)); }

  // Forgets one device, or every device with "*". A name never opened is ignored.
  int remove_device(const std::string& name);

  // A new number for a subscription, never given before in this process.
  int next_subscription() { return ++subscriptions_made_; }
  // The subscription of that number and the device it belongs to; null when there is none.
  Subscription* subscription(int id, DeviceDesc** owner = nullptr);
  const DeviceMap& devices() const { return devices_; }

  virtual ~DevRepository();

 private:
  DevRepository() = default;
  DevRepository(const DevRepository&) = delete;
  DevRepository& operator=(const DevRepository&) = delete;

  DeviceMap devices_;
  int subscriptions_made_ = 0;

  static DevRepository* instance_;
  static Names names_;
  static Attributes attributes_;
};

#endif
