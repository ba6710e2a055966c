// Which conversions a MEX file's calls make: the tag protocol's table or the engine's. Both MEX files
// run the same handlers over the same conversions, so the table is a parameter of the conversions,
// set once by the MEX file's entry as it starts (the tag protocol's until then), as the text rule is
// (Texts::set_rule). A conversion looks at it once, at its top (`Rules::apply`), and from there on
// runs code compiled for those rules: the traits a code visits, the classes a value may have.
#ifndef VELMORA_CONVERSION_RULES_H
#define VELMORA_CONVERSION_RULES_H

namespace conversion {

// The tag protocol's table: the types it always converted, DevBoolean as uint16, and a value only in
// its type's own class and shape (an attribute only as a scalar).
struct ProtocolRules {
  static constexpr bool kLogicalBooleans = false;
  static constexpr bool kHeldValues = false;
  static constexpr bool kEngineRows = false;
};

// The engine's: every Tango type (the engine's rows of each table beside the protocol's), DevBoolean
// as logical, and a value taken in the type's own class or as doubles (or logicals) that the type
// holds exactly, in every data format of an attribute.
struct EngineRules {
  static constexpr bool kLogicalBooleans = true;
  static constexpr bool kHeldValues = true;
  static constexpr bool kEngineRows = true;
};

class Rules {
 public:
  enum class Set { kProtocol, kEngine };

  // The rules of the MEX file that runs, set as it starts.
  static void set(Set set) { set_ = set; }
  static Set current() { return set_; }

  // f(EngineRules{}) or f(ProtocolRules{}), as set; both calls must return the same type.
  template <class F>
  static decltype(auto) apply(F&& f) {
    if (set_ == Set::kEngine) return f(EngineRules{});
    return f(ProtocolRules{});
  }

  Rules() = delete;

 private:
  // Defined in Rules.cpp, not inline: an inline variable may be made one symbol of the whole
  // process, which both MEX files would then share.
  static Set set_;
};

}  // namespace conversion

#endif
