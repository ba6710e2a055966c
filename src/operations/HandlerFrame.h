// The steps every handler is built from, written once: read the device name, find the device, run
// the Tango call under the handler's operation word, store the default output or the result. Most
// handlers are then their Tango call:
//
//   return HandlerFrame("status").ask([](Tango::DeviceProxy& d) { return d.status(); });
//
// and the few with arguments of their own read like the steps of their operation.
#ifndef VELMORA_OPERATIONS_HANDLERFRAME_H
#define VELMORA_OPERATIONS_HANDLERFRAME_H

#include <tango.h>

#include <optional>
#include <string>
#include <type_traits>

#include "conversion/InputShape.h"
#include "gateway/MexFile.h"
#include "gateway/MexUtils.h"
#include "operations/ToMatlab.h"
#include "platform/mex_owner.h"
#include "registry/DevRepository.h"

class HandlerFrame {
 public:
  // `op` is the handler's operation word, its own name: entries it records come from "Velmora::op".
  explicit HandlerFrame(const char* op) : op_(op) {}

  const std::string& device_name() const { return device_name_; }
  DeviceDesc* device() const { return device_; }

  // Steps 1 and 2: the device name at position 1, then the device, opened on first use. On failure
  // the default output is stored and the result is null. The reason of the lookup entry is "com.
  // error" unless the handler has its own (a text, or a function making it only when needed).
  DeviceDesc* open(const char* reason = "com. error") {
    return open([reason] { return std::string(reason); });
  }
  template <class MakeReason, class = std::enable_if_t<std::is_invocable_v<MakeReason>>>
  DeviceDesc* open(MakeReason&& make_reason) {
    if (!read_device() || find_device(make_reason) == nullptr) {
      fail();
      return nullptr;
    }
    return device_;
  }

  // Steps 1 and 2 for a handler about one of the device's commands or attributes: the device at
  // position 1, the name at 2 and, with `number`, a whole number at 3, then the device, looked up
  // under "failed to execute <op> on <device>". On failure the default output is stored and the
  // result is null.
  DeviceDesc* open_named(std::string& name, int* number = nullptr) {
    if (!read_device() || !read_string(2, name) || (number != nullptr && !read_int(3, *number)) ||
        find_device([this] { return std::string("failed to execute ") + op_ + " on " + device_name_; }) == nullptr) {
      fail();
      return nullptr;
    }
    return device_;
  }

  // Inputs, with the argument holder recording what is wrong.
  bool read_device() { return read_string(1, device_name_); }
  bool read_string(int pos, std::string& out) const {
    return MexFile::args.get_input_string(pos, out, 1) == kNoError;
  }
  const mxArray* read_array(int pos, int class_id, int m, int n) const {
    return MexFile::args.get_input_array(pos, class_id, m, n, 1);
  }
  // A 1-by-n array of `class_id` at `pos`; otherwise the handler's `refusal` ("invalid attribute list
  // specified (wrong type or dims)") goes on the argument holder's entry.
  const mxArray* read_row(int pos, int class_id, const char* refusal) const {
    const mxArray* a = read_array(pos, class_id, 1, -1);
    if (a == nullptr) push("invalid argin specified", refusal);
    return a;
  }
  // The text of char array `a` into `out`; `from` says what `a` is ("cell", "field", "char array")
  // for the entry when the host cannot copy it. Text holding a NUL is refused: a Tango string cannot
  // carry it. False once the failure is stored.
  bool read_text(const mxArray* a, const char* from, std::string& out) {
    MxText text = text_of(a);
    if (!text) return refuse("internal error", std::string("could not extract string from ") + from);
    if (cut_short(a, text.get())) return refuse("invalid argin specified", kNulRefused);
    out = text.get();
    return true;
  }
  // The text of field `field` of element i of a struct array: there, and a one-row char array.
  bool read_text_field(const mxArray* list, size_t i, const char* field, std::string& out) {
    const mxArray* value = mxGetField(list, i, field);
    const std::string name(field);
    if (value == nullptr) return refuse("invalid argin specified", "struct should contain a field named '" + name + "'");
    if (!mxIsChar(value) || mxGetM(value) != 1)
      return refuse("invalid argin specified", "1-by-n char array expected for field '" + name + "'");
    return read_text(value, "field", out);
  }

  // A full 1-by-1 double at `pos`, truncated toward zero into `out` (3.9 gives 3, -0.5 gives 0). A
  // value that is not a number or does not fit in 32 bits is refused rather than converted, since
  // the conversion would be undefined.
  bool read_int(int pos, int& out) const {
    const mxArray* a = read_array(pos, mxDOUBLE_CLASS, 1, 1);
    if (a == nullptr) {
      push("invalid argin specified", "invalid argument specified (wrong type or dims)");
      return false;
    }
    if (!InputShape::is_scalar(a, mxDOUBLE_CLASS)) {
      error("invalid argin specified", InputShape::expected("1-by-1", "double", a));
      return false;
    }
    const double v = *mxGetPr(a);
    if (!(v > -2147483649.0 && v < 2147483648.0)) {  // NaN fails both
      error("invalid argin specified", "value out of range for a 32-bit integer");
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }

  // The device, opened on first use; on failure the reason is pushed on the registry's entries.
  // Reasons that name the call are made only then (`make_reason` returns the text): the hot path
  // builds no message it does not send.
  DeviceDesc* find_device(const char* reason) {
    return find_device([reason] { return std::string(reason); });
  }
  template <class MakeReason>
  DeviceDesc* find_device(MakeReason&& make_reason) {
    device_ = DevRepository::instance()->device_desc(device_name_);
    if (device_ == nullptr) push(make_reason(), "could not obtain a valid device reference");
    return device_;
  }

  // One Tango call under the handler's word (or another word where the call has its own).
  template <class Call>
  bool call(Call&& tango_call) { return call_as(op_, tango_call); }

  template <class Call>
  bool call_as(const char* word, Call&& tango_call) {
    MexUtils* utils = MexUtils::instance();
    try {
      tango_call();
      return true;
    } catch (const Tango::NamedDevFailedList& e) {
      // A call on a list of attributes says which of them failed, each with the device's own reasons:
      // those first, each under an entry naming its attribute, then the library's summary.
      const std::string w(word);
      utils->reset_error();
      utils->set_global_error_code(-1);
      for (const Tango::NamedDevFailed& failed : e.err_list) {
        utils->push_error(Tango::DevFailed(failed.err_stack));
        utils->push_error(failed.name + " failed",
                          "attribute " + failed.name + ", element " + std::to_string(failed.idx_in_call + 1) +
                              " of the call, failed on device " + device_name_,
                          origin_of(word), Tango::ERR);
      }
      utils->push_error(e);
      utils->push_error(w + " failed", "failed to execute " + w + " on device " + device_name_, origin_of(word),
                        Tango::ERR);
    } catch (const Tango::DevFailed& e) {
      const std::string w(word);
      utils->set_error(e);
      utils->push_error(w + " failed", "failed to execute " + w + " on device " + device_name_,
                        origin_of(word), Tango::ERR);
    } catch (...) {
      utils->set_error("unknown error", "unknown exception caught", origin_of(word), Tango::ERR);
    }
    return false;
  }

  // The guarded call, then what it returned as the MATLAB result (ToMatlab picks the conversion by
  // type). `creation` replaces the name of the creation call in the out-of-memory entry where the
  // handler's own says another.
  template <class Call>
  int answer(Call&& tango_call, const char* creation = nullptr) {
    std::optional<std::decay_t<decltype(tango_call())>> result;
    if (!call([&] { result.emplace(tango_call()); })) return fail();
    return give(*result, creation);
  }

  // The whole of a handler whose only argument is the device: open it, make the call on its proxy,
  // answer with what it returned.
  template <class Call>
  int ask(Call&& tango_call, const char* creation = nullptr) {
    DeviceDesc* desc = open();
    if (desc == nullptr) return kError;
    return answer([&] { return tango_call(*desc->proxy()); }, creation);
  }

  // `result` as the MATLAB result.
  template <class Result>
  int give(const Result& result, const char* creation = nullptr) {
    Made made = ToMatlab::from(result);
    if (!made.array) return out_of_memory(creation != nullptr ? creation : made.creation);
    return done(std::move(made.array));
  }

  void error(const std::string& reason, const std::string& desc) const {
    MexUtils::instance()->set_error(reason, desc, origin_of(op_), Tango::ERR);
  }
  void push(const std::string& reason, const std::string& desc) const {
    MexUtils::instance()->push_error(reason, desc, origin_of(op_), Tango::ERR);
  }

  // The default output (-1), once; kError.
  int fail() {
    if (!failed_) MexFile::args.set_output_array(0, MexFile::args.default_prhs(), 1);
    failed_ = true;
    return kError;
  }
  int fail(const std::string& reason, const std::string& desc) {
    error(reason, desc);
    return fail();
  }
  // The failure stored, for the steps that answer true or false.
  bool refuse(const std::string& reason, const std::string& desc) {
    fail(reason, desc);
    return false;
  }
  int out_of_memory(const char* creation) { return fail("out of memory", std::string(creation) + " failed"); }

  // Hands the result to MATLAB (as `ans` when no output was asked for).
  int done(ArrayPtr result) const {
    if (MexFile::args.set_output_array(0, result.get(), 1) != kNoError) return kError;
    result.release();
    return kNoError;
  }

 private:
  static std::string origin_of(const char* word) { return std::string("Velmora::") + word; }

  const char* op_;
  std::string device_name_;
  DeviceDesc* device_ = nullptr;
  bool failed_ = false;
};

#endif
