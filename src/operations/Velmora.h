#ifndef VELMORA_OPERATIONS_VELMORA_H
#define VELMORA_OPERATIONS_VELMORA_H

#include "call/Status.h"
#include "registry/DevRepository.h"

// Every handler of the operations object with its command tag, grouped as the source files are.
// Velmora declares one member per entry and the dispatcher builds its table from the same list, so a
// handler cannot be declared without being reachable, nor a tag answered by a handler that is not
// declared. Tags -2, 0 and 1 are answered by the gateway itself.
#define VELMORA_HANDLERS(X)            \
  /* library version, devices */       \
  X(-1, tango_version)                 \
  X(2, open_device)                    \
  X(3, close_device)                   \
  /* commands */                       \
  X(4, command_in_out)                 \
  X(18, command_list_query)            \
  X(19, command_query)                 \
  /* attribute reading and writing */  \
  X(5, read_attribute)                 \
  X(6, read_attributes)                \
  X(25, get_attribute_list)            \
  X(7, write_attribute)                \
  X(8, write_attributes)               \
  /* device information */            \
  X(9, status)                         \
  X(10, ping)                          \
  X(11, info)                          \
  X(12, state)                         \
  X(13, description)                   \
  X(14, admin_name)                    \
  X(17, black_box)                     \
  X(36, get_idl_version)               \
  /* attribute configuration */        \
  X(15, get_attr_config)               \
  X(16, set_attr_config)               \
  /* client settings */                \
  X(20, set_timeout)                   \
  X(21, get_timeout)                   \
  X(22, set_source)                    \
  X(23, get_source)                    \
  /* history */                        \
  X(24, command_history)               \
  X(26, attribute_history)             \
  /* polling */                        \
  X(27, polling_status)                \
  X(28, is_command_polled)             \
  X(29, is_attribute_polled)           \
  X(30, poll_command)                  \
  X(31, poll_attribute)                \
  X(32, stop_poll_command)             \
  X(33, stop_poll_attribute)           \
  X(34, get_command_poll_period)       \
  X(35, get_attribute_poll_period)     \
  /* device properties */              \
  X(37, get_properties)                \
  X(38, put_properties)                \
  X(39, del_properties)                \
  X(40, get_property)                  \
  X(41, put_property)                  \
  X(42, del_property)

// The engine's further tags, for the named functions: values shaped as those functions give them and
// converted from what MATLAB code passes, failures raised as identified MATLAB errors.
#if defined(VELMORA_ENGINE)
#define VELMORA_ENGINE_HANDLERS(X) \
  X(200, read_value)               \
  X(201, read_items)               \
  X(202, read_devices)             \
  X(203, write_value)              \
  X(204, write_values)             \
  X(205, run_command)               \
  X(206, read_pipe)                 \
  X(207, write_pipe)                \
  X(208, decode_image)              \
  X(209, attribute_history_items)   \
  X(210, command_history_items)     \
  X(211, subscribe)                 \
  X(212, events)                    \
  X(213, wait_events)               \
  X(214, unsubscribe)               \
  X(215, subscriptions)             \
  X(216, write_devices)             \
  X(217, command_devices)           \
  X(218, set_attr_config_whole)     \
  /* the database's view */        \
  X(230, database_devices)          \
  X(231, class_devices)             \
  X(232, server_devices)            \
  X(233, database_classes)          \
  X(234, database_servers)          \
  X(235, get_class_properties)      \
  X(236, put_class_properties)      \
  X(237, del_class_properties)      \
  X(238, get_attribute_properties)  \
  X(239, put_attribute_properties)  \
  X(240, del_attribute_properties)  \
  X(241, put_device_properties)     \
  X(242, set_database_timeout)      \
  X(243, database_timeout)
#else
#define VELMORA_ENGINE_HANDLERS(X)
#endif

#define VELMORA_ALL_HANDLERS(X) VELMORA_HANDLERS(X) VELMORA_ENGINE_HANDLERS(X)

// The operations object: one handler per command tag. A handler reads its inputs through
// MexArgs::current(), finds the device, makes one Tango call, converts the answer and stores it.
class Velmora {
 public:
  // The operations with the registry's rules (DevRepository::init).
  static int init(DevRepository::Names names, DevRepository::Attributes attributes);
  static void cleanup();
  static Velmora* instance() { return instance_; }

#define VELMORA_DECLARE(tag, name) int name();
  VELMORA_ALL_HANDLERS(VELMORA_DECLARE)
#undef VELMORA_DECLARE

  virtual ~Velmora() = default;

 private:
  Velmora() = default;
  Velmora(const Velmora&) = delete;
  Velmora& operator=(const Velmora&) = delete;

  static Velmora* instance_;
};

#endif
