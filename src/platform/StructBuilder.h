// A struct array or a cell array under construction, and what it owns until `release`. Every
// container of a result is built through these: MATLAB and our test host make it with the MEX
// interface; the Octave build makes it as Octave's own value (an octave_map, a Cell), so that handing
// it back costs no conversion of each element.
//
//   const char* const lk_fields[] = {"value", "name"};
//   StructBuilder s(1, lk_fields);
//   if (!s) ...                                            // it could not be made
//   if (!s.set(0, 0, Arrays::real(v), "mxCreateDoubleMatrix")) ... s.failed_creation() ...
//   s.set(0, 1, Arrays::text(name), nullptr);              // unchecked: a lost value leaves the field empty
//   s.set_text(0, 1, name);                                // a char row, made and stored
//   s.set_real(0, 0, v);                                   // a 1-by-1 double, made and stored
//   s.set_same(1, 1, 0);                                   // element 1's name is element 0's
//   s.fields(0) << a << b;                                 // fields 0, 1, ... unchecked, in order
//
// Fields are stored by number: what names them is the record that lays them out (ToMatlab.cpp,
// EngineRecords.cpp). A value stored is the container's from then on, whatever the result; a null
// value is a failed creation and stores nothing.
#ifndef VELMORA_PLATFORM_STRUCTBUILDER_H
#define VELMORA_PLATFORM_STRUCTBUILDER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Arrays.h"
#include "platform/mex_owner.h"

class Container {
 public:
  explicit operator bool() const { return made_; }
  const char* failed_creation() const { return failed_; }
  // The container, for its caller; null when it could not be made (or was released already).
  ArrayPtr release();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
  Container(Container&& other) noexcept;
  virtual ~Container();

 protected:
  // An m-by-n struct array of the fields named (`fields` null: a cell array).
  Container(size_t m, size_t n, int field_count, const char* const* fields);
  bool put(size_t i, int field, mxArray* value, const char* creation);
  bool put_text(size_t i, int field, const char* text, size_t n, bool row, Arrays::Coding coding, const char* creation);
  bool put_real(size_t i, int field, double v, const char* creation);
  bool put_same(size_t i, int field, size_t from);

 private:
  void* building_ = nullptr;  // the host's container under construction
  bool made_ = false;
  const char* failed_ = nullptr;
  platform::Unwinding unwinding_;  // a container the host is freeing as it ends the call is left to it
};

class StructBuilder : public Container {
 public:
  template <size_t N>
  StructBuilder(size_t n, const char* const (&fields)[N]) : StructBuilder(1, n, fields) {}
  // An m-by-n one; element i counts down the columns, as MATLAB does.
  template <size_t N>
  StructBuilder(size_t m, size_t n, const char* const (&fields)[N])
      : Container(m, n, static_cast<int>(N), fields), field_count_(static_cast<int>(N)) {}
  // Fields known only at run time (a pipe's elements): valid MATLAB field names, none twice.
  StructBuilder(size_t n, const std::vector<const char*>& fields)
      : Container(1, n, static_cast<int>(fields.size()), fields.data()),
        field_count_(static_cast<int>(fields.size())) {}

  // Stores `value` (just created by `creation`) in field `field` of element `i`. A null value means
  // that creation failed: nothing is stored, the name is kept for the caller's out-of-memory entry and
  // the result is false. With `creation` null the value is not checked: where only the struct array
  // itself is, a value that could not be made leaves its field empty.
  bool set(size_t i, int field, mxArray* value, const char* creation) { return put(i, field, value, creation); }
  // A char row of `text`, its bytes in `coding` ("" 0-by-0, or 1-by-0 with `row`); a 1-by-1 double.
  bool set_text(size_t i, int field, std::string_view text, Arrays::Coding coding = Arrays::Coding::kUtf8,
                bool row = false) {
    return put_text(i, field, text.data(), text.size(), row, coding, "mxCreateString");
  }
  bool set_real(size_t i, int field, double v) { return put_real(i, field, v, "mxCreateDoubleMatrix"); }
  // Field `field` of element i holds the same value as element `from`'s (set before): Octave shares
  // the one value, the MEX interface copies it. For the fields of a long result that repeat from
  // element to element (an event's device and kind).
  bool set_same(size_t i, int field, size_t from) { return put_same(i, field, from); }
  // A char row of `text`, or, when `before` (element i - 1's text of this field) is the same text,
  // the value element i - 1 holds.
  bool set_text_as_before(size_t i, int field, std::string_view text, const std::string* before) {
    return i > 0 && before != nullptr && *before == text ? put_same(i, field, i - 1) : set_text(i, field, text);
  }

  // Element i's fields from `first` on, each value stored (unchecked) as soon as it is made, so that
  // none is left without an owner if making the next one fails:
  //   s.fields(i) << Arrays::text(name) << Arrays::real(v);
  class Fields {
   public:
    Fields(StructBuilder& s, size_t i, int first) : s_(s), i_(i), f_(first) {}
    Fields& operator<<(mxArray* value) {
      s_.set(i_, f_++, value, nullptr);
      return *this;
    }

   private:
    StructBuilder& s_;
    size_t i_;
    int f_;
  };
  Fields fields(size_t i, int first = 0) { return Fields(*this, i, first); }

  int field_count() const { return field_count_; }

 private:
  int field_count_;
};

class CellBuilder : public Container {
 public:
  // An m-by-n cell array, every cell empty until set.
  CellBuilder(size_t m, size_t n) : Container(m, n, -1, nullptr) {}

  bool set(size_t i, mxArray* value, const char* creation) { return put(i, 0, value, creation); }
  // A char row of `text` (its bytes in `coding`) in cell i.
  bool set_text(size_t i, std::string_view text, Arrays::Coding coding = Arrays::Coding::kUtf8) {
    return put_text(i, 0, text.data(), text.size(), false, coding, "mxCreateString");
  }
};

#endif
