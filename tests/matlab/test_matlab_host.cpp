// MATLAB as the host, without MATLAB: velmora.mexa64 and velmora_engine.mexa64 as built against our
// stand-in MATLAB root (tests/matlab/build.cmake), loaded as MATLAB loads them (LoadedMex) with the
// host in MATLAB's ways (mexhost::emulate_matlab), against the local control system (scripts/up; the
// tests that need it are skipped without it). The paths come from the build (VELMORA_MATLAB_ROOT,
// VELMORA_MATLAB_BUILD).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoadedMex.h"

namespace {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += s + "; ";
  return out;
}

// A few lines of PyTango (Debian's python3) against the same control system: the independent side of
// a cross-check. `code` sees `tango` imported and `DEV` bound to `device`; what it prints comes back.
std::string peer(const std::string& device, const std::string& code) {
  const std::string script = "import tango\nDEV = '" + device + "'\n" + code + "\n";
  const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velmora_peer_" +
                           std::to_string(::getpid()) + ".py";
  FILE* f = std::fopen(file.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("cannot write " + file);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("/usr/bin/python3 " + file + " 2>&1").c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  while (p && std::fgets(buf.data(), buf.size(), p.get()) != nullptr) out += buf.data();
  const int status = p ? pclose(p.release()) : -1;
  std::remove(file.c_str());
  if (status != 0) throw std::runtime_error("PyTango peer failed: " + out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The characters U+0080 to U+00FF, and the same as the code points PyTango prints for them.
std::u16string upper_half() {
  std::u16string s;
  for (char16_t c = 0x80; c <= 0xFF; ++c) s += c;
  return s;
}
std::string code_points(const std::u16string& s) {
  std::string out = "[";
  for (size_t i = 0; i < s.size(); ++i) out += (i ? ", " : "") + std::to_string(static_cast<unsigned>(s[i]));
  return out + "]";
}

// The two MEX files of the stand-in build, loaded in each test's process, their inputs and outputs
// destroyed after it; no test may leave a violation of the host's rules (an array destroyed twice, one
// used after it was freed, one in two containers, ...).
class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadedMex::load_host(VELMORA_MATLAB_ROOT);
    mexhost::reset();
  }

  void TearDown() override {
    mexhost::reset_faults();
    for (mexhost::CallResult& r : results_) mexhost::destroy_outputs(r);
    results_.clear();
    for (mxArray* a : inputs_) mxDestroyArray(a);
    inputs_.clear();
    EXPECT_TRUE(mexhost::violations().empty()) << joined(mexhost::violations());
  }

  mxArray* in(mxArray* a) {
    inputs_.push_back(a);
    return a;
  }
  mxArray* T(int tag) { return in(mexhost::int16_scalar(static_cast<int16_t>(tag))); }
  mxArray* S(const std::string& s) { return in(mexhost::char_row(s)); }
  mxArray* U(const std::u16string& s) { return in(mexhost::char_row(s)); }
  mxArray* D(double v) { return in(mexhost::double_scalar(v)); }
  mxArray* row(const std::vector<double>& v) { return in(mexhost::numeric_row(v)); }
  mxArray* cells(const std::vector<std::string>& items) {
    std::vector<mxArray*> c;
    for (const std::string& s : items) c.push_back(mexhost::char_row(s));
    return in(mexhost::cell_row(c));
  }

  mexhost::CallResult& call(LoadedMex& mex, int nlhs, std::vector<const mxArray*> inputs) {
    results_.push_back(mex.call(nlhs, std::move(inputs)));
    return results_.back();
  }
  // A call that must answer, and its first output.
  const mxArray* answer(LoadedMex& mex, int nlhs, std::vector<const mxArray*> inputs) {
    mexhost::CallResult& r = call(mex, nlhs, std::move(inputs));
    EXPECT_FALSE(r.raised) << r.error_id << ": " << r.error;
    return r.raised ? nullptr : r.outputs[0];
  }

  LoadedMex velmora_{std::string(VELMORA_MATLAB_BUILD) + "/velmora.mexa64"};
  LoadedMex engine_{std::string(VELMORA_MATLAB_BUILD) + "/private/velmora_engine.mexa64"};

 private:
  std::vector<mexhost::CallResult> results_;
  std::vector<mxArray*> inputs_;
};

// The same against the local control system's database-mode devices.
class ControlSystem : public Host {
 protected:
  void SetUp() override {
    for (const char* var : {"TANGO_HOST", "VELMORA_TT_DB", "VELMORA_FIX_DB"})
      if (env(var) == nullptr) GTEST_SKIP() << var << " is unset: no local control system (scripts/up)";
    Host::SetUp();
    tt_ = env("VELMORA_TT_DB");
    fix_ = env("VELMORA_FIX_DB");
  }

  // velmora's tag 5, or the engine's tag 200, and the value read. A writable scalar reads through
  // velmora as [read set] and through the engine as the value with the set value apart.
  const mxArray* read(LoadedMex& mex, const char* attribute) {
    if (&mex == &velmora_) {
      const mxArray* r = answer(mex, 1, {T(5), S(tt_), S(attribute)});
      return r != nullptr && mxIsStruct(r) ? mxGetField(r, 0, "value") : nullptr;
    }
    return answer(mex, 1, {T(200), S(tt_), S(attribute)});
  }
  double set_value(LoadedMex& mex, const char* attribute) {
    if (&mex == &velmora_) return mexhost::values<double>(read(mex, attribute)).at(1);
    mexhost::CallResult& r = call(mex, 4, {T(200), S(tt_), S(attribute)});
    EXPECT_FALSE(r.raised) << r.error;
    return r.raised ? 0 : mexhost::values<double>(r.outputs[3]).at(0);
  }
  void write(LoadedMex& mex, const char* attribute, const mxArray* value) {
    mexhost::CallResult& r = call(mex, 0, {T(&mex == &velmora_ ? 7 : 203), S(tt_), S(attribute), value});
    EXPECT_FALSE(r.raised) << r.error;
    if (&mex == &velmora_) {
      EXPECT_EQ(stack(), "") << "writing " << attribute;
    }
  }
  // velmora's error stack as "reason: desc; ..." ("" when the last call succeeded).
  std::string stack() {
    const mxArray* s = answer(velmora_, 1, {T(1)});
    std::string out;
    for (size_t i = 0; s != nullptr && i < mxGetNumberOfElements(s); ++i)
      out += mexhost::to_string(mxGetField(s, i, "reason")) + ": " + mexhost::to_string(mxGetField(s, i, "desc")) +
             "; ";
    return out;
  }
  const mxArray* command(LoadedMex& mex, const char* name, const mxArray* arg) {
    return answer(mex, 1, {T(&mex == &velmora_ ? 4 : 205), S(tt_), S(name), arg});
  }
  std::vector<LoadedMex*> both() { return {&velmora_, &engine_}; }

  const char* tt_ = nullptr;
  const char* fix_ = nullptr;
};

TEST_F(Host, BothFilesResolveEverySymbolAndAskForTheSeparateComplexApi) {
  for (LoadedMex* mex : {&velmora_, &engine_}) {
    SCOPED_TRACE(mex == &velmora_ ? "velmora" : "engine");
    EXPECT_EQ(LoadedMex::unresolved(std::string(VELMORA_MATLAB_BUILD) +
                                    (mex == &velmora_ ? "/velmora.mexa64" : "/private/velmora_engine.mexa64")),
              "");
    const auto version = mex->api_version();
    EXPECT_EQ(version.first, static_cast<unsigned>(MX_BUILT_BY_RELEASE));
    EXPECT_EQ(version.second, static_cast<unsigned>(MX_API_R2017b));
  }
}

TEST_F(ControlSystem, EachFileReadsWritesAndRunsACommand) {
  for (LoadedMex* mex : both()) {
    SCOPED_TRACE(mex == &velmora_ ? "velmora" : "engine");
    const mxArray* v = read(*mex, "double_scalar");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(mxGetClassID(v), mxDOUBLE_CLASS);
    const double written = mex == &velmora_ ? 1.25 : -7.5;
    write(*mex, "double_scalar", D(written));
    EXPECT_EQ(set_value(*mex, "double_scalar"), written);
    const mxArray* echoed = command(*mex, "DevVarDoubleArray", row({1.5, -2, 1e300}));
    ASSERT_NE(echoed, nullptr);
    EXPECT_EQ(mexhost::values<double>(echoed), (std::vector<double>{1.5, -2, 1e300}));
  }
}

// MATLAB's characters are UTF-16; a Tango string is bytes, which PyTango reads as latin-1. The rule of
// this build: byte b is character U+00b both ways, and a character past U+00FF is refused. (velmora's
// tag 7 writes no DevString attribute: its texts go out through a command.)
TEST_F(ControlSystem, TextsOfU0080ToU00FFCrossAsPyTangoSeesThem) {
  const std::u16string half = upper_half();
  const std::u16string reversed(half.rbegin(), half.rend());
  for (LoadedMex* mex : both()) {
    SCOPED_TRACE(mex == &velmora_ ? "velmora" : "engine");
    peer(tt_,
         "tango.DeviceProxy(DEV).write_attribute('string_scalar', ''.join(chr(c) for c in range(0xFF, 0x7F, -1)))");
    const mxArray* back = read(*mex, "string_scalar");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(mexhost::to_u16string(back), reversed);
    const mxArray* echoed = command(*mex, "DevString", U(half));
    ASSERT_NE(echoed, nullptr);
    EXPECT_EQ(mexhost::to_u16string(echoed), half);
    if (mex == &engine_) {
      write(*mex, "string_scalar", U(half));
      EXPECT_EQ(peer(tt_, "print([ord(c) for c in tango.DeviceProxy(DEV).read_attribute('string_scalar').value])"),
                code_points(half));
    }

    // U+0100 has no byte: refused before anything is sent (velmora answers -1, the engine raises).
    mexhost::CallResult& wide = mex == &velmora_ ? call(*mex, 1, {T(4), S(tt_), S("DevString"), U(u"a\u0100")})
                                                 : call(*mex, 0, {T(203), S(tt_), S("string_scalar"), U(u"a\u0100")});
    if (mex == &velmora_) {
      ASSERT_FALSE(wide.raised) << wide.error;
      EXPECT_NE(stack().find("past U+00FF"), std::string::npos) << stack();
    } else {
      EXPECT_TRUE(wide.raised);
      EXPECT_EQ(wide.error_id, "velmora:invalid_argument") << wide.error;
      EXPECT_EQ(mexhost::to_u16string(read(*mex, "string_scalar")), half);
    }
  }
}

TEST_F(ControlSystem, EventsArriveThroughTheEnginesTags) {
  const mxArray* id = answer(engine_, 1, {T(211), S(fix_), S("pushed"), S("change"), D(100)});
  ASSERT_NE(id, nullptr);
  answer(engine_, 2, {T(213), id, D(2)});  // the value a subscription gives at once
  answer(engine_, 0, {T(205), S(fix_), S("Push"), row({1.5, 2.5, 3.5})});
  std::vector<double> got;
  for (int k = 0; k < 20 && got.size() < 3; ++k) {
    const mxArray* events = answer(engine_, 2, {T(213), id, D(1)});
    ASSERT_NE(events, nullptr);
    for (size_t i = 0; i < mxGetNumberOfElements(events); ++i) {
      EXPECT_EQ(mexhost::to_string(mxGetField(events, i, "name")), "pushed");
      got.push_back(mexhost::values<double>(mxGetField(events, i, "value")).at(0));
    }
  }
  EXPECT_EQ(got, (std::vector<double>{1.5, 2.5, 3.5}));
  answer(engine_, 0, {T(214), id});
}

// `clear velmora` while the engine is loaded: its exit function runs, the file closes, and the Tango
// library stays for the engine (the last of the two to go ends it). The next call opens and starts
// again; after both are cleared nothing of theirs is left in the host.
TEST_F(ControlSystem, ACallAfterAClearStartsAgain) {
  ASSERT_NE(read(velmora_, "double_scalar"), nullptr);
  ASSERT_NE(read(engine_, "double_scalar"), nullptr);
  EXPECT_TRUE(velmora_.has_exit_function());
  velmora_.clear();
  EXPECT_FALSE(velmora_.loaded());
  EXPECT_NE(read(engine_, "short_scalar"), nullptr);
  EXPECT_NE(read(velmora_, "short_scalar"), nullptr);
  EXPECT_TRUE(velmora_.has_exit_function());
  engine_.clear();
  velmora_.clear();
  EXPECT_EQ(mexhost::persistent_arrays(), 0u) << joined(mexhost::live_array_descriptions());
  for (LoadedMex* mex : both()) {
    SCOPED_TRACE(mex == &velmora_ ? "velmora" : "engine");
    const mxArray* v = read(*mex, "double_scalar");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(mxGetClassID(v), mxDOUBLE_CLASS);
  }
}

// MATLAB ends a MEX call whose array creation finds no memory, after freeing what the call made.
// Each creation of a read and a command in turn: the call ends as the host's termination (never
// turned into an answer of ours), no owner destroys a freed array, and the next call is sound. A
// std::bad_alloc of ours at the same creations is still answered by the gateway.
TEST_F(ControlSystem, ACreationThatFailsEndsTheCallAsTheHostsTermination) {
  struct Case {
    const char* what;
    LoadedMex* mex;
    int nlhs;
    std::vector<const mxArray*> inputs;
  };
  const std::vector<Case> cases = {
      {"velmora read", &velmora_, 1, {T(5), S(tt_), S("double_spectrum_ro")}},
      {"velmora command", &velmora_, 1, {T(4), S(tt_), S("DevVarDoubleArray"), row({1, 2, 3})}},
      {"engine read", &engine_, 4, {T(200), S(tt_), S("double_scalar")}},
      {"engine read of several", &engine_, 1, {T(201), S(tt_), cells({"double_scalar", "short_scalar", "no_such"})}},
      {"engine command", &engine_, 1, {T(205), S(tt_), S("DevVarDoubleArray"), row({1, 2, 3})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(call(*c.mex, c.nlhs, c.inputs).raised);  // the file's start is not the call's
    mexhost::count_creations();
    ASSERT_FALSE(call(*c.mex, c.nlhs, c.inputs).raised);
    const int n = mexhost::creations_since_reset();
    ASSERT_GT(n, 0);
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE("creation " + std::to_string(k) + " of " + std::to_string(n));
      mexhost::fail_creation_at(k);
      const mexhost::CallResult& ended = call(*c.mex, c.nlhs, c.inputs);
      EXPECT_TRUE(ended.raised);
      EXPECT_EQ(ended.error_id, "MATLAB:nomem");
      ASSERT_TRUE(mexhost::violations().empty()) << joined(mexhost::violations());

      mexhost::throw_at_creation(k);
      const mexhost::CallResult& ours = call(*c.mex, c.nlhs, c.inputs);
      // velmora answers -1; the engine raises its own error, or gives an item that says it.
      if (c.mex == &velmora_) {
        EXPECT_FALSE(ours.raised) << ours.error;
        EXPECT_EQ(mexhost::values<double>(answer(velmora_, 1, {T(0)})), std::vector<double>{-1});
      } else if (ours.raised) {
        EXPECT_EQ(ours.error_id.rfind("velmora:", 0), 0u) << ours.error_id;
      }
      ASSERT_TRUE(mexhost::violations().empty()) << joined(mexhost::violations());
      mexhost::reset_faults();
    }
    EXPECT_FALSE(call(*c.mex, c.nlhs, c.inputs).raised);
  }
}

}  // namespace
