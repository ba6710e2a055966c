// The steps every handler is built from, written once: read the device name, find the device, run
// the Tango call under the handler's operation word, store the default output or the result.
#ifndef VELMORA_OPERATIONS_HANDLERFRAME_H
#define VELMORA_OPERATIONS_HANDLERFRAME_H

#include <tango.h>

#include <string>

#include "gateway/MexFile.h"
#include "gateway/MexUtils.h"
#include "platform/mex_owner.h"
#include "registry/DevRepository.h"

class HandlerFrame {
 public:
  // `op` is the handler's operation word, its own name: entries it records come from "Velmora::op".
  explicit HandlerFrame(const char* op) : op_(op) {}

  const std::string& device_name() const { return device_name_; }
  DeviceDesc* device() const { return device_; }

  // Inputs, with the argument holder recording what is wrong.
  bool read_device() { return read_string(1, device_name_); }
  bool read_string(int pos, std::string& out) const {
    return MexFile::args.get_input_string(pos, out, 1) == kNoError;
  }
  const mxArray* read_array(int pos, int class_id, int m, int n) const {
    return MexFile::args.get_input_array(pos, class_id, m, n, 1);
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

  void error(const std::string& reason, const std::string& desc) const {
    MexUtils::instance()->set_error(reason, desc, origin_of(op_), Tango::ERR);
  }
  void push(const std::string& reason, const std::string& desc) const {
    MexUtils::instance()->push_error(reason, desc, origin_of(op_), Tango::ERR);
  }

  // The default output (-1) when an output was asked for; kError.
  int fail() const {
    if (MexFile::args.nlhs() != 0) MexFile::args.set_output_array(0, MexFile::args.default_prhs(), 1);
    return kError;
  }
  int fail(const std::string& reason, const std::string& desc) const {
    error(reason, desc);
    return fail();
  }
  int out_of_memory(const char* creation) const {
    return fail("out of memory", std::string(creation) + " failed");
  }

  // Hands the result to MATLAB; with no output asked for the store fails and the result is dropped.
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
};

#endif
