/*
 * Fills a struct or cell array slot by slot and hands it over, with one of two sets of the same
 * methods chosen at compile time. The Octave set passes an opaque pointer to C functions; the
 * other makes each value as an mxArray and stores it through put. The store methods use building_
 * without testing it, so the builder must be checked before the first store. A later success does
 * not clear failed_. Release and the move constructor null building_, which keeps the destructor
 * from freeing a container that has a new owner.
 */
#include "platform/StructBuilder.h"

#include <utility>

#if defined(VELMORA_HOST_OCTAVE)
// In octave_values.cpp, which sees Octave's C++ side.
extern "C" {
void* velmora_octave_building(size_t m, size_t n, int field_count, const char* const* fields);
int velmora_octave_set(void* building, size_t i, int field, void* value);
int velmora_octave_set_text(void* building, size_t i, int field, const char* text, size_t n, int row);
int velmora_octave_set_real(void* building, size_t i, int field, double v);
int velmora_octave_set_same(void* building, size_t i, int field, size_t from);
void* velmora_octave_built(void* building);
void velmora_octave_abandon(void* building);
}

Container::Container(size_t m, size_t n, int field_count, const char* const* fields)
    : building_(velmora_octave_building(m, n, field_count, fields)), made_(building_ != nullptr) {}

Container::~Container() {
  if (building_ != nullptr) velmora_octave_abandon(building_);
}

bool Container::put(size_t i, int field, mxArray* value, const char* creation) {
  if (value == nullptr) {
    // Only the pointer is kept, so the name must outlive the builder, as a string literal does.
    // With a null name an earlier failure stays on record.
    if (creation != nullptr) failed_ = creation;
    return false;
  }
  if (field < 0) {  // a field the layout does not have: a fault of ours, never stored blind
    platform::destroy(value);
    failed_ = "mxSetFieldByNumber";
    return false;
  }
  if (velmora_octave_set(building_, i, field, value) != 0) return true;
  failed_ = creation != nullptr ? creation : "";
  return false;
}

bool Container::put_text(size_t i, int field, const char* text, size_t n, bool row, Arrays::Coding coding,
                         const char* creation) {
  // Declared outside the call because the view returned below may point into it, and must stay
  // valid until the text is stored.
  std::string buffer;
  const std::string_view chars = Texts::utf8_of(std::string_view(text, n), coding, buffer);
  if (field >= 0 && velmora_octave_set_text(building_, i, field, chars.data(), chars.size(), row ? 1 : 0) != 0)
    return true;
  failed_ = field < 0 ? "mxSetFieldByNumber" : creation;
  return false;
}

// No mxArray is made on this path; the creation name serves only to report a failure.
bool Container::put_real(size_t i, int field, double v, const char* creation) {
  if (field >= 0 && velmora_octave_set_real(building_, i, field, v) != 0) return true;
  failed_ = field < 0 ? "mxSetFieldByNumber" : creation;
  return false;
}

bool Container::put_same(size_t i, int field, size_t from) {
  if (field >= 0 && velmora_octave_set_same(building_, i, field, from) != 0) return true;
  failed_ = field < 0 ? "mxSetFieldByNumber" : "mxDuplicateArray";
  return false;
}

ArrayPtr Container::release() {
  if (building_ == nullptr) return ArrayPtr();
  void* built = velmora_octave_built(building_);
  building_ = nullptr;
  return ArrayPtr(static_cast<mxArray*>(built));
}

#else  // MATLAB and our test host: the MEX interface

// A negative field count selects a cell array, which is what CellBuilder's -1 does; a struct with
// 0 fields is still a struct.
Container::Container(size_t m, size_t n, int field_count, const char* const* fields)
    : building_(field_count < 0 ? Arrays::cells(m, n) : Arrays::structs(m, n, field_count, fields)),
      made_(building_ != nullptr) {}

Container::~Container() {
  // Destroying the container also frees the values already stored in it.
  if (building_ != nullptr && !unwinding_.now()) mxDestroyArray(static_cast<mxArray*>(building_));
}

bool Container::put(size_t i, int field, mxArray* value, const char* creation) {
  if (value == nullptr) {
    if (creation != nullptr) failed_ = creation;
    return false;
  }
  mxArray* container = static_cast<mxArray*>(building_);
  // Cells are handled before the field check, since the field number means nothing for them.
  if (mxIsCell(container)) {
    mxSetCell(container, static_cast<mwIndex>(i), value);
    return true;
  }
  if (field < 0) {  // a field the layout does not have: a fault of ours, never stored blind
    mxDestroyArray(value);
    failed_ = "mxSetFieldByNumber";
    return false;
  }
  // The index is linear and runs down the columns: in a 2-by-3 array, i = 3 is the second row of
  // the second column.
  mxSetFieldByNumber(container, static_cast<mwIndex>(i), field, value);
  return true;
}

bool Container::put_text(size_t i, int field, const char* text, size_t n, bool row, Arrays::Coding coding,
                         const char* creation) {
  // The array exists before the field number is checked; put destroys it if that number is
  // negative.
  return put(i, field, row ? Arrays::text_row(std::string(text, n), coding) : Arrays::text(text, n, coding), creation);
}

bool Container::put_real(size_t i, int field, double v, const char* creation) {
  return put(i, field, Arrays::real(v), creation);
}

bool Container::put_same(size_t i, int field, size_t from) {
  mxArray* container = static_cast<mxArray*>(building_);
  const mxArray* value = mxIsCell(container) ? mxGetCell(container, static_cast<mwIndex>(from))
                                             : mxGetFieldByNumber(container, static_cast<mwIndex>(from), field);
  if (value == nullptr) {  // nothing there to repeat: a fault of ours
    failed_ = "mxGetFieldByNumber";
    return false;
  }
  // Each element needs its own copy, because the container frees every element's value: one
  // pointer stored twice would be freed twice.
  return put(i, field, mxDuplicateArray(value), "mxDuplicateArray");
}

ArrayPtr Container::release() {
  ArrayPtr a(static_cast<mxArray*>(building_));
  building_ = nullptr;
  return a;
}

#endif

Container::Container(Container&& other) noexcept
    : building_(other.building_), made_(other.made_), failed_(other.failed_), unwinding_(other.unwinding_) {
  other.building_ = nullptr;
}
