// The engine's own tags, for the named functions (mfiles/): values shaped as those functions give
// them and converted from what MATLAB code passes, failures raised as identified MATLAB errors by
// the engine's entry (EngineFile.cpp). Its table holds the tag protocol's rows too (Velmora.h).
#ifndef VELMORA_ENGINE_ENGINE_H
#define VELMORA_ENGINE_ENGINE_H

#include "operations/TagTable.h"

// X(tag, handler, named, waits), as the tag protocol's list (Velmora.h); the M-files call each tag
// by its handler's name (EngineNames.h).
// clang-format off
#define VELMORA_ENGINE_HANDLERS(X)                                     \
  /* values: EngineValues.cpp */                                       \
  X(200, read_value, kAttribute, kLibrary)                             \
  X(201, read_items, kNothing, kLibrary)                               \
  X(203, write_value, kAttribute, kLibrary)                            \
  X(204, write_values, kNothing, kLibrary)                             \
  X(205, run_command, kCommand, kLibrary)                              \
  X(209, attribute_history_items, kAttribute, kLibrary)                \
  X(210, command_history_items, kCommand, kLibrary)                    \
  /* many devices at once: EngineValues.cpp, over Fanout.h */          \
  X(202, read_devices, kNothing, kLibrary)                             \
  X(216, write_devices, kNothing, kLibrary)                            \
  X(217, command_devices, kNothing, kLibrary)                          \
  /* pipes and encoded images: EngineValues.cpp */                     \
  X(206, read_pipe, kPipe, kLibrary)                                   \
  X(207, write_pipe, kPipe, kLibrary)                                  \
  X(208, decode_image, kNothing, kLibrary)                             \
  /* events: EngineEvents.cpp */                                       \
  X(211, subscribe, kAttribute, kLibrary)                              \
  X(212, events, kNothing, kLibrary)                                   \
  X(213, wait_events, kNothing, kLibrary)                              \
  X(214, unsubscribe, kNothing, kLibrary)                              \
  X(215, subscriptions, kNothing, kLibrary)                            \
  /* configurations whole: EngineConfiguration.cpp */                  \
  X(218, set_attr_config_whole, kNothing, kLibrary)                    \
  /* the database's view: EngineDatabase.cpp */                        \
  X(230, database_devices, kNothing, kLibrary)                         \
  X(231, class_devices, kNothing, kLibrary)                            \
  X(232, server_devices, kNothing, kLibrary)                           \
  X(233, database_classes, kNothing, kLibrary)                         \
  X(234, database_servers, kNothing, kLibrary)                         \
  X(235, get_class_properties, kNothing, kLibrary)                     \
  X(236, put_class_properties, kNothing, kLibrary)                     \
  X(237, del_class_properties, kNothing, kLibrary)                     \
  X(238, get_attribute_properties, kAttribute, kLibrary)               \
  X(239, put_attribute_properties, kAttribute, kLibrary)               \
  X(240, del_attribute_properties, kAttribute, kLibrary)               \
  X(241, put_device_properties, kNothing, kDatabaseClient)             \
  X(242, set_database_timeout, kNothing, kLibrary)                     \
  X(243, database_timeout, kNothing, kLibrary)                         \
  /* the functions' own refusals in the error stack: EngineErrors.cpp */ \
  X(244, set_error_stack, kNothing, kLibrary)
// clang-format on

class Engine {
 public:
#define VELMORA_DECLARE(tag, handler, named, waits) static int handler();
  VELMORA_ENGINE_HANDLERS(VELMORA_DECLARE)
#undef VELMORA_DECLARE

  // The engine's rows of its table.
  static constexpr void enter_tags(TagTable& table) {
#define VELMORA_ENTER(tag, handler, named, waits) table.enter(tag, &Engine::handler, Named::named, Waits::waits);
    VELMORA_ENGINE_HANDLERS(VELMORA_ENTER)
#undef VELMORA_ENTER
  }

  Engine() = delete;
};

#endif
