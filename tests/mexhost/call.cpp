// Running mexFunction as a host does. Kept apart from the rest of the library so that a test binary
// that never calls the MEX file needs no mexFunction to link.
#include <cstring>
#include <unordered_set>

#include "host_state.h"

namespace mexhost {

using namespace detail;

namespace {

// Slots past nlhs that we also hand over, to notice a MEX file writing beyond its outputs.
constexpr size_t kGuardSlots = 8;

struct Hash {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

// Everything an input's owner could observe: shape, class, data, field names, which arrays it holds.
void fingerprint(const mxArray* a, Hash& h) {
  h.value(a->cls);
  h.value(a->complex);
  for (mwSize d : a->dims) h.value(d);
  const size_t bytes = a->numel * element_size(a->cls);
  if (a->re) h.bytes(a->re, bytes);
  if (a->im) h.bytes(a->im, bytes);
  for (const std::string& f : a->fields) h.bytes(f.c_str(), f.size() + 1);
  for (const mxArray* child : a->slots) {
    h.value(child);
    if (child != nullptr) fingerprint(child, h);
  }
}

uint64_t fingerprint(const mxArray* a) {
  Hash h;
  fingerprint(a, h);
  return h.h;
}

std::string slot_name(size_t i) { return "plhs[" + std::to_string(i) + "]"; }

}  // namespace

CallResult call(MexFunction fn, int nlhs, std::vector<const mxArray*> inputs) {
  State& s = state();
  CallResult result;
  if (nlhs < 0) {
    violation("call: negative nlhs");
    nlhs = 0;
  }
  const size_t nout = nlhs > 0 ? static_cast<size_t>(nlhs) : 1;  // plhs[0] is usable even for nlhs == 0

  std::vector<mxArray*> marked;
  std::vector<uint64_t> prints;
  for (size_t k = 0; k < inputs.size(); ++k) {
    mxArray* a = live(inputs[k], ("call: input " + std::to_string(k)).c_str());
    if (a != nullptr) {
      ++a->input;
      prints.push_back(fingerprint(a));
    }
    marked.push_back(a);
  }

  std::vector<mxArray*> plhs(nout + kGuardSlots, nullptr);
  s.frames.push_back(Frame{++s.call_seq, fn, {}});
  bool terminated = false;
  try {
    fn(nlhs, plhs.data(), static_cast<int>(inputs.size()), inputs.data());
  } catch (const MexError& e) {
    result.raised = true;
    result.error = e.message;
    result.error_id = e.identifier;
  } catch (const Termination& e) {
    // The host freed the call's arrays, its outputs among them, before it unwound.
    terminated = true;
    result.raised = true;
    result.error = e.message;
    result.error_id = e.identifier;
  } catch (const std::exception& e) {
    violation(std::string("C++ exception escaped: ") + e.what());
    result.raised = true;
    result.error = e.what();
  } catch (...) {
    violation("C++ exception escaped: (not a std::exception)");
    result.raised = true;
  }
  // The frame stays pushed until the end: while one is, no tombstone it points to is freed.
  const std::vector<mxArray*>& created = s.frames.back().created;

  for (size_t i = nout; i < plhs.size() && !terminated; ++i)
    if (plhs[i] != nullptr)
      violation("call: " + slot_name(i) + " set, but only " + std::to_string(nout) + " output slots");

  // Outputs pass to the caller; anything an output may not be is reported and left out.
  result.outputs.assign(nout, nullptr);
  std::unordered_set<const mxArray*> kept;
  for (size_t i = 0; i < nout && !terminated; ++i) {
    mxArray* p = plhs[i];
    if (p == nullptr) continue;
    auto it = s.known.find(p);
    if (it == s.known.end()) {
      violation("call: " + slot_name(i) + " is not an array of this host");
    } else if (!p->alive) {
      violation("call: " + slot_name(i) + " holds destroyed " + tagged(p));
    } else if (p->parent != nullptr) {
      violation("call: " + slot_name(i) + " holds " + tagged(p) + ", which is contained in " + tagged(p->parent));
    } else if (p->persistent) {
      violation("call: " + slot_name(i) + " holds persistent " + tagged(p) + "; return a duplicate");
    } else if (!kept.insert(p).second) {
      violation("call: " + slot_name(i) + " repeats an earlier output, " + tagged(p));
    } else if (!result.raised) {
      result.outputs[i] = p;
    }
  }
  if (result.raised) kept.clear();  // MATLAB discards the outputs of a call that raised an error

  for (mxArray* a : created) {
    if (a->alive && a->parent == nullptr && !a->persistent && kept.count(a) == 0) {
      result.reclaimed.push_back(what(a));
      kill(a);
    }
  }
  if (s.frames.size() > 1) {
    // A call made from inside another: what survived belongs to the outer one now.
    Frame& outer = s.frames[s.frames.size() - 2];
    for (mxArray* a : created)
      if (a->alive) {
        a->call = outer.id;
        outer.created.push_back(a);
      }
  }

  size_t next = 0;
  for (size_t k = 0; k < marked.size(); ++k) {
    mxArray* a = marked[k];
    if (a == nullptr) continue;
    --a->input;
    if (a->alive && fingerprint(a) != prints[next])
      violation("call: input " + std::to_string(k) + " (" + tagged(a) + ") was modified by the call");
    ++next;
  }
  s.frames.pop_back();
  trim_tombstones();
  return result;
}

void destroy_outputs(CallResult& result) {
  for (mxArray*& a : result.outputs) {
    mxDestroyArray(a);
    a = nullptr;
  }
}

}  // namespace mexhost
