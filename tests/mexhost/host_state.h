// The host's internals shared by its source files: the array record and the registry.
#ifndef MEXHOST_HOST_STATE_H
#define MEXHOST_HOST_STATE_H

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "mexhost.h"

struct mxArray_tag {
  mxClassID cls = mxUNKNOWN_CLASS;
  bool complex = false;
  // Sparse (double or logical): like MATLAB's, its data holds the nonzero entries first, in column
  // order; here the rest of the buffer is zero, so code that reads it as full gets wrong values.
  bool sparse = false;
  std::vector<mwSize> dims;
  size_t numel = 0;
  void* re = nullptr;  // numeric, logical, char; null when empty
  void* im = nullptr;
  std::vector<mxArray*> slots;      // cell: numel; struct: numel * fields.size(), element-major
  std::vector<std::string> fields;  // struct field names, in order
  mxArray* parent = nullptr;        // the cell or struct holding it
  bool persistent = false;
  bool alive = true;
  int input = 0;        // > 0 while passed as a prhs of a running call
  uint64_t serial = 0;  // creation number, for messages
  uint64_t call = 0;    // the call it was created in; 0 outside any call
};

namespace mexhost {
namespace detail {

struct Frame {
  uint64_t id = 0;
  MexFunction fn = nullptr;  // the MEX file running it
  std::vector<mxArray*> created;
};

struct State {
  // Live arrays and tombstones, so any pointer can be classified without touching it.
  std::unordered_map<const mxArray*, mxArray*> known;
  std::deque<mxArray*> tombstones;
  size_t live = 0;
  size_t persistent = 0;
  uint64_t serial = 0;

  std::vector<Frame> frames;  // calls in progress
  uint64_t call_seq = 0;

  std::unordered_map<void*, size_t> allocations;

  uint64_t creations = 0, creation_base = 0, fail_creation = 0, throw_creation = 0;
  uint64_t strings = 0, string_base = 0, fail_string = 0;
  bool fail_call_matlab = false;
  int interrupt_after = 0;  // utIsInterruptPending's answers until it says true
  int interrupt_asked = 0;

  std::vector<std::string> violations;
  std::vector<std::string> printed;
  std::string printed_text;
  std::vector<std::string> warnings;
  // Each MEX file's mexAtExit function, by the entry point it registered from.
  std::vector<std::pair<MexFunction, void (*)()>> exit_hooks;
  bool matlab = false;  // emulate_matlab
};

// Never destroyed: static objects of the MEX file may release arrays after main returns.
State& state();

void violation(const std::string& what);
std::string what(const mxArray* a);    // "complex double 2x3"
std::string tagged(const mxArray* a);  // what(a) plus its creation number

// The live array behind `p`, or null after recording a violation for `fn` (dead or unknown pointer;
// a null `p` is recorded too unless `null_ok`).
mxArray* live(const mxArray* p, const char* fn, bool null_ok = false);

// Counts one creation; false when this one is to fail (when emulating MATLAB, it ends the call instead).
bool next_creation_ok();

// Ends the running MEX call as MATLAB does: every array the call made that is in no container and not
// persistent is destroyed now, then a Termination unwinds the call.
[[noreturn]] void terminate_call(std::string message, std::string identifier);

// Registers a new array of `cls` with normalised dimensions; allocates zeroed data for numeric,
// logical and char classes and empty slots for cells and structs (`fields` names a struct's fields).
// Null when the memory is not there. Does not count as a creation.
mxArray* make(mxClassID cls, mwSize ndim, const mwSize* dims, bool complex,
              const std::vector<std::string>* fields = nullptr);
mxArray* make2(mxClassID cls, mwSize m, mwSize n, bool complex = false);
mxArray* deep_copy(const mxArray* a);

// Destroys `a` and what it contains; `a` must be live.
void kill(mxArray* a);
// Frees tombstones beyond the cap, only while no call is running (frames hold pointers to them).
void trim_tombstones();

// Puts `v` (may be null) in slot `slot` of container `c`, checking ownership rules for `fn`.
void store(mxArray* c, size_t slot, mxArray* v, const char* fn);

bool valid_field_name(const char* name);
size_t element_size(mxClassID cls);
const char* class_name(mxClassID cls);
bool is_numeric(mxClassID cls);
bool has_data(mxClassID cls);  // numeric, logical or char

std::string encode(const mxChar* chars, size_t n);
void* track(void* block, size_t n);  // registers an mx allocation; passes null through

std::string vformat(const char* fmt, va_list ap);

}  // namespace detail
}  // namespace mexhost

#endif
