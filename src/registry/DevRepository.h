#ifndef VELMORA_REGISTRY_DEVREPOSITORY_H
#define VELMORA_REGISTRY_DEVREPOSITORY_H

#include <tango.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "call/Refusal.h"
#include "call/Status.h"
#if defined(VELMORA_ENGINE)
#include "registry/Subscription.h"
#endif

// One opened device: its name as MATLAB gave it, its proxy and the reduced command and attribute
// lists read once at opening, so conversions and name checks need not ask the device again. In the
// engine names are found whatever their letter case, as Tango finds them, and an enumeration keeps
// its labels.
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
    std::vector<std::string> enum_labels;  // the engine's, for an enumeration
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

#if defined(VELMORA_ENGINE)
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
#endif

 private:
  friend class DevRepository;  // sets the proxy once it is made
  DeviceDesc(const DeviceDesc&) = delete;
  DeviceDesc& operator=(const DeviceDesc&) = delete;

  std::string name_;
  std::unique_ptr<Tango::DeviceProxy> proxy_;
  std::vector<MinCmdInfo> cmd_list_;
  std::vector<MinAttrInfo> attr_list_;
#if defined(VELMORA_ENGINE)
  std::map<int, std::unique_ptr<Subscription>> subscriptions_;
#endif
};

// The opened devices by name, exactly as given: no case folding, so two spellings of one device are
// two entries with two proxies.
class DevRepository {
 public:
  using DeviceMap = std::map<std::string, std::unique_ptr<DeviceDesc>>;

  static int init();
  static void cleanup();
  static DevRepository* instance() { return instance_; }

  // Finds the device or opens it on the spot; null with `why` set on failure.
  DeviceDesc* device_desc(const std::string& name, Refusal& why);
  // The same, recording the failure as the error stack.
  DeviceDesc* device_desc(const std::string& name);
  DeviceDesc* device_desc(const char* name) { return device_desc(std::string(name)); }

  // Forgets one device, or every device with "*". A name never opened is ignored.
  int remove_device(const std::string& name);

#if defined(VELMORA_ENGINE)
  // A new number for a subscription, never given before in this process.
  int next_subscription() { return ++subscriptions_made_; }
  // The subscription of that number and the device it belongs to; null when there is none.
  Subscription* subscription(int id, DeviceDesc** owner = nullptr);
  const DeviceMap& devices() const { return devices_; }
#endif

  virtual ~DevRepository();

 private:
  DevRepository() = default;
  DevRepository(const DevRepository&) = delete;
  DevRepository& operator=(const DevRepository&) = delete;

  DeviceMap devices_;
#if defined(VELMORA_ENGINE)
  int subscriptions_made_ = 0;
#endif

  static DevRepository* instance_;
};

#endif
