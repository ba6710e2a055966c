// The polling history of commands and attributes on our host against the local control system: the
// struct of each entry, failed entries with the device's errors, refusals and out-of-memory paths.
// Each test polls objects of its own (tests run in parallel processes) and stops them.
#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "integration.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;

namespace {

void wait_for_entries() { std::this_thread::sleep_for(std::chrono::milliseconds(1300)); }

bool is_true(const mxArray* a) {
  return a != nullptr && mxIsLogical(a) && mxGetNumberOfElements(a) == 1 && *mxGetLogicals(a);
}
bool is_false(const mxArray* a) {
  return a != nullptr && mxIsLogical(a) && mxGetNumberOfElements(a) == 1 && !*mxGetLogicals(a);
}

TEST_F(Polling, AttributeHistoryOfAPolledScalar) {
  poll(31, "long_scalar", 100);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  wait_for_entries();

  call(1, {T(26), S(tt_), S("long_scalar"), in(mexhost::double_scalar(3.9))});
  const mxArray* h = out();
  ASSERT_TRUE(h != nullptr && mxIsStruct(h)) << ::testing::PrintToString(stack());
  EXPECT_EQ(field_names(h), (std::vector<std::string>{"value", "failed", "errors"}));
  ASSERT_EQ(mxGetM(h), 1u);
  ASSERT_EQ(mxGetN(h), 3u) << "3.9 asks for 3";
  double last = 0;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const mxArray* r = mxGetField(h, i, "value");
    ASSERT_TRUE(r != nullptr && mxIsStruct(r));
    EXPECT_EQ(field_names(r),
              (std::vector<std::string>{"name", "quality", "quality_str", "dim_x", "dim_y", "time", "value"}));
    EXPECT_EQ(to_string(mxGetField(r, 0, "name")), "long_scalar");
    EXPECT_EQ(number(r, "quality"), 0);
    EXPECT_EQ(to_string(mxGetField(r, 0, "quality_str")), "VALID");
    EXPECT_EQ(number(r, "dim_x"), 1);
    EXPECT_EQ(number(r, "dim_y"), 0);
    EXPECT_GT(number(r, "time"), last) << "oldest first";
    last = number(r, "time");
    const mxArray* v = mxGetField(r, 0, "value");
    ASSERT_TRUE(v != nullptr && mxIsInt32(v));
    EXPECT_EQ(mxGetN(v), 2u) << "read value and set value, as tag 5 reads it";
    EXPECT_TRUE(is_false(mxGetField(h, i, "failed")));
    EXPECT_EQ(mxGetField(h, i, "errors"), nullptr);
  }
  // A depth of 0 gives none, one past the buffer gives the buffer; the device refuses a negative one.
  call(1, {T(26), S(tt_), S("long_scalar"), in(mexhost::double_scalar(0))});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(mxGetN(out()), 0u);
  EXPECT_EQ(mxGetNumberOfFields(out()), 3);
  call(1, {T(26), S(tt_), S("long_scalar"), in(mexhost::double_scalar(1000))});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out()));
  EXPECT_EQ(mxGetN(out()), 10u);
  call(1, {T(26), S(tt_), S("long_scalar"), in(mexhost::double_scalar(-1))});
  EXPECT_TRUE(is_default_output(out()));
  EXPECT_EQ(stack().back(), (Entry{"attribute_history failed", "failed to execute attribute_history on device " + tt_,
                                   "Velmora::attribute_history", Tango::ERR}));
}

TEST_F(Polling, FailedEntriesKeepTheDevicesErrors) {
  poll(31, "throw_exception", 100);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  poll(30, "Status", 100);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  wait_for_entries();

  call(1, {T(26), S(tt_), S("throw_exception"), in(mexhost::double_scalar(2))});
  const mxArray* h = out();
  ASSERT_TRUE(h != nullptr && mxIsStruct(h)) << ::testing::PrintToString(stack());
  ASSERT_EQ(mxGetN(h), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(is_true(mxGetField(h, i, "failed")));
    const mxArray* r = mxGetField(h, i, "value");
    ASSERT_TRUE(r != nullptr && mxIsStruct(r));
    EXPECT_EQ(to_string(mxGetField(r, 0, "name")), "throw_exception");
    EXPECT_EQ(to_string(mxGetField(r, 0, "quality_str")), "INVALID");
    EXPECT_EQ(mxGetField(r, 0, "value"), nullptr) << "a failed entry has no value";
    const mxArray* e = mxGetField(h, i, "errors");
    ASSERT_TRUE(e != nullptr && mxIsStruct(e));
    EXPECT_EQ(field_names(e), (std::vector<std::string>{"reason", "desc", "origin", "severity"}));
    ASSERT_GE(mxGetN(e), 1u);
    EXPECT_EQ(to_string(mxGetField(e, 0, "reason")), "exception test");
    EXPECT_EQ(to_string(mxGetField(e, 0, "desc")), "here is the exception you requested");
    EXPECT_EQ(to_string(mxGetField(e, 0, "origin")), "TangoTest::read_throw_exception");
    EXPECT_EQ(*mxGetPr(mxGetField(e, 0, "severity")), Tango::ERR);
  }

  // The polling status keeps why the last read failed: headline, reason, description and origin.
  call(1, {T(27), S(tt_)});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out()));
  bool seen = false;
  for (size_t i = 0; i < mxGetN(out()); ++i) {
    if (to_string(mxGetField(out(), i, "ob")) != "Polled attribute name = throw_exception") continue;
    seen = true;
    EXPECT_THAT(to_string(mxGetField(out(), i, "ex")),
                ::testing::AllOf(::testing::HasSubstr("FAILED"), ::testing::HasSubstr("Reason = exception test"),
                                 ::testing::HasSubstr("Origin = TangoTest::read_throw_exception")));
  }
  EXPECT_TRUE(seen);

  call(1, {T(24), S(tt_), S("Status"), in(mexhost::double_scalar(2))});
  const mxArray* c = out();
  ASSERT_TRUE(c != nullptr && mxIsStruct(c)) << ::testing::PrintToString(stack());
  EXPECT_EQ(field_names(c), (std::vector<std::string>{"time", "value", "failed", "errors"}));
  ASSERT_EQ(mxGetN(c), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(mxIsDouble(mxGetField(c, i, "time")));
    EXPECT_EQ(to_string(mxGetField(c, i, "value")), "The device is in RUNNING state.");
    EXPECT_TRUE(is_false(mxGetField(c, i, "failed")));
    EXPECT_EQ(mxGetField(c, i, "errors"), nullptr);
  }

  // Every array of a history is checked, as a read's are: a lost one is out of memory, never an
  // empty field that would pass for the device's answer.
  const auto oom = [](int, int, const mxArray* o) { expect_out_of_memory(o); };
  fail_each_creation({T(26), S(tt_), S("throw_exception"), in(mexhost::double_scalar(2))}, oom);
  fail_each_creation({T(24), S(tt_), S("Status"), in(mexhost::double_scalar(2))}, oom);
}

TEST_F(Polling, InvalidEntriesWithoutValue) {
  const char* fix_db = env("VELMORA_FIX_DB");
  if (fix_db == nullptr || env("TANGO_HOST") == nullptr) GTEST_SKIP() << "no database";
  // The fixture without database is left unpolled: other tests see it with nothing polled.
  poll(31, "invalid_scalar", 100, fix_db);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  wait_for_entries();
  call(1, {T(26), S(fix_db), S("invalid_scalar"), in(mexhost::double_scalar(2))});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  ASSERT_EQ(mxGetN(out()), 2u);
  const mxArray* r = mxGetField(out(), 0, "value");
  EXPECT_EQ(to_string(mxGetField(r, 0, "quality_str")), "INVALID");
  EXPECT_EQ(mxGetField(r, 0, "value"), nullptr) << "no value sent, as tag 5 reads it";
  EXPECT_TRUE(is_false(mxGetField(out(), 0, "failed")));
}

// The fixture's AlwaysFails fails on every run, FailsEveryOther on odd runs (even ones return the
// run's number). A history whose every entry failed carries no value at all: it must still come back
// entry by entry, with the device's errors, and never take the host down.
TEST_F(Polling, HistoryOfCommandsThatFail) {
  const char* fix_db = env("VELMORA_FIX_DB");
  if (fix_db == nullptr || env("TANGO_HOST") == nullptr) GTEST_SKIP() << "no database";
  poll(30, "AlwaysFails", 100, fix_db);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  poll(30, "FailsEveryOther", 100, fix_db);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  wait_for_entries();

  const auto errors_of = [](const mxArray* h, size_t i) {
    std::vector<Entry> out;
    const mxArray* e = mxGetField(h, i, "errors");
    if (e == nullptr || !mxIsStruct(e)) return out;
    for (size_t k = 0; k < mxGetN(e); ++k)
      out.push_back({to_string(mxGetField(e, k, "reason")), to_string(mxGetField(e, k, "desc")),
                     to_string(mxGetField(e, k, "origin")), static_cast<int>(*mxGetPr(mxGetField(e, k, "severity")))});
    return out;
  };
  const Entry always{"VELMORA_AlwaysFails", "this command fails on purpose", "FixtureDevice::always_fails", Tango::ERR};
  for (const double depth : {1.0, 4.0, 1000.0}) {
    SCOPED_TRACE(depth);
    call(1, {T(24), S(fix_db), S("AlwaysFails"), in(mexhost::double_scalar(depth))});
    const mxArray* h = out();
    ASSERT_TRUE(h != nullptr && mxIsStruct(h)) << ::testing::PrintToString(stack());
    EXPECT_EQ(field_names(h), (std::vector<std::string>{"time", "value", "failed", "errors"}));
    ASSERT_EQ(mxGetN(h), depth > 10 ? 10u : static_cast<size_t>(depth)) << "past the buffer: the buffer";
    double last = 0;
    for (size_t i = 0; i < mxGetN(h); ++i) {
      SCOPED_TRACE(i);
      const mxArray* t = mxGetField(h, i, "time");
      ASSERT_TRUE(t != nullptr && mxIsDouble(t));
      EXPECT_GT(*mxGetPr(t), last) << "oldest first";
      last = *mxGetPr(t);
      EXPECT_EQ(mxGetField(h, i, "value"), nullptr) << "a failed run has no value";
      EXPECT_TRUE(is_true(mxGetField(h, i, "failed")));
      EXPECT_EQ(errors_of(h, i), std::vector<Entry>{always});
    }
  }
  // A depth of 0 gives none; the device refuses a negative one.
  call(1, {T(24), S(fix_db), S("AlwaysFails"), in(mexhost::double_scalar(0))});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(mxGetN(out()), 0u);
  EXPECT_EQ(mxGetNumberOfFields(out()), 4);
  call(1, {T(24), S(fix_db), S("AlwaysFails"), in(mexhost::double_scalar(-1))});
  EXPECT_TRUE(is_default_output(out()));
  EXPECT_EQ(stack().back(),
            (Entry{"command_history failed", "failed to execute command_history on device " + std::string(fix_db),
                   "Velmora::command_history", Tango::ERR}));

  // The polling status says the same of the last run.
  call(1, {T(27), S(fix_db)});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out()));
  bool seen = false;
  for (size_t i = 0; i < mxGetN(out()); ++i) {
    if (to_string(mxGetField(out(), i, "ob")) != "Polled command name = AlwaysFails") continue;
    seen = true;
    EXPECT_THAT(to_string(mxGetField(out(), i, "ex")),
                ::testing::AllOf(::testing::HasSubstr("Reason = " + always.reason),
                                 ::testing::HasSubstr("Desc = " + always.desc),
                                 ::testing::HasSubstr("Origin = " + always.origin)));
  }
  EXPECT_TRUE(seen);

  // Runs in turn: an odd run's errors name it, an even run's value is its number, so the entries,
  // oldest first, are consecutive runs whatever run the buffer starts with.
  call(1, {T(24), S(fix_db), S("FailsEveryOther"), in(mexhost::double_scalar(6))});
  const mxArray* h = out();
  ASSERT_TRUE(h != nullptr && mxIsStruct(h)) << ::testing::PrintToString(stack());
  ASSERT_EQ(mxGetN(h), 6u);
  long previous = -1;
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    long run = -1;
    if (is_true(mxGetField(h, i, "failed"))) {
      EXPECT_EQ(mxGetField(h, i, "value"), nullptr);
      const std::vector<Entry> e = errors_of(h, i);
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(e[0].reason, "VELMORA_OddRun");
      EXPECT_EQ(e[0].origin, "FixtureDevice::fails_every_other");
      EXPECT_EQ(e[0].severity, Tango::ERR);
      ASSERT_EQ(std::sscanf(e[0].desc.c_str(), "run %ld fails on purpose", &run), 1) << e[0].desc;
      EXPECT_EQ(run % 2, 1);
    } else {
      EXPECT_TRUE(is_false(mxGetField(h, i, "failed")));
      EXPECT_EQ(mxGetField(h, i, "errors"), nullptr);
      const mxArray* v = mxGetField(h, i, "value");
      ASSERT_TRUE(v != nullptr && mxIsInt32(v) && mxGetNumberOfElements(v) == 1u);
      run = *static_cast<const int32_t*>(mxGetData(v));
      EXPECT_EQ(run % 2, 0);
    }
    if (previous >= 0) {
      EXPECT_EQ(run, previous + 1) << "consecutive runs, oldest first";
    }
    previous = run;
  }

  // Every array the failed entries need is checked, like those of any other history.
  fail_each_creation({T(24), S(fix_db), S("AlwaysFails"), in(mexhost::double_scalar(2))},
                     [](int, int, const mxArray* o) { expect_out_of_memory(o); });
}

TEST_F(Integration, HistoryRefusals) {
  const std::string nowhere = "tango://127.0.0.1:1/nothing/here/1#dbase=no";
  const std::string wrong = "invalid argument specified (wrong type or dims)";
  struct Case {
    int tag;
    std::string device, name;
    mxArray* depth;
    std::vector<std::string> reasons;
    std::string desc;
  };
  const Case cases[] = {
      {24,
       nowhere,
       "DevVoid",
       mexhost::numeric_row<int32_t>({3}),
       {"invalid argument specified", "invalid argin specified"},
       wrong},
      {26,
       nowhere,
       "long_scalar",
       mexhost::numeric_row<double>({1, 2}),
       {"invalid argument specified", "invalid argin specified"},
       wrong},
      {26,
       nowhere,
       "long_scalar",
       mexhost::double_scalar(std::nan("")),
       {"invalid argin specified"},
       "value out of range for a 32-bit integer"},
      {24,
       nowhere,
       "DevVoid",
       mexhost::double_scalar(3),
       {"*", "failed to execute command_history on " + nowhere},
       "could not obtain a valid device reference"},
      {26,
       nowhere,
       "long_scalar",
       mexhost::double_scalar(3),
       {"*", "failed to execute attribute_history on " + nowhere},
       "could not obtain a valid device reference"},
      {24,
       tt_,
       "devvoid",
       mexhost::double_scalar(3),
       {"command not found"},
       "devvoid is not a valid " + tt_ + " command"},
      {26,
       tt_,
       "no_such",
       mexhost::double_scalar(3),
       {"API_AttrNotFound"},
       "no_such is not a valid " + tt_ + " attribute"},
      {26,
       tt_,
       "short_scalar_w",
       mexhost::double_scalar(3),
       {"failed to read attribute write only attribute"},
       "attribute short_scalar_w of " + tt_ + " is not readable"},
      // Not polled: the device refuses.
      {26,
       tt_,
       "double_spectrum_ro",
       mexhost::double_scalar(3),
       {"*", "attribute_history failed"},
       "failed to execute attribute_history on device " + tt_},
      {24,
       tt_,
       "DevLong",
       mexhost::double_scalar(3),
       {"*", "command_history failed"},
       "failed to execute command_history on device " + tt_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    call(1, {T(c.tag), S(c.device), S(c.name), in(c.depth)});
    EXPECT_TRUE(is_default_output(out()));
    std::vector<std::string> got = reasons();
    if (c.reasons.front() == "*") {
      ASSERT_GE(got.size(), c.reasons.size());
      got.erase(got.begin(), got.end() - static_cast<long>(c.reasons.size() - 1));
      EXPECT_EQ(got, std::vector<std::string>(c.reasons.begin() + 1, c.reasons.end()));
    } else {
      EXPECT_EQ(got, c.reasons);
    }
    EXPECT_EQ(stack().back().desc, c.desc);
  }
}

}  // namespace
