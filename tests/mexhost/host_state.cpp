// The registry of arrays and the ownership rules every mx* function goes through.
#include "host_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace mexhost {
namespace detail {

namespace {

// Tombstones keep destroyed addresses out of reuse. A million of them is a few hundred MB at most
// and far more than any single test goes through.
constexpr size_t kTombstoneCap = size_t(1) << 20;

void enroll(mxArray* a) {
  State& s = state();
  a->serial = ++s.serial;
  s.known.emplace(a, a);
  ++s.live;
  if (!s.frames.empty()) {
    a->call = s.frames.back().id;
    s.frames.back().created.push_back(a);
  }
}

std::string shape(const mxArray* a) {
  std::string out;
  for (size_t i = 0; i < a->dims.size(); ++i) {
    if (i) out += 'x';
    out += std::to_string(a->dims[i]);
  }
  return out;
}

}  // namespace

State& state() {
  static State* s = new State;
  return *s;
}

void violation(const std::string& what) { state().violations.push_back(what); }

std::string what(const mxArray* a) {
  return std::string(a->sparse ? "sparse " : "") + (a->complex ? "complex " : "") + class_name(a->cls) + " " + shape(a);
}

std::string tagged(const mxArray* a) { return what(a) + " (#" + std::to_string(a->serial) + ")"; }

mxArray* live(const mxArray* p, const char* fn, bool null_ok) {
  if (p == nullptr) {
    if (!null_ok) violation(std::string(fn) + ": null array");
    return nullptr;
  }
  State& s = state();
  auto it = s.known.find(p);
  if (it == s.known.end()) {
    violation(std::string(fn) + ": unknown pointer, not an array of this host");
    return nullptr;
  }
  if (!it->second->alive) {
    violation(std::string(fn) + ": use of destroyed " + tagged(it->second));
    return nullptr;
  }
  return it->second;
}

bool next_creation_ok() {
  State& s = state();
  ++s.creations;
  if (s.fail_creation != 0 && s.creations == s.fail_creation) {
    s.fail_creation = 0;
    if (s.matlab) terminate_call("Out of memory.", "MATLAB:nomem");
    return false;
  }
  if (s.throw_creation != 0 && s.creations == s.throw_creation) {
    s.throw_creation = 0;
    throw std::bad_alloc();
  }
  return true;
}

void terminate_call(std::string message, std::string identifier) {
  State& s = state();
  if (!s.frames.empty()) {
    // Killing a container kills what it holds, which the list names too: roots only.
    for (mxArray* a : s.frames.back().created)
      if (a->alive && a->parent == nullptr && !a->persistent) kill(a);
  }
  throw Termination{std::move(message), std::move(identifier)};
}

mxArray* make(mxClassID cls, mwSize ndim, const mwSize* dims, bool complex, const std::vector<std::string>* fields) {
  std::vector<mwSize> d;
  try {
    if (ndim == 0)
      d = {0, 0};
    else if (ndim == 1)
      d = {dims[0], 1};
    else
      d.assign(dims, dims + ndim);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // MATLAB drops trailing singleton dimensions beyond the second.
  while (d.size() > 2 && d.back() == 1) d.pop_back();
  size_t numel = 1;
  for (mwSize x : d)
    if (__builtin_mul_overflow(numel, x, &numel)) return nullptr;

  auto* a = new (std::nothrow) mxArray_tag;
  if (a == nullptr) return nullptr;
  a->cls = cls;
  a->complex = complex;
  a->numel = numel;
  try {
    a->dims = std::move(d);
    if (has_data(cls) && numel != 0) {
      a->re = std::calloc(numel, element_size(cls));
      if (a->re == nullptr) throw std::bad_alloc();
      if (complex) {
        a->im = std::calloc(numel, element_size(cls));
        if (a->im == nullptr) throw std::bad_alloc();
      }
    } else if (cls == mxCELL_CLASS) {
      a->slots.assign(numel, nullptr);
    } else if (cls == mxSTRUCT_CLASS) {
      a->fields = *fields;
      size_t n = 0;
      if (__builtin_mul_overflow(numel, a->fields.size(), &n)) throw std::bad_alloc();
      a->slots.assign(n, nullptr);
    }
  } catch (const std::bad_alloc&) {
    std::free(a->re);
    std::free(a->im);
    delete a;
    return nullptr;
  }
  enroll(a);
  return a;
}

mxArray* make2(mxClassID cls, mwSize m, mwSize n, bool complex) {
  const mwSize dims[2] = {m, n};
  return make(cls, 2, dims, complex, nullptr);
}

mxArray* deep_copy(const mxArray* a) {
  mxArray* c = make(a->cls, a->dims.size(), a->dims.data(), a->complex, &a->fields);
  if (c == nullptr) return nullptr;
  c->sparse = a->sparse;
  const size_t bytes = a->numel * element_size(a->cls);
  if (a->re) std::memcpy(c->re, a->re, bytes);
  if (a->im) std::memcpy(c->im, a->im, bytes);
  for (size_t i = 0; i < a->slots.size(); ++i) {
    if (a->slots[i] == nullptr) continue;
    mxArray* child = deep_copy(a->slots[i]);
    if (child == nullptr) {
      kill(c);
      return nullptr;
    }
    c->slots[i] = child;
    child->parent = c;
  }
  return c;
}

void kill(mxArray* a) {
  State& s = state();
  for (mxArray*& child : a->slots) {
    if (child == nullptr) continue;
    child->parent = nullptr;
    kill(child);
    child = nullptr;
  }
  std::free(a->re);
  std::free(a->im);
  a->re = a->im = nullptr;
  std::vector<mxArray*>().swap(a->slots);
  std::vector<std::string>().swap(a->fields);
  if (a->persistent) --s.persistent;
  a->persistent = false;
  a->alive = false;
  --s.live;
  s.tombstones.push_back(a);
  trim_tombstones();
}

void trim_tombstones() {
  State& s = state();
  if (!s.frames.empty()) return;
  while (s.tombstones.size() > kTombstoneCap) {
    mxArray* t = s.tombstones.front();
    s.tombstones.pop_front();
    s.known.erase(t);
    delete t;
  }
}

void store(mxArray* c, size_t slot, mxArray* v, const char* fn) {
  const std::string f(fn);
  if (v != nullptr) {
    mxArray* value = live(v, fn);
    if (value == nullptr) return;
    for (const mxArray* x = c; x != nullptr; x = x->parent) {
      if (x == value) {
        violation(f + ": storing " + tagged(value) + " inside itself");
        return;
      }
    }
    if (value->parent != nullptr && !(value->parent == c && c->slots[slot] == value)) {
      violation(f + ": " + tagged(value) + " is already contained in " + tagged(value->parent));
      return;
    }
    if (value->input > 0) {
      violation(f + ": " + tagged(value) + " is an input of the call; store a duplicate");
      return;
    }
    const mxArray* root = c;
    while (root->parent != nullptr) root = root->parent;
    if (value->persistent && !root->persistent) {
      // The container's owner would destroy an array the MEX file still holds on to.
      violation(f + ": persistent " + tagged(value) + " stored in non-persistent " + tagged(root));
      return;
    }
  }
  mxArray* old = c->slots[slot];
  if (old == v) return;
  if (old != nullptr) old->parent = nullptr;  // let go, not freed: as MATLAB
  c->slots[slot] = v;
  if (v != nullptr) v->parent = c;
}

bool valid_field_name(const char* name) {
  if (name == nullptr) return false;
  const size_t n = std::strlen(name);
  if (n == 0 || n > 63) return false;
  auto alpha = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
  if (!alpha(name[0])) return false;
  for (size_t i = 1; i < n; ++i)
    if (!alpha(name[i]) && !(name[i] >= '0' && name[i] <= '9') && name[i] != '_') return false;
  return true;
}

size_t element_size(mxClassID cls) {
  switch (cls) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
    case mxCHAR_CLASS: return 2;
    case mxINT8_CLASS:
    case mxUINT8_CLASS:
    case mxLOGICAL_CLASS: return 1;
    case mxCELL_CLASS:
    case mxSTRUCT_CLASS: return sizeof(mxArray*);
    default: return 0;
  }
}

const char* class_name(mxClassID cls) {
  static const char* const names[] = {"unknown", "cell",   "struct", "logical", "char",           "void",
                                      "double",  "single", "int8",   "uint8",   "int16",          "uint16",
                                      "int32",   "uint32", "int64",  "uint64",  "function_handle"};
  const int i = static_cast<int>(cls);
  return (i >= 0 && i <= static_cast<int>(mxFUNCTION_CLASS)) ? names[i] : "unknown";
}

bool is_numeric(mxClassID cls) { return cls >= mxDOUBLE_CLASS && cls <= mxUINT64_CLASS; }

bool has_data(mxClassID cls) { return is_numeric(cls) || cls == mxLOGICAL_CLASS || cls == mxCHAR_CLASS; }

std::string encode(const mxChar* chars, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = chars[i];
    if (c <= 0xFF) {
      // One byte per character, like Octave, whose characters are bytes.
      out += static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void* track(void* block, size_t n) {
  if (block != nullptr) state().allocations[block] = n;
  return block;
}

std::string vformat(const char* fmt, va_list ap) {
  if (fmt == nullptr) return {};
  va_list measure;
  va_copy(measure, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (n < 0) return fmt;
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), fmt, ap);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace detail
}  // namespace mexhost
