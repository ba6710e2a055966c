// What the conversions share: refusals under one origin, and a guard so that nothing the Tango
// library (or anything else) throws leaves a conversion.
#ifndef VELMORA_CONVERSION_GUARD_H
#define VELMORA_CONVERSION_GUARD_H

#include <tango.h>

#include <new>
#include <string>

#include "call/HostUnwind.h"
#include "call/Refusal.h"

namespace conversion {

// The refusals of one conversion, under its origin ("DataAdapter::decode_attr").
class Refuser {
 public:
  Refuser(const char* origin, Refusal& why) : origin_(origin), why_(why) {}

  bool error(const char* reason, const std::string& desc) const {
    why_ = Refusal(reason, desc, origin_);
    return false;
  }
  bool invalid(const std::string& desc) const { return error("invalid argin specified", desc); }
  bool out_of_memory(const char* creation) const { return error("out of memory", std::string(creation) + " failed"); }
  // A Tango container that could not be allocated ("Tango::DevVarStringArray allocation failed").
  bool not_allocated(const char* tango_name) const {
    return error("out of memory", std::string("Tango::") + tango_name + " allocation failed");
  }
  // Runs `allocate`, which makes the Tango container `tango_name` (or extracts one, which makes it);
  // one too large for the memory left is refused as out of memory.
  template <class Allocate>
  bool allocating(const char* tango_name, Allocate&& allocate) const {
    try {
      return allocate();
    } catch (const std::bad_alloc&) {
      return not_allocated(tango_name);
    }
  }

  const char* origin() const { return origin_; }
  Refusal& why() const { return why_; }

 private:
  const char* origin_;
  Refusal& why_;
};

// Runs `convert` (which answers true or false); what the library throws is its refusal, kept whole.
// Anything else is unknown: a conversion that can run out of memory says so where it allocates.
template <class Conversion>
bool guarded(const Refuser& r, Refusal& why, Conversion&& convert) {
  try {
    return convert();
  } catch (const Tango::DevFailed& e) {
    why = Refusal(e);
  } catch (...) {
    HostUnwind::let_through();
    return r.error("unknown error", "unknown exception caught");
  }
  return false;
}

}  // namespace conversion

#endif
