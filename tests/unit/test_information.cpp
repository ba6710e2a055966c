// Device information on our host against the local control system: what each tag makes of its
// answer, the arguments refused before the device is contacted, the state past the enumeration, and
// the out-of-memory paths of the results.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "integration.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;

namespace {

TEST_F(Integration, InformationResults) {
  call(1, {T(9), S(tt_)});
  ASSERT_TRUE(out() != nullptr && mxIsChar(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(to_string(out()), "The device is in RUNNING state.");

  for (int t : {10, 36}) {
    SCOPED_TRACE(t);
    call(1, {T(t), S(tt_)});
    ASSERT_TRUE(out() != nullptr && mxIsDouble(out())) << ::testing::PrintToString(stack());
    EXPECT_EQ(mxGetNumberOfElements(out()), 1u);
    EXPECT_GT(*mxGetPr(out()), 0);
  }

  call(1, {T(11), S(tt_)});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(field_names(out()), (std::vector<std::string>{"class", "server", "host", "version", "doc_url", "type"}));
  EXPECT_EQ(to_string(field(out(), "class")), "TangoTest");
  EXPECT_EQ(to_string(field(out(), "server")), "TangoTest/velmora_nodb");
  EXPECT_EQ(to_string(field(out(), "type")), "Uninitialised") << "the library's dev_type is a text";
  EXPECT_TRUE(mxIsDouble(field(out(), "version")));

  call(1, {T(12), S(tt_)});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(field_names(out()), (std::vector<std::string>{"value", "name"}));
  EXPECT_EQ(number(out(), "value"), Tango::RUNNING);
  EXPECT_EQ(to_string(field(out(), "name")), "RUNNING");

  call(1, {T(14), S(tt_)});
  ASSERT_TRUE(out() != nullptr && mxIsChar(out()));
  EXPECT_THAT(to_string(out()), ::testing::HasSubstr("dserver/TangoTest/velmora_nodb"));

  call(1, {T(17), S(tt_), in(mexhost::double_scalar(2.7))});
  ASSERT_TRUE(out() != nullptr && mxIsCell(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(mxGetM(out()), 1u);
  ASSERT_EQ(mxGetN(out()), 2u) << "2.7 asks for 2";

  // Newest first, and the box has seen the administration device's name asked for. Other test
  // processes use the same device meanwhile, so ours need not be the newest entry: it is among the
  // newest, and the times only go back.
  call(1, {T(17), S(tt_), in(mexhost::double_scalar(50))});
  ASSERT_TRUE(out() != nullptr && mxIsCell(out())) << ::testing::PrintToString(stack());
  std::vector<std::string> entries;
  for (size_t i = 0; i < mxGetN(out()); ++i) entries.push_back(to_string(mxGetCell(out(), i)));
  EXPECT_THAT(entries, ::testing::Contains(::testing::HasSubstr("adm_name")));
  // "25/12/2026 04:48:55:32 : ..." as a number that grows with time (one day is enough here).
  const auto time_of = [](const std::string& e) { return e.size() < 22 ? std::string() : e.substr(11, 11); };
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].substr(0, 10) == entries[i - 1].substr(0, 10)) {
      EXPECT_LE(time_of(entries[i]), time_of(entries[i - 1])) << entries[i] << " after " << entries[i - 1];
    }
  }
}

TEST_F(Integration, StatePastTheEnumerationIsUnknown) {
  // The fixture's state follows SetStateCode; past 13 the ORB refuses to read it and the number is lost.
  const std::pair<int32_t, std::pair<double, const char*>> cases[] = {
      {3, {3, "OPEN"}}, {12, {12, "DISABLE"}}, {13, {13, "UNKNOWN"}}, {14, {13, "UNKNOWN"}}, {20, {13, "UNKNOWN"}}};
  for (const auto& [code, want] : cases) {
    SCOPED_TRACE(code);
    call(0, {T(4), S(fix_), S("SetStateCode"), in(mexhost::numeric_row<int32_t>({code}))});
    call(1, {T(12), S(fix_)});
    ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(number(out(), "value"), want.first);
    EXPECT_EQ(to_string(field(out(), "name")), want.second);
  }
  call(0, {T(4), S(fix_), S("SetStateCode"), in(mexhost::numeric_row<int32_t>({0}))});
  EXPECT_TRUE(stack().empty());
}

// The count of tag 17 (and every whole number a later tag takes) is checked before the device is
// looked up: the unreachable name shows that nothing was contacted.
TEST_F(Integration, WholeNumbersRefusedBeforeTheDevice) {
  const std::string nowhere = "tango://127.0.0.1:1/nothing/here/1#dbase=no";
  const Entry wrong_type{"invalid argin specified", "invalid argument specified (wrong type or dims)",
                         "Velmora::black_box", Tango::ERR};
  const Entry out_of_range{"invalid argin specified", "value out of range for a 32-bit integer", "Velmora::black_box",
                           Tango::ERR};
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    mxArray* n;
    std::vector<Entry> stack;
  };
  const Case cases[] = {
      {mexhost::numeric_row<double>({1, 2}),
       {{"invalid argument specified", "1-by-1 double array expected", "MexArgs::get_input_array", Tango::ERR},
        wrong_type}},
      {mexhost::numeric_row<int32_t>({2}),
       {{"invalid argument specified", "1-by-1 double array expected", "MexArgs::get_input_array", Tango::ERR},
        wrong_type}},
      {mexhost::sparse(1, 1, {2}),
       {{"invalid argin specified", "1-by-1 double array expected (full, not sparse)", "Velmora::black_box",
         Tango::ERR}}},
      {mexhost::double_scalar(std::nan("")), {out_of_range}},
      {mexhost::double_scalar(inf), {out_of_range}},
      {mexhost::double_scalar(-inf), {out_of_range}},
      {mexhost::double_scalar(2147483648.0), {out_of_range}},
      {mexhost::double_scalar(-2147483649.0), {out_of_range}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(mexhost::describe(c.n) + " " + c.stack.back().desc);
    call(1, {T(17), S(nowhere), in(c.n)});
    EXPECT_TRUE(is_default_output(out()));
    EXPECT_EQ(stack(), c.stack);
  }
  call(1, {T(17), S(nowhere)});
  EXPECT_EQ(reasons(), (std::vector<std::string>{"internal error", "invalid argin specified"}));

  // The edges of the range are whole numbers and go to the device, which refuses 0 and less.
  for (double n : {-2147483648.9, 0.9, -0.5}) {
    SCOPED_TRACE(n);
    call(1, {T(17), S(tt_), in(mexhost::double_scalar(n))});
    EXPECT_EQ(stack().front().reason, "API_BlackBoxArgument");
    EXPECT_EQ(stack().back(), (Entry{"black_box failed", "failed to execute black_box on device " + tt_,
                                     "Velmora::black_box", Tango::ERR}));
  }
}

TEST_F(Integration, InformationFailures) {
  const std::string nowhere = "tango://127.0.0.1:1/nothing/here/1#dbase=no";
  const char* words[] = {"status", "ping", "info", "state", "description", "admin_name", "", "", "black_box"};
  for (int t : {9, 10, 11, 12, 13, 14, 17}) {
    SCOPED_TRACE(t);
    std::vector<const mxArray*> inputs{T(t), S(nowhere)};
    if (t == 17) inputs.push_back(in(mexhost::double_scalar(3)));
    call(1, inputs);
    EXPECT_TRUE(is_default_output(out()));
    EXPECT_EQ(stack().back(), (Entry{"com. error", "could not obtain a valid device reference",
                                     std::string("Velmora::") + words[t - 9], Tango::ERR}));
  }
  // With no output asked for, the call is made and its result given as ans.
  for (int t : {9, 10, 11, 12, 36}) {
    SCOPED_TRACE(t);
    mexhost::CallResult& r = call(0, {T(t), S(tt_)});
    EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    EXPECT_NE(r.outputs[0], nullptr) << "the result, as ans";
  }
}

TEST_F(Integration, EachCreationFailingInInformation) {
  // Only the struct of info and state is checked: a lost field value leaves the field empty.
  const auto outer_only = [](int k, int, const mxArray* o) {
    if (k == 1) return expect_out_of_memory(o);
    EXPECT_TRUE(o != nullptr && mxIsStruct(o));
  };
  const auto every = [](int, int, const mxArray* o) { expect_out_of_memory(o); };
  struct Case {
    const char* what;
    std::vector<const mxArray*> inputs;
    std::function<void(int, int, const mxArray*)> check;
    const char* first;
  };
  const Case cases[] = {
      {"status", {T(9), S(tt_)}, every, "mxCreateString failed"},
      {"ping", {T(10), S(tt_)}, every, "mxCreateNumericArray failed"},
      {"info", {T(11), S(tt_)}, outer_only, "mxCreateStructArray failed"},
      {"state", {T(12), S(tt_)}, outer_only, "mxCreateStructArray failed"},
      {"black_box", {T(17), S(tt_), in(mexhost::double_scalar(3))}, every, "mxCreateCellArray failed"},
      {"get_idl_version", {T(36), S(tt_)}, every, "mxCreateDoubleMatrix failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fail_each_creation(c.inputs, [&](int k, int n, const mxArray* o) {
      c.check(k, n, o);
      if (k == 1) {
        EXPECT_EQ(stack().back(), (Entry{"out of memory", c.first, std::string("Velmora::") + c.what, Tango::ERR}));
      }
    });
  }
}

}  // namespace
