// The test-side controls: counters, faults, captured output, clean-up, and input builders.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host_state.h"

namespace mexhost {

using namespace detail;

// --- registry ---------------------------------------------------------------------------------

size_t live_arrays() { return state().live; }
size_t persistent_arrays() { return state().persistent; }
size_t outstanding_mx_allocations() { return state().allocations.size(); }

bool is_live(const mxArray* a) {
  const State& s = state();
  auto it = s.known.find(a);
  return it != s.known.end() && it->second->alive;
}

bool is_persistent(const mxArray* a) { return is_live(a) && state().known.at(a)->persistent; }

std::string describe(const mxArray* a) {
  if (a == nullptr) return "null";
  const State& s = state();
  auto it = s.known.find(a);
  if (it == s.known.end()) return "unknown pointer";
  return it->second->alive ? what(it->second) : "destroyed " + what(it->second);
}

namespace {

// Live arrays in no container, oldest first.
std::vector<mxArray*> roots() {
  std::vector<mxArray*> out;
  for (const auto& entry : state().known)
    if (entry.second->alive && entry.second->parent == nullptr) out.push_back(entry.second);
  std::sort(out.begin(), out.end(), [](const mxArray* a, const mxArray* b) { return a->serial < b->serial; });
  return out;
}

}  // namespace

std::vector<std::string> live_array_descriptions() {
  std::vector<std::string> out;
  for (const mxArray* a : roots()) out.push_back(tagged(a) + (a->persistent ? " persistent" : ""));
  return out;
}

void destroy_all_test_arrays() {
  for (mxArray* a : roots())
    if (!a->persistent && a->input == 0) kill(a);
}

void free_all_mx_allocations() {
  State& s = state();
  for (const auto& block : s.allocations) std::free(block.first);
  s.allocations.clear();
}

std::vector<std::string> violations() { return state().violations; }
void clear_violations() { state().violations.clear(); }

// --- faults -----------------------------------------------------------------------------------

void fail_creation_at(int n) {
  State& s = state();
  s.fail_creation = n > 0 ? s.creations + static_cast<uint64_t>(n) : 0;
}

void fail_string_at(int n) {
  State& s = state();
  s.fail_string = n > 0 ? s.strings + static_cast<uint64_t>(n) : 0;
}

void fail_call_matlab(bool on) { state().fail_call_matlab = on; }

void interrupt(int after) {
  state().interrupt_after = after;
  state().interrupt_asked = 0;
}

void throw_at_creation(int n) {
  State& s = state();
  s.throw_creation = n > 0 ? s.creations + static_cast<uint64_t>(n) : 0;
}

void count_creations() {
  State& s = state();
  s.creation_base = s.creations;
  s.string_base = s.strings;
}

void reset_faults() {
  State& s = state();
  s.fail_creation = 0;
  s.throw_creation = 0;
  s.fail_string = 0;
  s.fail_call_matlab = false;
  s.interrupt_after = 0;
  s.interrupt_asked = 0;
  count_creations();
}

int creations_since_reset() {
  const State& s = state();
  return static_cast<int>(s.creations - s.creation_base);
}

int strings_since_reset() {
  const State& s = state();
  return static_cast<int>(s.strings - s.string_base);
}

// --- output, clear, reset ---------------------------------------------------------------------

std::vector<std::string> printed() { return state().printed; }
std::string printed_text() { return state().printed_text; }

void clear_printed() {
  state().printed.clear();
  state().printed_text.clear();
}

std::vector<std::string> warnings() { return state().warnings; }

namespace {

void run_exit_hook(void (*hook)()) {
  try {
    hook();
  } catch (const std::exception& e) {
    violation(std::string("C++ exception escaped the mexAtExit hook: ") + e.what());
  } catch (...) {
    violation("C++ exception escaped the mexAtExit hook");
  }
}

}  // namespace

void clear_mex() {
  State& s = state();
  // Taken out first: a hook may register again, for a later load.
  std::vector<std::pair<MexFunction, void (*)()>> hooks;
  hooks.swap(s.exit_hooks);
  for (const auto& hook : hooks) run_exit_hook(hook.second);
}

void clear_mex(MexFunction fn) {
  State& s = state();
  for (auto it = s.exit_hooks.begin(); it != s.exit_hooks.end(); ++it) {
    if (it->first != fn) continue;
    void (*hook)() = it->second;
    s.exit_hooks.erase(it);
    run_exit_hook(hook);
    return;
  }
}

bool has_exit_hook() { return !state().exit_hooks.empty(); }

bool has_exit_hook(MexFunction fn) {
  for (const auto& hook : state().exit_hooks)
    if (hook.first == fn) return true;
  return false;
}

void emulate_matlab(bool on) { state().matlab = on; }

void reset() {
  reset_faults();
  clear_printed();
  clear_violations();
  state().warnings.clear();
}

Scope::Scope() { reset(); }

Scope::~Scope() {
  destroy_all_test_arrays();
  free_all_mx_allocations();
  reset_faults();
}

// --- builders ---------------------------------------------------------------------------------

namespace {

mxArray* built(mxArray* a) {
  if (a == nullptr) throw std::bad_alloc();
  return a;
}

mxArray* chars(mwSize rows, mwSize cols, const std::u16string& column_major) {
  mxArray* a = built(make2(mxCHAR_CLASS, rows, cols));
  if (!column_major.empty()) std::memcpy(a->re, column_major.data(), column_major.size() * sizeof(mxChar));
  return a;
}

std::u16string widen(const std::string& bytes) {
  std::u16string out;
  for (unsigned char c : bytes) out += static_cast<char16_t>(c);
  return out;
}

}  // namespace

mxArray* double_scalar(double v) {
  mxArray* a = built(make2(mxDOUBLE_CLASS, 1, 1));
  *static_cast<double*>(a->re) = v;
  return a;
}

mxArray* int16_scalar(int16_t v) {
  mxArray* a = built(make2(mxINT16_CLASS, 1, 1));
  *static_cast<int16_t*>(a->re) = v;
  return a;
}

mxArray* char_row(const std::string& bytes) { return chars(1, bytes.size(), widen(bytes)); }
mxArray* char_row(const std::u16string& text) { return chars(1, text.size(), text); }

mxArray* char_array(mwSize rows, mwSize cols, const std::string& column_major_chars) {
  return char_array(rows, cols, widen(column_major_chars));
}

mxArray* char_array(mwSize rows, mwSize cols, const std::u16string& column_major_chars) {
  if (column_major_chars.size() != rows * cols)
    throw std::invalid_argument("char_array: " + std::to_string(column_major_chars.size()) + " characters for " +
                                std::to_string(rows) + "x" + std::to_string(cols));
  return chars(rows, cols, column_major_chars);
}

mxArray* numeric(mxClassID cls, mwSize m, mwSize n, const void* re, const void* im) {
  if (!is_numeric(cls) && cls != mxLOGICAL_CLASS)
    throw std::invalid_argument(std::string("numeric: ") + class_name(cls) + " is not numeric");
  if (cls == mxLOGICAL_CLASS && im != nullptr) throw std::invalid_argument("numeric: complex logical");
  mxArray* a = built(make2(cls, m, n, im != nullptr));
  const size_t bytes = a->numel * element_size(cls);
  if (re != nullptr && bytes) std::memcpy(a->re, re, bytes);
  if (im != nullptr && bytes) std::memcpy(a->im, im, bytes);
  return a;
}

mxArray* sparse(mwSize m, mwSize n, const std::vector<double>& column_major) {
  if (column_major.size() != m * n)
    throw std::invalid_argument("sparse: " + std::to_string(column_major.size()) + " values for " + std::to_string(m) +
                                "x" + std::to_string(n));
  mxArray* a = built(make2(mxDOUBLE_CLASS, m, n));
  a->sparse = true;
  double* packed = static_cast<double*>(a->re);
  for (double v : column_major)
    if (v != 0) *packed++ = v;
  return a;
}

mxArray* cell_row(const std::vector<mxArray*>& items) { return cell_matrix(1, items.size(), items); }

mxArray* cell_matrix(mwSize m, mwSize n, const std::vector<mxArray*>& items) {
  if (items.size() != m * n) throw std::invalid_argument("cell_matrix: " + std::to_string(items.size()) + " items");
  mxArray* a = built(make2(mxCELL_CLASS, m, n));
  for (size_t i = 0; i < items.size(); ++i) store(a, i, items[i], "cell_matrix");
  return a;
}

mxArray* struct_1x1(const std::vector<std::pair<std::string, mxArray*>>& fields) {
  std::vector<std::string> names;
  for (const auto& field : fields) {
    if (!valid_field_name(field.first.c_str()) || std::find(names.begin(), names.end(), field.first) != names.end())
      throw std::invalid_argument("struct_1x1: bad or repeated field name '" + field.first + "'");
    names.push_back(field.first);
  }
  const mwSize dims[2] = {1, 1};
  mxArray* a = built(make(mxSTRUCT_CLASS, 2, dims, false, &names));
  for (size_t f = 0; f < fields.size(); ++f) store(a, f, fields[f].second, "struct_1x1");
  return a;
}

std::u16string to_u16string(const mxArray* a) {
  const mxArray* p = live(a, "to_string");
  if (p == nullptr || p->cls != mxCHAR_CLASS)
    throw std::invalid_argument("to_string: not a char array: " + describe(a));
  const mxChar* c = static_cast<const mxChar*>(p->re);
  return c ? std::u16string(c, c + p->numel) : std::u16string();
}

std::string to_string(const mxArray* a) {
  const std::u16string text = to_u16string(a);
  return encode(text.data(), text.size());
}

namespace detail {

void check_values(const mxArray* a, mxClassID cls, bool imag) {
  const mxArray* p = live(a, "values");
  if (p == nullptr || p->cls != cls)
    throw std::invalid_argument(std::string("values<") + class_name(cls) + ">: array is " + describe(a));
  if (imag && !p->complex) throw std::invalid_argument("imag_values: array is real: " + describe(a));
}

}  // namespace detail

}  // namespace mexhost
