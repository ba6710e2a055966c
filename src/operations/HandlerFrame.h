// The steps every handler is built from, written once: read the device name and the arguments, find
// the device, run the Tango call under the handler's operation word, store the result. Most handlers
// are then their Tango call:
//
//   return HandlerFrame("status").ask([](Tango::DeviceProxy& d) { return d.status(); });
//
// and the few with arguments of their own read like the steps of their operation.
//
// The frame is the one place that writes the error stack for a handler: the steps below it (the
// argument checks, the registry, the conversions) hand back refusals, which it writes. A step that
// fails has written its failure and answers false, null or kError; the handler then answers kError,
// and the dispatcher stores the default output.
#ifndef VELMORA_OPERATIONS_HANDLERFRAME_H
#define VELMORA_OPERATIONS_HANDLERFRAME_H

#include <tango.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "call/HostUnwind.h"
#include "call/MexArgs.h"
#include "call/MexUtils.h"
#include "call/Refusal.h"
#include "conversion/Converted.h"
#include "conversion/InputShape.h"
#include "conversion/InputTexts.h"
#include "conversion/ToMatlab.h"
#include "platform/mex_owner.h"
#include "registry/DevRepository.h"
#include "registry/TangoName.h"

class HandlerFrame {
 public:
  // `op` is the handler's operation word, its own name: entries it records come from "Velmora::op".
  explicit HandlerFrame(const char* op) : op_(op) {}
  // The frame of one device of a call on many (engine/Fanout.h), `desc` once it is open: what fails
  // there is that device's own, kept in `kept` for its entry of the result, and the call's error
  // stack is left to the call.
  HandlerFrame(const char* op, std::string device, DeviceDesc* desc, Refusal& kept)
      : op_(op), device_name_(std::move(device)), device_(desc), kept_(&kept) {}

  const std::string& device_name() const { return device_name_; }
  DeviceDesc* device() const { return device_; }

  // ---- the device ---------------------------------------------------------------------------------

  // The device name at position 1, then any arguments `read_arguments()` reads (false once it has
  // written why), then the device, opened on first use. The reason of the lookup's entry is "com.
  // error" unless the handler has its own: a text, or a function making it only when needed, so that
  // the path that succeeds builds no message. Null on failure.
  DeviceDesc* open(const char* reason = kComError) {
    return open_after([] { return true; }, reason);
  }
  template <class MakeReason, class = std::enable_if_t<std::is_invocable_v<MakeReason>>>
  DeviceDesc* open(MakeReason&& make_reason) {
    return open_after([] { return true; }, make_reason);
  }
  template <class ReadArguments>
  DeviceDesc* open_after(ReadArguments&& read_arguments, const char* reason = kComError) {
    return open_after(read_arguments, [reason] { return std::string(reason); });
  }
  template <class ReadArguments, class MakeReason, class = std::enable_if_t<std::is_invocable_v<MakeReason>>>
  DeviceDesc* open_after(ReadArguments&& read_arguments, MakeReason&& make_reason) {
    if (!read_device() || !read_arguments()) return nullptr;
    return find_device(make_reason);
  }

  // For a handler about one of the device's commands or attributes: the device at position 1, the
  // name at 2 and, with `number`, a whole number at 3, then the device, looked up under "failed to
  // execute <op> on <device>".
  DeviceDesc* open_named(std::string& name, int* number = nullptr) {
    return open_after([&] { return read_string(2, name) && (number == nullptr || read_int(3, *number)); },
                      [this] { return std::string("failed to execute ") + op_ + " on " + device_name_; });
  }

  // The device, opened on first use; on failure the registry's entries, then the reason.
  template <class MakeReason>
  DeviceDesc* find_device(MakeReason&& make_reason) {
    Refusal why;
    device_ = DevRepository::instance()->device_desc(device_name_, why);
    if (device_ == nullptr) write(why.then(make_reason(), "could not obtain a valid device reference", origin()));
    return device_;
  }

  // The position of a command or attribute in the lists cached at opening, checked before the device
  // is contacted; -1 with the failure written. An attribute must be readable (`use` kRead, refused
  // under `refused`) or writable (kWrite).
  int cached_command(const std::string& name) {
    const int index = device_->cmd_exists(name);
    if (index < 0) fail("command not found", name + " is not a valid " + device_name_ + " command");
    return index;
  }
  // The command's position, checked as cached_command does and to take an argument exactly when one
  // is `given`: one given to a command that takes none would be dropped without a word.
  int cached_command(const std::string& name, bool given) {
    const int index = cached_command(name);
    if (index < 0 || (device_->cmd(index).in_type != Tango::DEV_VOID) == given) return index;
    fail("invalid argin specified", "command " + name + (given ? " takes no argument" : " takes an argument"));
    return -1;
  }
  enum class Use { kRead, kWrite, kAny };
  int cached_attribute(const std::string& name, Use use,
                       const char* refused = "failed to read attribute write only attribute") {
    const int index = device_->attr_exists(name);
    if (index < 0) {
      fail("API_AttrNotFound", name + " is not a valid " + device_name_ + " attribute");
    } else if (use == Use::kRead && !device_->is_attr_readable(index)) {
      fail(refused, "attribute " + name + " of " + device_name_ + " is not readable");
      return -1;
    } else if (use == Use::kWrite && !device_->is_attr_writable(index)) {
      fail("API_AttrNotWritable", "attribute " + name + " of " + device_name_ + " is not writable");
      return -1;
    }
    return index;
  }

  // ---- inputs -------------------------------------------------------------------------------------

  bool read_device() { return read_string(1, device_name_); }
  bool read_string(int pos, std::string& out) {
    Refusal why;
    return MexArgs::current().read_string(pos, out, why) || write(why);
  }
  const mxArray* read_array(int pos, int class_id, int m, int n) {
    Refusal why;
    const mxArray* a = MexArgs::current().read_array(pos, class_id, m, n, why);
    if (a == nullptr) write(why);
    return a;
  }
  // A 1-by-n array of `class_id` at `pos`; otherwise the handler's `refusal` ("invalid attribute list
  // specified (wrong type or dims)") goes on the argument holder's entry.
  const mxArray* read_row(int pos, int class_id, const char* refusal) {
    const mxArray* a = read_array(pos, class_id, 1, -1);
    if (a == nullptr) push("invalid argin specified", refusal);
    return a;
  }
  // The text of char array `a` into `out`; `from` says what `a` is ("cell", "field", "char array")
  // for the entry when it holds no text. A text holding a NUL is refused: a Tango string cannot carry
  // it.
  bool read_text(const mxArray* a, const char* from, std::string& out) {
    Refusal why;
    return InputTexts::text(a, from, origin(), out, why) || write(why);
  }
  // The texts of the 1-by-n cell array `cells`, one per cell; each may be checked by
  // `check(text)` as it is read (false once it has written why).
  bool read_texts(const mxArray* cells, InputTexts::Cells rule, std::vector<std::string>& out) {
    return read_texts(cells, rule, out, [](const std::string&) { return true; });
  }
  template <class Check>
  bool read_texts(const mxArray* cells, InputTexts::Cells rule, std::vector<std::string>& out, Check&& check) {
    out.resize(mxGetN(cells));
    Refusal why;
    if (InputTexts::cells(cells, rule, origin(), why, [&](size_t i, const std::string& t) {
          out[i] = t;
          return check(out[i]);
        }))
      return true;
    if (why) write(why);
    return false;
  }
  // The text of field `field` of element i of a struct array: there, and a one-row char array.
  bool read_text_field(const mxArray* list, size_t i, const char* field, std::string& out) {
    const mxArray* value = mxGetField(list, static_cast<mwIndex>(i), field);
    const std::string name(field);
    if (value == nullptr)
      return refuse("invalid argin specified", "struct should contain a field named '" + name + "'");
    if (!mxIsChar(value) || mxGetM(value) != 1)
      return refuse("invalid argin specified", "1-by-n char array expected for field '" + name + "'");
    return read_text(value, "field", out);
  }

  // A name the database will be sent (of a class, a server, an attribute, a property, a device
  // named without being opened, or a pattern), `what` naming it ("class name"): false once it is
  // refused for holding what no Tango name holds (TangoName.h). A device that opens is checked as
  // it opens (DevRepository).
  bool tango_name(const std::string& name, const char* what) {
    const Refusal why = TangoName::check(name, what, origin());
    return !why || write(why);
  }

  // The names of the 1-by-n cell `cells`, each checked so as it is read.
  bool read_tango_names(const mxArray* cells, const char* what, std::vector<std::string>& out) {
    return read_texts(cells, InputTexts::Cells::kNames, out, [&](const std::string& n) { return tango_name(n, what); });
  }

  // A full 1-by-1 double at `pos`, truncated toward zero into `out` (3.9 gives 3, -0.5 gives 0), or
  // in the named functions' calls whole (see `whole`). A value that is not a number or does not fit
  // in 32 bits is refused rather than converted, since the conversion would be undefined.
  bool read_int(int pos, int& out) {
    const mxArray* a = read_array(pos, mxDOUBLE_CLASS, 1, 1);
    if (a == nullptr) {
      push("invalid argin specified", "invalid argument specified (wrong type or dims)");
      return false;
    }
    if (!InputShape::is_scalar(a, mxDOUBLE_CLASS))
      return refuse("invalid argin specified", InputShape::expected("1-by-1", "double", a));
    const double v = *mxGetPr(a);
    if (!(v > -2147483649.0 && v < 2147483648.0))  // NaN fails both
      return refuse("invalid argin specified", "value out of range for a 32-bit integer");
    if (!whole(a)) return false;
    out = static_cast<int>(v);
    return true;
  }

  // Whether the number in double `a` may be taken as a whole number: in the named functions' calls
  // (MexArgs::whole_numbers) only a real one without a fraction, since cutting 1.5 to 1 or 2 + 1i to
  // 2 would act on a number the caller did not give; in the tag protocol's any, to be truncated.
  // False once the refusal is written.
  bool whole(const mxArray* a) {
    if (!MexArgs::current().whole_numbers()) return true;
    if (mxIsComplex(a)) return refuse("invalid argin specified", "a whole number expected, not a complex one");
    const double v = *mxGetPr(a);
    if (v == std::trunc(v)) return true;
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return refuse("invalid argin specified", std::string("a whole number expected, not ") + text);
  }

  // ---- the Tango call -----------------------------------------------------------------------------

  // One Tango call under the handler's word (or another word where the call has its own); false once
  // its failure is written.
  template <class Call>
  bool call(Call&& tango_call) {
    return call_as(op_, tango_call);
  }

  template <class Call>
  bool call_as(const char* word, Call&& tango_call) {
    try {
      tango_call();
      return true;
    } catch (const Tango::NamedDevFailedList& e) {
      // A call on a list of attributes says which of them failed, each with the device's own reasons:
      // those first, each under an entry naming its attribute, then the library's summary.
      Refusal why;
      for (const Tango::NamedDevFailed& failed : e.err_list) {
        why.then(Refusal(failed.err_stack))
            .then(failed.name + " failed",
                  "attribute " + failed.name + ", element " + std::to_string(failed.idx_in_call + 1) +
                      " of the call, failed on device " + device_name_,
                  origin_of(word));
      }
      write(why.then(Refusal(e)).then(failed_call(word)));
    } catch (const Tango::DevFailed& e) {
      write(Refusal(e).then(failed_call(word)));
    } catch (const std::bad_alloc&) {
      // What the library could not allocate: the answer, or what it sends.
      write(Refusal("out of memory", std::string(word) + " allocation failed", origin_of(word)));
    } catch (...) {
      HostUnwind::let_through();
      write(Refusal("unknown error", "unknown exception caught", origin_of(word)));
    }
    return false;
  }

  // The guarded call, then what it returned as the MATLAB result (ToMatlab picks the conversion by
  // type). `creation` replaces the name of the creation call in the out-of-memory entry where the
  // handler's own says another.
  template <class Call>
  int answer(Call&& tango_call, const char* creation = nullptr) {
    std::optional<std::decay_t<decltype(tango_call())>> result;
    if (!call([&] { result.emplace(tango_call()); })) return kError;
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
  int give(Result&& result, const char* creation = nullptr) {
    Made made = ToMatlab::from(result);
    if (!made.array && creation != nullptr) made.creation = creation;
    return give_made(std::move(made));
  }
  // A value made already (the engine's records) as the MATLAB result.
  int give_made(Made made) {
    if (!made.array) return out_of_memory(made.creation);
    return done(std::move(made.array));
  }

  // A value converted for the result (no value: no result), or its refusal, under the handler's
  // entry that `context()` makes.
  int hand_over(Converted converted) {
    if (converted.failed()) return refused(converted.refusal);
    if (!converted.value) return kNoError;
    return done(std::move(converted.value));
  }
  template <class MakeContext>
  int hand_over(Converted converted, MakeContext&& context) {
    if (converted.failed()) return refused(converted.refusal, context);
    return hand_over(std::move(converted));
  }

  // Hands the result to MATLAB (as `ans` when no output was asked for); `pos` for a further output,
  // which is made only when asked for.
  int done(ArrayPtr result, int pos = 0) const {
    if (MexArgs::current().set_output_array(pos, result.get(), 1) != kNoError) return kError;
    result.release();
    return kNoError;
  }
  bool wants(int pos) const { return pos == 0 || pos < MexArgs::current().nlhs(); }

  // ---- failures -----------------------------------------------------------------------------------

  // A new stack of one entry from the handler; kError.
  int fail(const std::string& reason, const std::string& desc) { return refused(Refusal(reason, desc, origin())); }
  // The same for the steps that answer true or false.
  bool refuse(const std::string& reason, const std::string& desc) { return write(Refusal(reason, desc, origin())); }
  int out_of_memory(const char* creation) { return fail("out of memory", std::string(creation) + " failed"); }
  // A refusal from a step below as the new stack, then the handler's entry that `context()` makes.
  template <class MakeContext>
  int refused(Refusal why, MakeContext&& context) {
    const std::pair<std::string, std::string> entry = context();
    if (!entry.first.empty()) why.then(entry.first, entry.second, origin());
    return refused(why);
  }
  int refused(const Refusal& why) {
    write(why);
    return kError;
  }
  // One more entry of the handler's, on the stack as it stands.
  void push(const std::string& reason, const std::string& desc) const {
    if (kept_ != nullptr)
      kept_->then(reason, desc, origin());
    else
      MexUtils::instance()->push_error(reason, desc, origin(), Tango::ERR);
  }

  static constexpr const char* kComError = "com. error";

 private:
  std::string origin() const { return origin_of(op_); }
  static std::string origin_of(const char* word) { return std::string("Velmora::") + word; }
  // The entry under a failed Tango call.
  Refusal failed_call(const char* word) const {
    const std::string w(word);
    return Refusal(w + " failed", "failed to execute " + w + " on device " + device_name_, origin_of(word));
  }
  // `why` as the new error stack (or the device's own failure, in a call on many); false, for the
  // steps that answer true or false.
  bool write(const Refusal& why) const {
    if (kept_ != nullptr)
      *kept_ = why;
    else
      MexUtils::instance()->set_error(why);
    return false;
  }

  const char* op_;
  std::string device_name_;
  DeviceDesc* device_ = nullptr;
  Refusal* kept_ = nullptr;
};

#endif
