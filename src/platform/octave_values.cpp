// Octave only: results made as Octave's own values, so that handing them back costs no conversion. An
// array made with mxCreate* is copied into a new Octave value when the call returns, element by
// element for a struct or cell (each field and cell an array of its own, made and then copied); an
// mxArray that wraps an Octave value is handed back as that value. Large numeric arrays, and every
// struct and cell a result holds, are made here as Octave values; what is stored in them becomes
// part of their value at once. Nothing is looked up by name, so a user's function cannot stand in for
// the one meant.
//
// Octave's mex.h declares mxArray as void, its mxarray.h as the class; this file sees only the
// class, the rest of the gateway only mex.h, and the two meet through the C functions below.
#include <octave/mxarray.h>
#include <octave/oct-map.h>
#include <octave/oct.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

extern "C" {
mxArray* mxCreateCellMatrix(mwSize m, mwSize n);
void mxSetCell(mxArray* cell, mwIndex i, mxArray* value);
void mxDestroyArray(mxArray* a);
}

namespace {

// The wrappers this call made that are held by nothing yet. A wrapper is not among the arrays the
// call's clean-up frees: stored in a container it becomes part of the container's value (and goes);
// returned by itself it is put in a holder, a one-cell array of the call's own, which the clean-up
// frees after the value has been handed back.
std::vector<mxArray*> loose;

mxArray* wrapped(const octave_value& v) {
  mxArray* a = new mxArray(false, v);
  try {
    loose.push_back(a);
  } catch (...) {
    delete a;
    throw;
  }
  return a;
}

bool unloose(mxArray* a) {
  const auto found = std::find(loose.begin(), loose.end(), a);
  if (found == loose.end()) return false;
  loose.erase(found);
  return true;
}

// The value of `a`, which goes: a wrapper of ours gives its value up, any other array is copied.
octave_value taken(mxArray* a) {
  if (unloose(a)) {
    octave_value v = a->as_octave_value();
    delete a;
    return v;
  }
  octave_value v = mxArray::as_octave_value(a);
  mxDestroyArray(a);
  return v;
}

template <class Array>
void* wrap(size_t m, size_t n, void** data) {
  Array values(dim_vector(static_cast<octave_idx_type>(m), static_cast<octave_idx_type>(n)));
  *data = values.fortran_vec();
  return wrapped(octave_value(values));
}

octave_value char_row(const char* text, size_t n, bool row) {
  // As mxCreateString: "" is 0-by-0; a row of none 1-by-0 where one is asked for.
  if (n == 0) return octave_value(charMatrix(dim_vector(row ? 1 : 0, 0)), '\'');
  charMatrix chars(dim_vector(1, static_cast<octave_idx_type>(n)));
  std::memcpy(chars.fortran_vec(), text, n);
  return octave_value(chars, '\'');
}

// A struct or cell array under construction: one Cell of values per field (a cell array has one).
struct Building {
  dim_vector dims;
  string_vector keys;  // empty for a cell array
  std::vector<Cell> values;
  bool is_struct;
};

}  // namespace

extern "C" {

// Whether every cell of the cell array `cells` is a char array.
int velmora_octave_is_texts(const void* cells) {
  return mxArray::as_octave_value(static_cast<const mxArray*>(cells)).iscellstr() ? 1 : 0;
}

// Each of the first n cells of the cell array `cells` to `each`: whether it is a char array, its rows,
// and its characters (Octave's characters are the bytes), read where the value holds them. 1 when
// every cell was seen, 0 when `each` stopped, -1 when Octave failed to answer (the caller then reads
// the cells through the MEX interface).
int velmora_octave_each_char_cell(const void* cells, size_t n, void* context,
                                  int (*each)(void* context, size_t i, int is_char, size_t rows, const char* chars,
                                              size_t count)) {
  try {
    const Cell values = mxArray::as_octave_value(static_cast<const mxArray*>(cells)).cell_value();
    for (size_t i = 0; i < n; ++i) {
      const octave_value& v = values(static_cast<octave_idx_type>(i));
      int result = 0;
      if (v.is_string()) {
        // A copy of the array would allocate.
        const auto count = static_cast<size_t>(v.numel());
        const char* chars = count == 0 ? "" : static_cast<const char*>(v.mex_get_data());
        if (chars == nullptr) return -1;
        result = each(context, i, 1, static_cast<size_t>(v.rows()), chars, count);
      } else {
        result = each(context, i, 0, 0, nullptr, 0);
      }
      if (result == 0) return 0;
    }
    return 1;
  } catch (...) {
    return -1;
  }
}

// A real m-by-n array of MATLAB class `cls` made as an Octave value; its elements at *data. Null
// when the class has no such value here or memory is short.
void* velmora_octave_value(size_t m, size_t n, int cls, void** data) {
  try {
    switch (cls) {
      case mxDOUBLE_CLASS: return wrap<NDArray>(m, n, data);
      case mxSINGLE_CLASS: return wrap<FloatNDArray>(m, n, data);
      case mxINT16_CLASS: return wrap<int16NDArray>(m, n, data);
      case mxINT32_CLASS: return wrap<int32NDArray>(m, n, data);
      case mxINT64_CLASS: return wrap<int64NDArray>(m, n, data);
      case mxUINT8_CLASS: return wrap<uint8NDArray>(m, n, data);
      case mxUINT16_CLASS: return wrap<uint16NDArray>(m, n, data);
      case mxUINT32_CLASS: return wrap<uint32NDArray>(m, n, data);
      case mxUINT64_CLASS: return wrap<uint64NDArray>(m, n, data);
      default: return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

// An m-by-n struct array of the fields named, or (field_count < 0) a cell array, to fill.
void* velmora_octave_building(size_t m, size_t n, int field_count, const char* const* fields) {
  try {
    auto* b = new Building;
    b->dims = dim_vector(static_cast<octave_idx_type>(m), static_cast<octave_idx_type>(n));
    b->is_struct = field_count >= 0;
    const int count = b->is_struct ? field_count : 1;
    if (b->is_struct) {
      b->keys = string_vector(count);
      for (int f = 0; f < count; ++f) b->keys[f] = fields[f];
    }
    // Every element an empty matrix until set (one value they share), as a new array's are.
    b->values.assign(static_cast<size_t>(count), Cell(b->dims, octave_value(Matrix())));
    return b;
  } catch (...) {
    return nullptr;
  }
}

// Element i of field `field` (0 for a cell array) becomes `value`'s, which goes. 0 when memory is short.
int velmora_octave_set(void* building, size_t i, int field, void* value) {
  Building* b = static_cast<Building*>(building);
  try {
    b->values[static_cast<size_t>(field)](static_cast<octave_idx_type>(i)) = taken(static_cast<mxArray*>(value));
    return 1;
  } catch (...) {
    return 0;
  }
}

int velmora_octave_set_text(void* building, size_t i, int field, const char* text, size_t n, int row) {
  Building* b = static_cast<Building*>(building);
  try {
    b->values[static_cast<size_t>(field)](static_cast<octave_idx_type>(i)) = char_row(text, n, row != 0);
    return 1;
  } catch (...) {
    return 0;
  }
}

int velmora_octave_set_real(void* building, size_t i, int field, double v) {
  Building* b = static_cast<Building*>(building);
  try {
    b->values[static_cast<size_t>(field)](static_cast<octave_idx_type>(i)) = octave_value(v);
    return 1;
  } catch (...) {
    return 0;
  }
}

// Element i of field `field` becomes the value element `from` holds: one value both share.
int velmora_octave_set_same(void* building, size_t i, int field, size_t from) {
  Building* b = static_cast<Building*>(building);
  try {
    Cell& values = b->values[static_cast<size_t>(field)];
    values(static_cast<octave_idx_type>(i)) = values(static_cast<octave_idx_type>(from));
    return 1;
  } catch (...) {
    return 0;
  }
}

// The value built, as an array of this call's; null when memory is short. The building goes either way.
void* velmora_octave_built(void* building) {
  Building* b = static_cast<Building*>(building);
  void* a = nullptr;
  try {
    if (b->is_struct) {
      octave_map map(b->dims, b->keys);
      for (octave_idx_type f = 0; f < b->keys.numel(); ++f) map.setfield(b->keys[f], b->values[static_cast<size_t>(f)]);
      a = wrapped(octave_value(map));
    } else {
      a = wrapped(octave_value(b->values[0]));
    }
  } catch (...) {
    a = nullptr;
  }
  delete b;
  return a;
}

void velmora_octave_abandon(void* building) { delete static_cast<Building*>(building); }

// `array` goes: a wrapper of ours is deleted here, any other array by the host.
void velmora_octave_destroy(void* array) {
  mxArray* a = static_cast<mxArray*>(array);
  if (unloose(a))
    delete a;
  else
    mxDestroyArray(a);
}

// `array` is about to be an output: a wrapper of this call's goes into a holder. 0 when the holder
// cannot be made.
int velmora_octave_output(void* array) {
  mxArray* a = static_cast<mxArray*>(array);
  if (std::find(loose.begin(), loose.end(), a) == loose.end()) return 1;
  mxArray* holder = nullptr;
  try {
    holder = mxCreateCellMatrix(1, 1);
  } catch (...) {
    holder = nullptr;
  }
  if (holder == nullptr) return 0;
  mxSetCell(holder, 0, a);
  unloose(a);
  return 1;
}

// A new call: nothing of the last one is left loose (a failure path lets go of what it made).
void velmora_octave_call_begins() {
  for (mxArray* a : loose) delete a;
  loose.clear();
}

// Whether the user asked to interrupt (Ctrl-C): Octave notes it and acts on it once the call returns.
int velmora_octave_interrupted() { return octave_signal_caught != 0 || octave_interrupt_state > 0; }

// An identified error raised as Octave's own, as mexErrMsgIdAndTxt would, but without the MEX file's
// name before the message: the functions that call the engine are what the user called.
void velmora_octave_raise(const char* identifier, const char* message) { error_with_id(identifier, "%s", message); }

}  // extern "C"
