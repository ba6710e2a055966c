// Commands on our host against the local control system: round trips, refusals, state results,
// the command queries and the out-of-memory paths of their results.
#include <gmock/gmock.h>

#include <map>

#include "integration.h"
#include "registry/DevRepository.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;

namespace {

TEST_F(Integration, CommandRoundTrips) {
  call(0, {T(4), S(tt_), S("DevVoid")});
  EXPECT_EQ(out(), nullptr) << "a DevVoid result leaves output 0 unset";
  EXPECT_TRUE(stack().empty());

  call(1, {T(4), S(tt_), S("DevLong"), in(mexhost::numeric_row<int32_t>({-7}))});
  EXPECT_EQ(values<int32_t>(out()), std::vector<int32_t>{-7});
  EXPECT_EQ(mxGetM(out()), 1u);

  call(1, {T(4), S(tt_), S("DevVarDoubleArray"), in(mexhost::numeric_row<double>({1.5, -2.25, 3}))});
  EXPECT_EQ(mxGetM(out()), 1u);
  EXPECT_EQ(values<double>(out()), (std::vector<double>{1.5, -2.25, 3}));

  mxArray* record = in(
      mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({1, 2, 3})},
                           {"svalue", mexhost::cell_row({mexhost::char_row("ab"), mexhost::char_row("")})}}));
  call(1, {T(4), S(tt_), S("DevVarLongStringArray"), record});
  ASSERT_TRUE(mxIsStruct(out())) << ::testing::PrintToString(stack());
  ASSERT_EQ(mxGetNumberOfFields(out()), 2);
  EXPECT_STREQ(mxGetFieldNameByNumber(out(), 0), "lvalue");
  EXPECT_STREQ(mxGetFieldNameByNumber(out(), 1), "svalue");
  EXPECT_EQ(values<int32_t>(field(out(), "lvalue")), (std::vector<int32_t>{1, 2, 3}));
  const mxArray* strings = field(out(), "svalue");
  ASSERT_TRUE(mxIsCell(strings));
  ASSERT_EQ(mxGetN(strings), 2u);
  EXPECT_EQ(to_string(mxGetCell(strings, 0)), "ab");
  EXPECT_EQ(to_string(mxGetCell(strings, 1)), "");
}

TEST_F(Integration, CommandRefusals) {
  const std::string not_run = "failed to execute DevLong on " + tt_;
  struct Case {
    std::vector<const mxArray*> inputs;
    std::vector<Entry> stack;
  };
  const Case cases[] = {
      {{T(4), S(tt_), S("DevLong")},
       {{"internal error", "invalid argument position specified", "MexArgs::get_input_array", Tango::ERR},
        {not_run, "argin is missing", "Velmora::command_in_out", Tango::ERR}}},
      {{T(4), S(tt_), S("devlong"), in(mexhost::numeric_row<int32_t>({1}))},
       {{"command not found", "devlong is not a valid " + tt_ + " command", "Velmora::command_in_out", Tango::ERR}}},
      {{T(4), S(tt_), S("DevLong"), in(mexhost::double_scalar(1))},
       {{"invalid argin specified", "1-by-1 int32 array expected", "DataAdapter::encode_argin", Tango::ERR}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stack.back().desc);
    call(1, c.inputs);
    EXPECT_TRUE(is_default_output(out()));
    EXPECT_EQ(stack(), c.stack);
    EXPECT_EQ(code(), -1);
  }
}

TEST_F(Integration, StateResultsPastTheTableAreUnknown) {
  // StateCode hands back the code unchecked; past 13 the ORB refuses to extract it.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "ON"}, {6, "MOVING"}, {13, "UNKNOWN"}, {14, "UNKNOWN"}, {20, "UNKNOWN"}};
  for (const auto& [state, name] : cases) {
    SCOPED_TRACE(state);
    call(1, {T(4), S(fix_), S("StateCode"), in(mexhost::numeric_row<int32_t>({state}))});
    EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    ASSERT_TRUE(out() != nullptr && mxIsChar(out()));
    EXPECT_EQ(to_string(out()), name);
  }
}

TEST_F(Integration, CommandListShowsShapesAndNotSupportedPastTheTable) {
  call(1, {T(18), S(tt_)});
  ASSERT_TRUE(mxIsStruct(out())) << ::testing::PrintToString(stack());
  ASSERT_EQ(mxGetNumberOfFields(out()), 8);
  std::map<std::string, std::pair<std::string, std::string>> shown;
  for (size_t i = 0; i < mxGetN(out()); ++i)
    shown[to_string(field(out(), "cmd_name", i))] = {to_string(field(out(), "in_type", i)),
                                                     to_string(field(out(), "out_type", i))};
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(shown["DevVoid"], P("-", "-"));
  EXPECT_EQ(shown["DevLong"], P("1-by-1 int32", "1-by-1 int32"));
  EXPECT_EQ(shown["State"], P("-", "1-by-n char"));
  EXPECT_EQ(shown["DevLong64"], P("not supported", "not supported"));
  EXPECT_EQ(shown["DevVarULong64Array"], P("not supported", "not supported"));
}

TEST_F(Integration, EachCreationFailingInCommands) {
  mxArray* record = in(
      mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({4, 5})},
                           {"svalue", mexhost::cell_row({mexhost::char_row("x"), mexhost::char_row("yz")})}}));
  {
    SCOPED_TRACE("command_in_out struct result");
    fail_each_creation({T(4), S(tt_), S("DevVarLongStringArray"), record},
                       [](int, int, const mxArray* o) { expect_out_of_memory(o); });
  }
  {
    // Only the struct array itself is checked; its field values are not, by design: a lost one
    // leaves that field empty in the result.
    SCOPED_TRACE("command_list_query");
    fail_each_creation({T(18), S(fix_)}, [](int k, int, const mxArray* o) {
      if (k == 1) return expect_out_of_memory(o);
      EXPECT_TRUE(o != nullptr && mxIsStruct(o));
    });
  }
}

}  // namespace
