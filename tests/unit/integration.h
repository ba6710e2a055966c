// The fixture of the tests that run the gateway on our own host against the local control system
// (scripts/up). Device names come from the environment; without it every such test is skipped.
#ifndef VELMORA_TESTS_UNIT_INTEGRATION_H
#define VELMORA_TESTS_UNIT_INTEGRATION_H

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

namespace unit {

inline const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

inline std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += s + "; ";
  return out;
}

inline const char* const kValueFields[] = {"name", "quality", "quality_str", "m", "n", "time", "value"};

class Integration : public HostTest {
 protected:
  void SetUp() override {
    for (const char* var : {"VELMORA_TT_NODB", "VELMORA_FIX_NODB", "VELMORA_BROKEN_NODB"})
      if (env(var) == nullptr) GTEST_SKIP() << var << " is unset: no local control system (scripts/up)";
    HostTest::SetUp();
    tt_ = env("VELMORA_TT_NODB");
    fix_ = env("VELMORA_FIX_NODB");
    broken_ = env("VELMORA_BROKEN_NODB");
  }

  // Every output and every input the test made is destroyed: nothing but the gateway's persistent
  // arrays may stay alive.
  void TearDown() override {
    mexhost::reset_faults();
    for (mexhost::CallResult& r : calls_) mexhost::destroy_outputs(r);
    for (mxArray* a : inputs_) mxDestroyArray(a);
    inputs_.clear();
    EXPECT_EQ(mexhost::live_arrays(), mexhost::persistent_arrays()) << joined(mexhost::live_array_descriptions());
    HostTest::TearDown();
  }

  // Inputs are kept so that TearDown can destroy them before its count.
  mxArray* in(mxArray* a) {
    inputs_.push_back(a);
    return a;
  }
  mxArray* T(int t) { return in(tag(t)); }
  mxArray* S(const std::string& s) { return in(text(s)); }
  mxArray* names(const std::vector<std::string>& list) {
    std::vector<mxArray*> cells;
    for (const std::string& s : list) cells.push_back(mexhost::char_row(s));
    return in(mexhost::cell_row(cells));
  }

  double code() {
    call(1, {T(0)});
    return *mxGetPr(out());
  }

  // One successful call counts what it creates; then each creation in turn is made to fail. `check`
  // gets the failing creation's number, the count and the call's output 0.
  void fail_each_creation(const std::vector<const mxArray*>& inputs,
                          const std::function<void(int, int, const mxArray*)>& check) {
    mexhost::count_creations();
    call(1, inputs);
    const int n = mexhost::creations_since_reset();
    ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    ASSERT_NE(out(), nullptr);
    ASSERT_GT(n, 0);
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE("creation " + std::to_string(k) + " of " + std::to_string(n));
      mexhost::fail_creation_at(k);
      mexhost::CallResult& r = call(1, inputs);
      EXPECT_FALSE(r.raised) << r.error;
      check(k, n, r.outputs[0]);
    }
    mexhost::reset_faults();
  }

  static void expect_out_of_memory(const mxArray* output) {
    EXPECT_THAT(reasons(), ::testing::Contains("out of memory")) << ::testing::PrintToString(stack());
    EXPECT_TRUE(output == nullptr || is_default_output(output));
  }

  const mxArray* field(const mxArray* s, const char* name, size_t i = 0) { return mxGetField(s, i, name); }
  double number(const mxArray* s, const char* name, size_t i = 0) { return *mxGetPr(field(s, name, i)); }

  // The TangoTest device registered in the database, for what a server without one cannot do; empty
  // when the control system runs without the database.
  std::string tt_db() const {
    const char* name = env("VELMORA_TT_DB");
    return name != nullptr && env("TANGO_HOST") != nullptr ? name : "";
  }

  std::string tt_, fix_, broken_;
  std::vector<mxArray*> inputs_;
};

// Tests run in parallel processes: each polls objects no other test polls, and stops them whatever
// happens.
class Polling : public Integration {
 protected:
  void TearDown() override {
    for (const Polled& p : polled_) call(0, {T(p.stop_tag), S(p.device), S(p.name)});
    Integration::TearDown();
  }
  // Tag 30 or 31, on TangoTest unless another device is named; remembered for TearDown.
  void poll(int tag, const std::string& name, double period, const std::string& device = "") {
    const std::string dev = device.empty() ? tt_ : device;
    polled_.push_back({tag + 2, dev, name});
    call(0, {T(tag), S(dev), S(name), in(mexhost::double_scalar(period))});
  }
  bool flag(int tag, const std::string& dev, const char* name) {
    call(1, {T(tag), S(dev), S(name)});
    EXPECT_TRUE(out() != nullptr && mxIsLogical(out()) && mxGetNumberOfElements(out()) == 1)
        << ::testing::PrintToString(stack());
    return out() != nullptr && mxIsLogical(out()) && *mxGetLogicals(out());
  }
  double period(int tag, const std::string& dev, const char* name) {
    call(1, {T(tag), S(dev), S(name)});
    EXPECT_TRUE(out() != nullptr && mxIsDouble(out())) << ::testing::PrintToString(stack());
    return out() != nullptr && mxIsDouble(out()) ? *mxGetPr(out()) : -1;
  }

  struct Polled {
    int stop_tag;
    std::string device, name;
  };
  std::vector<Polled> polled_;
};

}  // namespace unit

#endif
