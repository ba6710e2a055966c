// Shared helpers of the unit tests: run the gateway on our own MEX host and read its error state.
#ifndef VELMORA_TESTS_UNIT_SUPPORT_H
#define VELMORA_TESTS_UNIT_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call/MexUtils.h"
#include "gateway/MexFile.h"
#include "mexhost.h"

namespace unit {

struct Entry {
  std::string reason, desc, origin;
  int severity;
  bool operator==(const Entry& o) const {
    return reason == o.reason && desc == o.desc && origin == o.origin && severity == o.severity;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.reason << " | " << e.desc << " | " << e.origin << " | " << e.severity << "}";
}

// The gateway's error stack as it stands, oldest entry first.
inline std::vector<Entry> stack() {
  std::vector<Entry> out;
  const Tango::DevErrorList& errors = MexUtils::instance()->errors();
  for (CORBA::ULong i = 0; i < errors.length(); ++i)
    out.push_back(
        {errors[i].reason.in(), errors[i].desc.in(), errors[i].origin.in(), static_cast<int>(errors[i].severity)});
  return out;
}

inline std::vector<std::string> reasons() {
  std::vector<std::string> out;
  for (const Entry& e : stack()) out.push_back(e.reason);
  return out;
}

inline double last_code() {
  mexhost::CallResult r = mexhost::call(1, {mexhost::int16_scalar(0)});
  const double code = r.outputs[0] ? *mxGetPr(r.outputs[0]) : -99;
  mexhost::destroy_outputs(r);
  return code;
}

// The field names of a struct, in order.
inline std::vector<std::string> field_names(const mxArray* s) {
  std::vector<std::string> names;
  for (int f = 0; f < mxGetNumberOfFields(s); ++f) names.push_back(mxGetFieldNameByNumber(s, f));
  return names;
}

inline bool is_default_output(const mxArray* a) {
  return a != nullptr && mxIsDouble(a) && mxGetNumberOfElements(a) == 1 && *mxGetPr(a) == -1.0;
}

// A test on our host: every array it makes is gone at its end, and nothing was misused.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MexFile::init(), kNoError);
    baseline_ = mexhost::live_arrays();
  }
  void TearDown() override {
    for (mexhost::CallResult& r : calls_) mexhost::destroy_outputs(r);
    calls_.clear();
    EXPECT_EQ(mexhost::violations(), std::vector<std::string>());
  }

  // One call of the gateway; its outputs are destroyed at the end of the test. Expect the gateway
  // to have released its own temporaries: the host reclaims nothing.
  mexhost::CallResult& call(int nlhs, std::vector<const mxArray*> inputs) {
    calls_.push_back(mexhost::call(nlhs, std::move(inputs)));
    EXPECT_EQ(calls_.back().reclaimed, std::vector<std::string>()) << "arrays left to the host";
    return calls_.back();
  }
  mxArray* out(int k = 0) { return calls_.back().outputs[k]; }

  mexhost::Scope scope_;
  size_t baseline_ = 0;
  std::vector<mexhost::CallResult> calls_;
};

inline mxArray* tag(int t) { return mexhost::int16_scalar(static_cast<int16_t>(t)); }
inline mxArray* text(const std::string& s) { return mexhost::char_row(s); }

}  // namespace unit

#endif
