#ifndef VELMORA_OPERATIONS_VELMORA_H
#define VELMORA_OPERATIONS_VELMORA_H

#include "gateway/Status.h"

// The operations object: one handler per command tag. A handler reads its inputs through
// MexFile::args, finds the device, makes one Tango call, converts the answer and stores it.
class Velmora {
 public:
  static int init();
  static void cleanup();
  static Velmora* instance() { return instance_; }

  // Library version and device opening (tags -1, 2, 3).
  int tango_version();
  int open_device();
  int close_device();

  // Commands (tags 4, 18, 19).
  int command_in_out();
  int command_list_query();
  int command_query();

  // Attribute reading (tags 5, 6, 25).
  int read_attribute();
  int read_attributes();
  int get_attribute_list();

  // Attribute writing (tags 7, 8).
  int write_attribute();
  int write_attributes();

  virtual ~Velmora() = default;

 private:
  Velmora() = default;
  Velmora(const Velmora&) = delete;
  Velmora& operator=(const Velmora&) = delete;

  static Velmora* instance_;
};

#endif
