// A device pipe's blob as a MATLAB struct of its named elements, both ways (the engine). A pipe has
// no declared types: each element crosses as its own type, read, and as its MATLAB class, written.
#ifndef VELMORA_CONVERSION_PIPES_H
#define VELMORA_CONVERSION_PIPES_H

#include <tango.h>

#include "call/Refusal.h"
#include "conversion/Converted.h"
#include "platform/mex_api.h"

class Pipes {
 public:
  // A 1-by-1 struct with one field per element, in order, named after it (a name that is not a
  // MATLAB field name is made one: other characters become '_'); numbers as 1-by-1 or 1-by-n arrays
  // of their class, texts as char rows or cells of them, states by name, an inner blob as a struct.
  static Converted read(Tango::DevicePipeBlob& blob);
  // A 1-by-1 struct into `blob`, one element per field: double, single, the integer classes and
  // logical (1-by-1, or a row or column of them), char rows, cells of char rows, structs for inner
  // blobs.
  static bool write(const mxArray* value, Tango::DevicePipeBlob& blob, Refusal& why);

  Pipes() = delete;
};

#endif
