// A 1-by-n struct array under construction. Its field names are a constant array, so the compiler
// counts them; it owns the array (and whatever was stored in it) until `release`.
//
//   const char* const lk_fields[] = {"value", "name"};
//   StructBuilder s(1, lk_fields);
//   if (!s) ...                                            // mxCreateStructArray failed
//   if (!s.set(0, 0, Arrays::real(v), "mxCreateDoubleMatrix")) ... s.failed_creation() ...
//   s.set_unchecked(0, 1, Arrays::text(name));             // a lost value leaves the field empty
//   s.fields(0) << a << b;                                 // fields 0, 1, ... unchecked, in order
#ifndef VELMORA_PLATFORM_STRUCTBUILDER_H
#define VELMORA_PLATFORM_STRUCTBUILDER_H

#include <cstddef>

#include "platform/Arrays.h"
#include "platform/mex_owner.h"

class StructBuilder {
 public:
  template <size_t N>
  StructBuilder(size_t n, const char* const (&fields)[N])
      : array_(Arrays::structs(n, static_cast<int>(N), fields)), field_count_(static_cast<int>(N)) {}
  // An m-by-n one; element i counts down the columns, as MATLAB does.
  template <size_t N>
  StructBuilder(size_t m, size_t n, const char* const (&fields)[N])
      : array_(Arrays::structs(m, n, static_cast<int>(N), fields)), field_count_(static_cast<int>(N)) {}

  explicit operator bool() const { return static_cast<bool>(array_); }
  mxArray* get() const { return array_.get(); }

  // Stores `value` (just created by `creation`) in field `field` of element `i`. A null value means
  // that creation failed: nothing is stored, the name is kept for the caller's out-of-memory entry and
  // the result is false.
  bool set(size_t i, int field, mxArray* value, const char* creation) {
    if (value == nullptr) {
      failed_ = creation;
      return false;
    }
    if (field < 0) {  // a name the layout does not have: a fault of ours, never stored blind
      mxDestroyArray(value);
      failed_ = "mxSetFieldByNumber";
      return false;
    }
    mxSetFieldByNumber(array_.get(), static_cast<mwIndex>(i), field, value);
    return true;
  }
  // The same by the field's name, for records whose layouts name their fields differently.
  bool set(size_t i, const char* field, mxArray* value, const char* creation) {
    return set(i, mxGetFieldNumber(array_.get(), field), value, creation);
  }
  // Where only the struct array itself is checked: a value that could not be made leaves its field
  // empty.
  void set_unchecked(size_t i, int field, mxArray* value) {
    if (value != nullptr) mxSetFieldByNumber(array_.get(), static_cast<mwIndex>(i), field, value);
  }

  // Element i's fields from `first` on, each value stored (unchecked) as soon as it is made, so that
  // none is left without an owner if making the next one fails:
  //   s.fields(i) << Arrays::text(name) << Arrays::real(v);
  class Fields {
   public:
    Fields(StructBuilder& s, size_t i, int first) : s_(s), i_(i), f_(first) {}
    Fields& operator<<(mxArray* value) {
      s_.set_unchecked(i_, f_++, value);
      return *this;
    }

   private:
    StructBuilder& s_;
    size_t i_;
    int f_;
  };
  Fields fields(size_t i, int first = 0) { return Fields(*this, i, first); }

  const char* failed_creation() const { return failed_; }
  int field_count() const { return field_count_; }
  ArrayPtr release() { return std::move(array_); }

 private:
  ArrayPtr array_;
  int field_count_;
  const char* failed_ = nullptr;
};

#endif
