#ifndef VELMORA_OPERATIONS_VELMORA_H
#define VELMORA_OPERATIONS_VELMORA_H

#include "call/Status.h"
#include "operations/TagTable.h"
#include "registry/DevRepository.h"

// Every handler of the tag protocol with its command tag, grouped as the source files are: X(tag,
// handler, named, waits), `named` what the input after the device names (for the message of a raised
// failure) and `waits` whose time-out a raising call's device-property work waits for (TagTable.h).
// Velmora declares one member per entry and each MEX file's table is built from the same list, so a
// handler cannot be declared without being reachable, nor a tag answered by a handler that is not
// declared. Tags -2, 0 and 1 are answered by the gateway itself.
// clang-format off
#define VELMORA_HANDLERS(X)                                            \
  /* library version, devices */                                       \
  X(-1, tango_version, kNothing, kLibrary)                             \
  X(2, open_device, kNothing, kLibrary)                                \
  X(3, close_device, kNothing, kLibrary)                               \
  /* commands */                                                       \
  X(4, command_in_out, kCommand, kLibrary)                             \
  X(18, command_list_query, kNothing, kLibrary)                        \
  X(19, command_query, kCommand, kLibrary)                             \
  /* attribute reading and writing */                                  \
  X(5, read_attribute, kAttribute, kLibrary)                           \
  X(6, read_attributes, kNothing, kLibrary)                            \
  X(25, get_attribute_list, kNothing, kLibrary)                        \
  X(7, write_attribute, kAttribute, kLibrary)                          \
  X(8, write_attributes, kNothing, kLibrary)                           \
  /* device information */                                             \
  X(9, status, kNothing, kLibrary)                                     \
  X(10, ping, kNothing, kLibrary)                                      \
  X(11, info, kNothing, kLibrary)                                      \
  X(12, state, kNothing, kLibrary)                                     \
  X(13, description, kNothing, kLibrary)                               \
  X(14, admin_name, kNothing, kLibrary)                                \
  X(17, black_box, kNothing, kLibrary)                                 \
  X(36, get_idl_version, kNothing, kLibrary)                           \
  /* attribute configuration */                                        \
  X(15, get_attr_config, kNothing, kLibrary)                           \
  X(16, set_attr_config, kNothing, kLibrary)                           \
  /* client settings */                                                \
  X(20, set_timeout, kNothing, kLibrary)                               \
  X(21, get_timeout, kNothing, kLibrary)                               \
  X(22, set_source, kNothing, kLibrary)                                \
  X(23, get_source, kNothing, kLibrary)                                \
  /* history */                                                        \
  X(24, command_history, kCommand, kLibrary)                           \
  X(26, attribute_history, kAttribute, kLibrary)                       \
  /* polling */                                                        \
  X(27, polling_status, kNothing, kLibrary)                            \
  X(28, is_command_polled, kCommand, kLibrary)                         \
  X(29, is_attribute_polled, kAttribute, kLibrary)                     \
  X(30, poll_command, kCommand, kLibrary)                              \
  X(31, poll_attribute, kAttribute, kLibrary)                          \
  X(32, stop_poll_command, kCommand, kLibrary)                         \
  X(33, stop_poll_attribute, kAttribute, kLibrary)                     \
  X(34, get_command_poll_period, kCommand, kLibrary)                   \
  X(35, get_attribute_poll_period, kAttribute, kLibrary)               \
  /* device properties */                                              \
  X(37, get_properties, kNothing, kDatabaseClient)                     \
  X(38, put_properties, kNothing, kDatabaseClient)                     \
  X(39, del_properties, kNothing, kDatabaseClient)                     \
  X(40, get_property, kProperty, kDatabaseClient)                      \
  X(41, put_property, kProperty, kDatabaseClient)                      \
  X(42, del_property, kProperty, kDatabaseClient)
// clang-format on

// The tag protocol's operations: one handler per command tag, and the life cycle of what they
// share. A handler reads its inputs through MexArgs::current(), finds the device, makes one Tango
// call, converts the answer and stores it.
class Velmora {
 public:
  // The operations with the registry's rules (DevRepository::init).
  static int init(DevRepository::Names names, DevRepository::Attributes attributes);
  static void cleanup();

#define VELMORA_DECLARE(tag, handler, named, waits) static int handler();
  VELMORA_HANDLERS(VELMORA_DECLARE)
#undef VELMORA_DECLARE

  // The tag protocol's rows of a MEX file's table.
  static constexpr void enter_tags(TagTable& table) {
#define VELMORA_ENTER(tag, handler, named, waits) table.enter(tag, &Velmora::handler, Named::named, Waits::waits);
    VELMORA_HANDLERS(VELMORA_ENTER)
#undef VELMORA_ENTER
  }

  Velmora() = delete;

 private:
  static bool initialized_;
};

#endif
