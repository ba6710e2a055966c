// Polling control on our host: the polling status struct from texts built here (no server), and
// polling started, queried and stopped on the local control system, with refusals and the
// out-of-memory paths. Every test stops what it polled.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "conversion/ToMatlab.h"
#include "integration.h"

using namespace unit;
using mexhost::to_string;

namespace {

std::vector<std::string> row_of(const mxArray* s, size_t i) {
  std::vector<std::string> out;
  for (int f = 0; f < mxGetNumberOfFields(s); ++f) out.push_back(to_string(mxGetFieldByNumber(s, i, f)));
  return out;
}

TEST_F(HostTest, PollingStatusLines) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines fields;
  };
  // Expected in each field for which the text has no line, except the seventh, which falls back to
  // "no error" instead.
  const char* nd = "no data";
  // The text is cut at newlines until six fields are filled, and what remains, further newlines
  // included, goes to ex. A text ending in a newline has one more, empty line: "a\n" gives "a" and
  // "", then "no data" four times. An empty text counts as one empty line, so ob is "" and not "no
  // data".
  const Case cases[] = {
      {"a\nb\nc", {"a", "b", "c", nd, nd, nd, "no error"}},
      {"", {"", nd, nd, nd, nd, nd, "no error"}},
      {"a\n", {"a", "", nd, nd, nd, nd, "no error"}},
      {"1\n2\n3\n4\n5\n6\n7", {"1", "2", "3", "4", "5", "6", "7"}},
      // A read that failed: the headline and reason, description and origin all stay in ex.
      {"1\n2\n3\n4\n5\n6\nLast read FAILED :\n\tReason = r\n\tDesc = d\n\tOrigin = o",
       {"1", "2", "3", "4", "5", "6", "Last read FAILED :\n\tReason = r\n\tDesc = d\n\tOrigin = o"}},
  };
  PollingStatus status;
  // One status carries all the cases, so element i of the result answers cases[i]. A short text
  // after a longer one also shows that no lines are carried over between elements.
  for (const Case& c : cases) status.texts.push_back(c.text);
  Made made = ToMatlab::from(status);
  ASSERT_TRUE(made.array);
  const mxArray* s = made.array.get();
  ASSERT_EQ(mxGetN(s), std::size(cases));
  EXPECT_EQ(field_names(s), (Lines{"ob", "pp", "bd", "le", "lu", "dt", "ex"}));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row_of(s, i), cases[i].fields);
  }
  Made none = ToMatlab::from(PollingStatus{});
  ASSERT_TRUE(none.array);
  EXPECT_EQ(mxGetN(none.array.get()), 0u);
  EXPECT_EQ(mxGetNumberOfFields(none.array.get()), 7);
}

TEST_F(Polling, StartQueryAndStop) {
  call(1, {T(27), S(fix_)});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(mxGetN(out()), 0u) << "nothing polled";
  EXPECT_EQ(mxGetNumberOfFields(out()), 7);

  // The tags come in pairs, the even one for commands and the odd one for attributes: 30 and 31
  // start polling, 28 and 29 ask whether it is on, 34 and 35 give the period, 32 and 33 stop it.
  // Asking before the start shows that the later true comes from this test's own poll.
  EXPECT_FALSE(flag(29, tt_, "double_scalar"));
  poll(31, "double_scalar", 250.9);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  EXPECT_EQ(out(), nullptr);
  EXPECT_TRUE(flag(29, tt_, "double_scalar"));
  EXPECT_EQ(period(35, tt_, "double_scalar"), 250) << "truncated";

  poll(30, "DevVoid", 400);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  EXPECT_TRUE(flag(28, tt_, "DevVoid"));
  EXPECT_EQ(period(34, tt_, "DevVoid"), 400);
  // Polling again changes the period.
  call(0, {T(30), S(tt_), S("DevVoid"), in(mexhost::double_scalar(600))});
  EXPECT_EQ(period(34, tt_, "DevVoid"), 600);

  call(1, {T(27), S(tt_)});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out()));
  std::vector<std::string> objects;
  for (size_t i = 0; i < mxGetN(out()); ++i) objects.push_back(to_string(mxGetField(out(), i, "ob")));
  // Other tests may poll other objects of the same device meanwhile.
  EXPECT_THAT(objects,
              ::testing::IsSupersetOf({"Polled command name = DevVoid", "Polled attribute name = double_scalar"}));

  // The library answers for names the device does not have from the polling status: not polled, 0.
  EXPECT_FALSE(flag(29, tt_, "no_such_attribute"));
  EXPECT_FALSE(flag(28, tt_, "NoSuchCommand"));
  EXPECT_EQ(period(35, tt_, "no_such_attribute"), 0);
  EXPECT_TRUE(stack().empty());

  // The refusals further down depend on this stop: tag 33 on double_scalar is refused there
  // because it is no longer polled.
  call(0, {T(33), S(tt_), S("double_scalar")});
  call(0, {T(32), S(tt_), S("DevVoid")});
  EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  EXPECT_FALSE(flag(29, tt_, "double_scalar"));
  EXPECT_FALSE(flag(28, tt_, "DevVoid"));

  // The device's own refusals: a period below its minimum, stopping what is not polled, an unknown name.
  const std::pair<std::vector<const mxArray*>, std::string> refused[] = {
      {{T(31), S(tt_), S("double_scalar"), in(mexhost::double_scalar(3))}, "poll_attribute"},
      {{T(33), S(tt_), S("double_scalar")}, "stop_poll_attribute"},
      {{T(31), S(tt_), S("no_such_attribute"), in(mexhost::double_scalar(300))}, "poll_attribute"},
      {{T(30), S(tt_), S("DevDouble"), in(mexhost::double_scalar(300))}, "poll_command"},
  };
  for (const auto& [inputs, word] : refused) {
    SCOPED_TRACE(word);
    call(1, inputs);
    EXPECT_TRUE(is_default_output(out()));
    // A refusal leaves at least two entries: the cause first, then the gateway's own, which names
    // the operation and the device. Only the last has a fixed text here.
    ASSERT_GE(stack().size(), 2u);
    EXPECT_EQ(stack().back(), (Entry{word + " failed", "failed to execute " + word + " on device " + tt_,
                                     "Velmora::" + word, Tango::ERR}));
  }
}

// Nothing can be reached at this address, so if a bad period got as far as the lookup, the
// lookup's error would show up. That is why the descriptions are compared as a full list and not
// by the last entry alone.
TEST_F(Polling, RefusedBeforeTheDevice) {
  const std::string nowhere = "tango://127.0.0.1:1/nothing/here/1#dbase=no";
  const std::string wrong = "invalid argument specified (wrong type or dims)";
  const std::string range = "value out of range for a 32-bit integer";
  struct Case {
    int tag;
    mxArray* period;
    std::vector<std::string> descs;
  };
  // A wrong type or size leaves two entries, the second being the general one about type or dims.
  // A sparse array or a value that does not fit leaves one: 1e10, for instance, is above
  // 2147483647, the largest 32-bit integer.
  const Case cases[] = {
      {30, mexhost::numeric_row<double>({1, 2}), {"1-by-1 double array expected", wrong}},
      {31, mexhost::numeric_row<int32_t>({100}), {"1-by-1 double array expected", wrong}},
      {31, text("100"), {"1-by-1 double array expected", wrong}},
      {30, mexhost::double_scalar(std::nan("")), {range}},
      {31, mexhost::double_scalar(std::numeric_limits<double>::infinity()), {range}},
      {31, mexhost::double_scalar(1e10), {range}},
      {30, mexhost::sparse(1, 1, {100}), {"1-by-1 double array expected (full, not sparse)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(mexhost::describe(c.period));
    call(1, {T(c.tag), S(nowhere), S("x"), in(c.period)});
    EXPECT_TRUE(is_default_output(out()));
    std::vector<std::string> descs;
    for (const Entry& e : stack()) descs.push_back(e.desc);
    EXPECT_EQ(descs, c.descs);
  }
  // A device that cannot be opened: the lookup's entry names the operation and the device.
  const std::pair<int, const char*> words[] = {{28, "is_command_polled"},       {29, "is_attribute_polled"},
                                               {32, "stop_poll_command"},       {33, "stop_poll_attribute"},
                                               {34, "get_command_poll_period"}, {35, "get_attribute_poll_period"}};
  for (const auto& [t, word] : words) {
    SCOPED_TRACE(word);
    call(1, {T(t), S(nowhere), S("x")});
    EXPECT_EQ(stack().back(),
              (Entry{std::string("failed to execute ") + word + " on " + nowhere,
                     "could not obtain a valid device reference", std::string("Velmora::") + word, Tango::ERR}));
  }
  call(1, {T(27), S(nowhere)});
  EXPECT_EQ(stack().back(),
            (Entry{"com. error", "could not obtain a valid device reference", "Velmora::polling_status", Tango::ERR}));
  call(1, {T(30), S(tt_), S("DevVoid")});
  EXPECT_EQ(reasons(), (std::vector<std::string>{"internal error", "invalid argin specified"}));
  // With no output asked for, the queries give their result as ans.
  for (int t : {27, 28, 34}) {
    SCOPED_TRACE(t);
    // Tag 27 takes the device alone, 28 and 34 also the name of a command. Whether DevVoid is
    // polled at this moment does not matter, since false or 0 is a result too.
    std::vector<const mxArray*> inputs{T(t), S(tt_)};
    if (t != 27) inputs.push_back(S("DevVoid"));
    mexhost::CallResult& r = call(0, inputs);
    EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    EXPECT_NE(r.outputs[0], nullptr) << "the result, as ans";
  }
}

TEST_F(Polling, EachCreationFailing) {
  poll(31, "short_scalar_ro", 300);
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  // The struct array is checked, its lines not: a lost one leaves its field empty.
  fail_each_creation({T(27), S(tt_)}, [](int k, int, const mxArray* o) {
    // The first creation is the struct array itself. Returning here keeps the check below for the
    // later creations, where the struct must survive.
    if (k == 1) return expect_out_of_memory(o);
    EXPECT_TRUE(o != nullptr && mxIsStruct(o));
  });
  fail_each_creation({T(29), S(tt_), S("short_scalar_ro")}, [](int k, int, const mxArray* o) {
    expect_out_of_memory(o);
    // The text tells which array was lost: a double matrix at the first creation, the logical
    // answer after it. Tag 35 below answers with a double, so there the text is the same at each
    // creation.
    EXPECT_EQ(stack().back().desc, k == 1 ? "mxCreateDoubleMatrix failed" : "mxCreateLogicalMatrix failed");
  });
  fail_each_creation({T(35), S(tt_), S("short_scalar_ro")}, [](int, int, const mxArray* o) {
    expect_out_of_memory(o);
    EXPECT_EQ(stack().back().desc, "mxCreateDoubleMatrix failed");
  });
}

}  // namespace
