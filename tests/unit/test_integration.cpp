// The gateway on our own host against the local control system (scripts/up): the registry, commands,
// attribute reading and writing, and the out-of-memory paths of the handlers that build their result
// from a device's answer. Device names come from the environment; without it every test is skipped.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>

#include "registry/DevRepository.h"
#include "support.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;
using ::testing::Contains;

namespace {

// An empty variable counts as unset, so exporting a blank device name skips the tests just as
// leaving it out does.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += s + "; ";
  return out;
}

// The order matters: the read tests compare entry f with field number f of the result struct, for
// tag 5 and tag 6 alike. Adding a field means changing the count of 7 in those tests too.
const char* const kValueFields[] = {"name", "quality", "quality_str", "m", "n", "time", "value"};

// Fixture for tests that reach real devices. The helpers hand each input to inputs_, and the
// results of the calls stay in calls_ until TearDown, so pointers into an earlier output remain
// usable for the whole test.
class Integration : public HostTest {
 protected:
  // GTEST_SKIP returns from SetUp, so the test body does not run, but googletest still calls
  // TearDown. TearDown therefore has to work when HostTest::SetUp has not run and the names are
  // empty.
  void SetUp() override {
    for (const char* var : {"VELMORA_TT_NODB", "VELMORA_FIX_NODB", "VELMORA_BROKEN_NODB"})
      if (env(var) == nullptr) GTEST_SKIP() << var << " is unset: no local control system (scripts/up)";
    HostTest::SetUp();
    // The loop above has shown that the three variables are set; building a std::string from a
    // null pointer would be undefined.
    tt_ = env("VELMORA_TT_NODB");
    fix_ = env("VELMORA_FIX_NODB");
    broken_ = env("VELMORA_BROKEN_NODB");
  }

  // Every output and every input the test made is destroyed: nothing but the gateway's persistent
  // arrays may stay alive.
  void TearDown() override {
    // Faults are cleared before the cleanup, because a test may end with one still armed:
    // HostFailuresInReads leaves its last fail_string_at to this line.
    mexhost::reset_faults();
    for (mexhost::CallResult& r : calls_) mexhost::destroy_outputs(r);
    for (mxArray* a : inputs_) mxDestroyArray(a);
    inputs_.clear();
    // The count has to come after both destructions. An array that a test creates without passing
    // it through in() shows up here as still alive, and the message lists what is left.
    EXPECT_EQ(mexhost::live_arrays(), mexhost::persistent_arrays())
        << joined(mexhost::live_array_descriptions());
    HostTest::TearDown();
  }

  // Inputs are kept so that TearDown can destroy them before its count.
  mxArray* in(mxArray* a) {
    // Takes ownership and returns the same pointer, so a creation can be nested in an argument
    // list. A test must not destroy such an array itself, or TearDown would destroy it a second
    // time.
    inputs_.push_back(a);
    return a;
  }
  mxArray* T(int t) { return in(tag(t)); }
  mxArray* S(const std::string& s) { return in(text(s)); }
  mxArray* names(const std::vector<std::string>& list) {
    // The cell strings are not registered one by one: the row owns them, and destroying the row in
    // TearDown destroys its cells. Passing them through in() as well would free them twice.
    std::vector<mxArray*> cells;
    for (const std::string& s : list) cells.push_back(mexhost::char_row(s));
    return in(mexhost::cell_row(cells));
  }

  // Asks tag 0 for the status of the call before it: the tests expect 0 after a success and -1
  // after a failure. This is itself a call, so out() then refers to the status array; check the
  // tested call's output and stack first.
  double code() {
    call(1, {T(0)});
    return *mxGetPr(out());
  }

  // One successful call counts what it creates; then each creation in turn is made to fail. `check`
  // gets the failing creation's number, the count and the call's output 0.
  void fail_each_creation(const std::vector<const mxArray*>& inputs,
                          const std::function<void(int, int, const mxArray*)>& check) {
    // The inputs were built before this function was entered, so their creations are not in the
    // count. Only what the call itself creates is numbered.
    mexhost::count_creations();
    call(1, inputs);
    const int n = mexhost::creations_since_reset();
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // statement.
    ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    ASSERT_NE(out(), nullptr);
    // With a count of 0 the loop below would not run and the test would pass without having
    // checked anything.
    ASSERT_GT(n, 0);
    // Creations are numbered from 1. The scheme relies on the call creating its arrays in the same
    // order on each run, so that k means the same array as in the counting run.
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE("creation " + std::to_string(k) + " of " + std::to_string(n));
      mexhost::fail_creation_at(k);
      mexhost::CallResult& r = call(1, inputs);
      // A failed creation has to be reported through the error stack; an error raised to the host
      // would end the user's script instead.
      EXPECT_FALSE(r.raised) << r.error;
      check(k, n, r.outputs[0]);
    }
    // Several tests use this helper more than once, and the inputs of the next use are created
    // before its own count starts, so no fault may stay armed.
    mexhost::reset_faults();
  }

  // The reason may stand anywhere in the stack, since outer functions can add entries of their own
  // after it. The output must be missing or the default one: a partly built result counts as a
  // failure.
  static void expect_out_of_memory(const mxArray* output) {
    EXPECT_THAT(reasons(), Contains("out of memory")) << ::testing::PrintToString(stack());
    EXPECT_TRUE(output == nullptr || is_default_output(output));
  }

  const mxArray* field(const mxArray* s, const char* name, size_t i = 0) { return mxGetField(s, i, name); }
  // Reads through the data pointer without a check, so the field must exist and hold a non-empty
  // double. Do not use it on a value field that may be empty, such as that of an invalid
  // attribute.
  double number(const mxArray* s, const char* name, size_t i = 0) { return *mxGetPr(field(s, name, i)); }

  std::string tt_, fix_, broken_;
  std::vector<mxArray*> inputs_;
};

// ---- registry -------------------------------------------------------------------------------------

TEST_F(Integration, RepositoryKeepsOneDescriptorPerExactName) {
  // The test looks into the same singleton that the gateway's handlers use, so a device opened
  // through a call and one opened here share an entry.
  DevRepository* repo = DevRepository::instance();
  DeviceDesc* first = repo->device_desc(tt_);
  ASSERT_NE(first, nullptr) << ::testing::PrintToString(stack());
  Tango::DeviceProxy* proxy = first->proxy();
  EXPECT_EQ(repo->device_desc(tt_), first);
  EXPECT_EQ(repo->device_desc(tt_)->proxy(), proxy) << "no new proxy on repeat";

  call(0, {T(2), S(tt_)});
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(stack().empty());
  EXPECT_EQ(repo->device_desc(tt_), first) << "tag 2 on an open device reuses it";

  // Same device, other letter case: a second entry with its own proxy.
  std::string upper = tt_;
  // The device part is 13 characters long and is replaced by text of the same length; the host,
  // port and suffix around it stay as they were, so both names lead to the same device.
  const size_t at = upper.find("sys/tg_test/1");
  ASSERT_NE(at, std::string::npos);
  upper.replace(at, 13, "SYS/TG_TEST/1");
  DeviceDesc* other = repo->device_desc(upper);
  ASSERT_NE(other, nullptr) << ::testing::PrintToString(stack());
  EXPECT_NE(other, first);
  EXPECT_NE(other->proxy(), proxy);
  EXPECT_EQ(repo->device_desc(tt_), first);
  repo->remove_device(upper);

  // Tag 3 forgets the device: the next use makes a new proxy (its time-out is the default again, where
  // addresses alone could be reused).
  proxy->set_timeout_millis(4321);
  // From here on first and proxy belong to the forgotten entry; the checks below use the
  // descriptor that is looked up anew.
  call(0, {T(3), S(tt_)});
  EXPECT_TRUE(stack().empty());
  DeviceDesc* reopened = repo->device_desc(tt_);
  ASSERT_NE(reopened, nullptr);
  EXPECT_NE(reopened->proxy()->get_timeout_millis(), 4321);
}

TEST_F(Integration, OpeningFailuresLeaveTheFullStackAndNothingInTheMap) {
  const std::string nothing = "tango://127.0.0.1:1/nothing/here/1#dbase=no";
  call(1, {T(2), S(nothing)});
  EXPECT_TRUE(is_default_output(out()));
  std::vector<Entry> s = stack();
  // The entries run from the innermost error outwards. The Tango library's own come first and
  // their number is not fixed, so the gateway's two are picked from the end and at least one must
  // precede them.
  ASSERT_GE(s.size(), 3u) << ::testing::PrintToString(s);
  EXPECT_EQ(s[s.size() - 2],
            (Entry{"command_list_query failed",
                   "failed to get device commands list (Tango::DevFailed exception caught)",
                   "DevRepository::device_desc", Tango::ERR}));
  EXPECT_EQ(s.back(), (Entry{"failed to open device " + nothing, "could not obtain a valid device reference",
                             "Velmora::open_device", Tango::ERR}));
  EXPECT_EQ(code(), -1);

  // The broken fixture device answers its command list but refuses its attribute list.
  call(1, {T(2), S(broken_)});
  EXPECT_TRUE(is_default_output(out()));
  s = stack();
  ASSERT_GE(s.size(), 3u) << ::testing::PrintToString(s);
  // The device's own reason has to survive at the front, beneath the entries the gateway adds.
  EXPECT_EQ(s.front().reason, "VELMORA_Broken");
  EXPECT_EQ(s[s.size() - 2],
            (Entry{"attribute_list_query failed",
                   "failed to get device attributes list (Tango::DevFailed exception caught)",
                   "DevRepository::device_desc", Tango::ERR}));
  EXPECT_EQ(s.back(), (Entry{"failed to open device " + broken_, "could not obtain a valid device reference",
                             "Velmora::open_device", Tango::ERR}));
  // Not kept: the next lookup asks the device again and is refused again.
  MexUtils::instance()->reset_error();
  // This goes straight to the repository, without a handler. The stack therefore ends with the
  // repository's entry, where the call above ended with that of open_device.
  EXPECT_EQ(DevRepository::instance()->device_desc(broken_), nullptr);
  EXPECT_EQ(reasons().front(), "VELMORA_Broken");
  EXPECT_EQ(reasons().back(), "attribute_list_query failed");

  // Another handler meets the same refused lookup and adds its own outermost entry, so the user
  // sees which operation failed.
  call(1, {T(25), S(broken_)});
  EXPECT_TRUE(is_default_output(out()));
  EXPECT_EQ(stack().back(), (Entry{"failed to get attribute list on " + broken_,
                                   "could not obtain a valid device reference",
                                   "Velmora::get_attribute_list", Tango::ERR}));
}

TEST_F(Integration, CachedListsOfTangoTest) {
  DeviceDesc* d = DevRepository::instance()->device_desc(tt_);
  ASSERT_NE(d, nullptr);
  // Write types as TangoTest declares them (checked with PyTango): *_ro READ, *_rww READ_WITH_WRITE,
  // *_w and ampli WRITE, the plain ones READ_WRITE.
  struct Case { const char* name; bool readable, writable; };
  // A row with both flags false stands for a name that must not be found: one differs from a real
  // attribute in letter case alone, the other is empty. Note that READ_WITH_WRITE counts as
  // readable but not as writable.
  const Case cases[] = {
      {"short_scalar", true, true},      {"short_scalar_ro", true, false}, {"short_scalar_rww", true, false},
      {"short_scalar_w", false, true},   {"double_scalar_w", false, true}, {"ampli", false, true},
      {"long_image_ro", true, false},    {"double_spectrum", true, true},  {"Short_scalar", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int i = d->attr_exists(c.name);
    if (c.readable || c.writable) {
      ASSERT_GE(i, 0);
      // The index returned has to fit attr_list(), because callers use it to fetch the attribute's
      // description.
      EXPECT_EQ(d->attr_list()[i].name, c.name);
    } else {
      EXPECT_EQ(i, -1);
    }
    EXPECT_EQ(d->is_attr_readable(c.name), c.readable);
    EXPECT_EQ(d->is_attr_writable(c.name), c.writable);
    // The overloads taking an index are also called with -1 for the unknown names, and must answer
    // false instead of reading outside the list.
    EXPECT_EQ(d->is_attr_readable(i), c.readable);
    EXPECT_EQ(d->is_attr_writable(i), c.writable);
  }
  const int image = d->attr_exists("long_image_ro");
  EXPECT_EQ(d->attr_list()[image].data_format, Tango::IMAGE);
  EXPECT_EQ(d->attr_list()[image].data_type, Tango::DEV_LONG);

  // The numbers are Tango's own argument type codes, compared raw; DevLong64, for instance, has 23
  // in both directions.
  struct Cmd { const char* name; int in, out; };
  const Cmd cmds[] = {{"DevVoid", 0, 0}, {"DevVarLongArray", 11, 11}, {"DevVarLongStringArray", 17, 17},
                      {"State", 0, 19}, {"DevLong64", 23, 23}};
  for (const Cmd& c : cmds) {
    SCOPED_TRACE(c.name);
    const int i = d->cmd_exists(c.name);
    ASSERT_GE(i, 0);
    EXPECT_EQ(d->cmd_list()[i].in_type, c.in);
    EXPECT_EQ(d->cmd_list()[i].out_type, c.out);
  }
  // Command names are matched exactly: neither another letter case nor a trailing blank is
  // forgiven.
  EXPECT_EQ(d->cmd_exists("devvoid"), -1);
  EXPECT_EQ(d->cmd_exists(std::string("DevVoid ")), -1);
}

// ---- commands -------------------------------------------------------------------------------------

TEST_F(Integration, CommandRoundTrips) {
  call(0, {T(4), S(tt_), S("DevVoid")});
  EXPECT_EQ(out(), nullptr) << "a DevVoid result leaves output 0 unset";
  EXPECT_TRUE(stack().empty());

  // DevLong echoes its argument, so one call checks both the encoding of the input and the
  // decoding of the answer.
  call(1, {T(4), S(tt_), S("DevLong"), in(mexhost::numeric_row<int32_t>({-7}))});
  EXPECT_EQ(values<int32_t>(out()), std::vector<int32_t>{-7});
  EXPECT_EQ(mxGetM(out()), 1u);

  call(1, {T(4), S(tt_), S("DevVarDoubleArray"), in(mexhost::numeric_row<double>({1.5, -2.25, 3}))});
  EXPECT_EQ(mxGetM(out()), 1u);
  EXPECT_EQ(values<double>(out()), (std::vector<double>{1.5, -2.25, 3}));

  // Only the outer struct is registered, since it owns the arrays in its fields. The empty second
  // string checks that an empty element keeps its place in the answer and is not dropped.
  mxArray* record = in(mexhost::struct_1x1(
      {{"lvalue", mexhost::numeric_row<int32_t>({1, 2, 3})},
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
  struct Case { std::vector<const mxArray*> inputs; std::vector<Entry> stack; };
  // Whole stacks are compared, so an extra or missing entry fails too. The missing argument gives
  // two entries, the argument reader's and then the handler's. The third case shows that a double
  // 1 is not converted to int32, though its value would fit.
  const Case cases[] = {
      {{T(4), S(tt_), S("DevLong")},
       {{"internal error", "invalid argument position specified", "MexArgs::get_input_array", Tango::ERR},
        {not_run, "argin is missing", "Velmora::command_in_out", Tango::ERR}}},
      {{T(4), S(tt_), S("devlong"), in(mexhost::numeric_row<int32_t>({1}))},
       {{"command not found", "devlong is not a valid " + tt_ + " command", "Velmora::command_in_out",
         Tango::ERR}}},
      {{T(4), S(tt_), S("DevLong"), in(mexhost::double_scalar(1))},
       {{"invalid argin specified", "1-by-1 int32 array expected", "DataAdapter::encode_argin", Tango::ERR}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stack.back().desc);
    call(1, c.inputs);
    EXPECT_TRUE(is_default_output(out()));
    EXPECT_EQ(stack(), c.stack);
    // Last in the loop, because code() makes a call of its own and moves out() on to that result.
    EXPECT_EQ(code(), -1);
  }
}

TEST_F(Integration, StateResultsPastTheTableAreUnknown) {
  // StateCode hands back the code unchecked; past 13 the ORB refuses to extract it.
  const std::pair<int32_t, const char*> cases[] = {{0, "ON"}, {6, "MOVING"}, {13, "UNKNOWN"},
                                                    {14, "UNKNOWN"}, {20, "UNKNOWN"}};
  // The answer is the state's name as text. For 14 and 20 the stack must stay empty as well: an
  // unreadable state is a result, UNKNOWN, and not an error.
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
  // Keyed by command name, so the order in which the device lists its commands does not matter.
  // Looking up an absent command yields two empty strings, which fails the comparison below
  // without a crash.
  std::map<std::string, std::pair<std::string, std::string>> shown;
  for (size_t i = 0; i < mxGetN(out()); ++i)
    shown[to_string(field(out(), "cmd_name", i))] = {to_string(field(out(), "in_type", i)),
                                                     to_string(field(out(), "out_type", i))};
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(shown["DevVoid"], P("-", "-"));
  EXPECT_EQ(shown["DevLong"], P("1-by-1 int32", "1-by-1 int32"));
  // A state is shown as text because that is how its value is returned.
  EXPECT_EQ(shown["State"], P("-", "1-by-n char"));
  EXPECT_EQ(shown["DevLong64"], P("not supported", "not supported"));
  EXPECT_EQ(shown["DevVarULong64Array"], P("not supported", "not supported"));
}

// ---- reading and writing --------------------------------------------------------------------------

TEST_F(Integration, ReadAttributeStruct) {
  call(1, {T(5), S(fix_), S("valid_scalar")});
  const mxArray* s = out();
  ASSERT_TRUE(s != nullptr && mxIsStruct(s)) << ::testing::PrintToString(stack());
  EXPECT_EQ(mxGetM(s), 1u);
  EXPECT_EQ(mxGetN(s), 1u);
  ASSERT_EQ(mxGetNumberOfFields(s), 7);
  for (int f = 0; f < 7; ++f) EXPECT_STREQ(mxGetFieldNameByNumber(s, f), kValueFields[f]);
  EXPECT_EQ(to_string(field(s, "name")), "valid_scalar");
  EXPECT_EQ(number(s, "quality"), 0);
  EXPECT_EQ(to_string(field(s, "quality_str")), "VALID");
  EXPECT_EQ(number(s, "m"), 0) << "a scalar has dim_y 0";
  EXPECT_EQ(number(s, "n"), 1);
  for (const char* f : {"quality", "m", "n", "time"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(mxIsDouble(field(s, f)));
    EXPECT_EQ(mxGetNumberOfElements(field(s, f)), 1u);
  }
  // The date number of the read, in UTC: within a few minutes of now.
  const double now = static_cast<double>(std::time(nullptr)) / 86400.0 + 719529.0;
  // 719529 is the date number of 1 January 1970 and a day has 86400 seconds, so a Unix time of
  // 86400 becomes 719530. The tolerance is in days as well: 300 seconds are about 0.0035.
  EXPECT_NEAR(number(s, "time"), now, 300.0 / 86400.0);
  EXPECT_EQ(values<double>(field(s, "value")), std::vector<double>{3.5});

  // A read-write scalar of TangoTest: read value and set point, 1-by-2.
  call(1, {T(5), S(tt_), S("short_scalar")});
  ASSERT_TRUE(mxIsStruct(out())) << ::testing::PrintToString(stack());
  const mxArray* v = field(out(), "value");
  EXPECT_TRUE(mxIsInt16(v));
  EXPECT_EQ(mxGetM(v), 1u);
  EXPECT_EQ(mxGetN(v), 2u);
}

TEST_F(Integration, QualitiesAndInvalidWithoutValue) {
  // A null value means that the device sends none. The other rows point at the vectors below,
  // which have to outlive the table.
  struct Case { const char* attr; double quality; const char* text; const std::vector<double>* value; };
  const std::vector<double> alarm{1.5}, valid{3.5};
  const Case cases[] = {{"valid_scalar", 0, "VALID", &valid},
                        {"alarm_scalar", -2, "ALARM", &alarm},
                        {"invalid_scalar", -1, "INVALID", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    call(1, {T(5), S(fix_), S(c.attr)});
    const mxArray* s = out();
    ASSERT_TRUE(mxIsStruct(s)) << ::testing::PrintToString(stack());
    // An invalid quality is an answer like the others: the struct is complete but for its value,
    // and no error is recorded.
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(number(s, "quality"), c.quality);
    EXPECT_EQ(to_string(field(s, "quality_str")), c.text);
    if (c.value != nullptr) EXPECT_EQ(values<double>(field(s, "value")), *c.value);
    else EXPECT_EQ(field(s, "value"), nullptr) << "no value sent: the field stays empty";
  }
}

TEST_F(Integration, ImagesKeepTheirOrientation) {
  // One image for each element type, so that the reordering is checked for int16, int32 and
  // double.
  for (const char* attr : {"short_image_ro", "long_image_ro", "double_image_ro"}) {
    SCOPED_TRACE(attr);
    call(1, {T(5), S(fix_), S(attr)});
    ASSERT_TRUE(mxIsStruct(out())) << ::testing::PrintToString(stack());
    EXPECT_EQ(number(out(), "m"), 2);
    EXPECT_EQ(number(out(), "n"), 3);
    const mxArray* v = field(out(), "value");
    ASSERT_EQ(mxGetM(v), 2u);
    ASSERT_EQ(mxGetN(v), 3u);
    // Rows 1 2 3 and 4 5 6, read back column by column.
    const std::vector<int> expected{1, 4, 2, 5, 3, 6};
    // The elements are widened to int so that one expected list serves the three types. The device
    // sends 1 2 3 4 5 6 row by row; the host stores element (i, j) at i + 2j, so row 1, column 0,
    // which is 4, comes second.
    std::vector<int> got;
    if (mxIsInt16(v)) for (int16_t x : values<int16_t>(v)) got.push_back(x);
    else if (mxIsInt32(v)) for (int32_t x : values<int32_t>(v)) got.push_back(x);
    else for (double x : values<double>(v)) got.push_back(static_cast<int>(x));
    EXPECT_EQ(got, expected);
  }
  // These indices hold as long as the loop's three calls are the first of the test and run in the
  // order of its list; a call added before them would shift the entries.
  EXPECT_TRUE(mxIsInt16(field(calls_[0].outputs[0], "value")));
  EXPECT_TRUE(mxIsInt32(field(calls_[1].outputs[0], "value")));
  EXPECT_TRUE(mxIsDouble(field(calls_[2].outputs[0], "value")));

  call(1, {T(5), S(fix_), S("big_double_image")});
  ASSERT_TRUE(mxIsStruct(out())) << ::testing::PrintToString(stack());
  const mxArray* big = field(out(), "value");
  // A square image has the same dimensions whether transposed or not, so the values below are what
  // proves the orientation.
  ASSERT_EQ(mxGetM(big), 251u);
  ASSERT_EQ(mxGetN(big), 251u);
  const double* px = mxGetPr(big);
  // Pixels are numbered row by row by the device and stored column by column here. For i = 1 and j
  // = 2, px[503] must be 253; without the transposition it would be 503. The first and last rows
  // and columns are among the samples.
  for (size_t i : {0u, 1u, 137u, 250u})
    for (size_t j : {0u, 2u, 250u}) EXPECT_EQ(px[i + j * 251], static_cast<double>(i * 251 + j)) << i << "," << j;
}

TEST_F(Integration, ReadAttributesKeepsTheOrderAsked) {
  // The invalid attribute stands between others on purpose: its missing value must leave an empty
  // field in its own element and not shift the values that follow, so element 3 still holds 3.5.
  const std::vector<std::string> asked{"long_spectrum_ro", "invalid_scalar", "alarm_scalar", "valid_scalar"};
  call(1, {T(6), S(fix_), names(asked)});
  const mxArray* s = out();
  ASSERT_TRUE(s != nullptr && mxIsStruct(s)) << ::testing::PrintToString(stack());
  ASSERT_EQ(mxGetM(s), 1u);
  ASSERT_EQ(mxGetN(s), asked.size());
  ASSERT_EQ(mxGetNumberOfFields(s), 7);
  for (int f = 0; f < 7; ++f) EXPECT_STREQ(mxGetFieldNameByNumber(s, f), kValueFields[f]);
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(to_string(field(s, "name", i)), asked[i]);
  EXPECT_EQ(values<int32_t>(field(s, "value", 0)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(number(s, "n", 0), 5);
  EXPECT_EQ(number(s, "quality", 1), -1);
  EXPECT_EQ(field(s, "value", 1), nullptr);
  EXPECT_EQ(number(s, "quality", 2), -2);
  EXPECT_EQ(values<double>(field(s, "value", 3)), std::vector<double>{3.5});
}

TEST_F(Integration, WrittenScalarsReadBackAsSetPoint) {
  struct Case { const char* attr; mxArray* value; double expected; };
  // The three numbers are exact in a double, 2.625 being 2 + 5/8, so they can be compared without
  // a tolerance.
  const Case cases[] = {{"short_scalar", in(mexhost::numeric_row<int16_t>({-1234})), -1234},
                        {"long_scalar", in(mexhost::numeric_row<int32_t>({987654})), 987654},
                        {"double_scalar", in(mexhost::double_scalar(2.625)), 2.625}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    call(0, {T(7), S(tt_), S(c.attr), c.value});
    EXPECT_EQ(out(), nullptr);
    ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    // The set point is taken from a fresh read and not from the write. It is the second element;
    // the first, the value read, is not checked here.
    call(1, {T(5), S(tt_), S(c.attr)});
    const mxArray* v = field(out(), "value");
    ASSERT_EQ(mxGetN(v), 2u);
    // The class is settled before the typed access below, which picks its element type from it. It
    // also shows that the value comes back in the type it was written in.
    ASSERT_EQ(mxGetClassID(v), mxGetClassID(c.value));
    const double set_point = mxIsInt16(v)   ? values<int16_t>(v)[1]
                             : mxIsInt32(v) ? values<int32_t>(v)[1]
                                            : values<double>(v)[1];
    EXPECT_EQ(set_point, c.expected);
  }
}

// ---- out of memory and host failures on handler paths ----------------------------------------------

TEST_F(Integration, EachCreationFailingInReads) {
  const auto oom = [](int, int, const mxArray* o) { expect_out_of_memory(o); };
  {
    SCOPED_TRACE("read_attribute scalar");
    fail_each_creation({T(5), S(fix_), S("valid_scalar")}, oom);
  }
  {
    // An image's last creation is the transposed copy: the host reports it as a failed call.
    SCOPED_TRACE("read_attribute image");
    // With n creations, numbers 1 to n - 1 must give out of memory. Number n is made inside the
    // call to the host, so it surfaces as the transposition's error, placed first in the stack.
    fail_each_creation({T(5), S(fix_), S("long_image_ro")}, [](int k, int n, const mxArray* o) {
      if (k < n) return expect_out_of_memory(o);
      EXPECT_TRUE(is_default_output(o));
      EXPECT_EQ(stack().front().desc, "could not transpose matrix (image attribute)");
    });
  }
  {
    SCOPED_TRACE("read_attributes");
    // Two names are asked for, so that creations also fail after the first element has been
    // filled.
    fail_each_creation({T(6), S(fix_), names({"valid_scalar", "long_spectrum_ro"})}, oom);
  }
  {
    SCOPED_TRACE("get_attribute_list");
    fail_each_creation({T(25), S(fix_)}, oom);
  }
}

TEST_F(Integration, EachCreationFailingInCommands) {
  // One record serves the counting call and all the failing ones, so the handler must leave its
  // input unchanged.
  mxArray* record = in(mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({4, 5})},
                                            {"svalue", mexhost::cell_row({mexhost::char_row("x"),
                                                                          mexhost::char_row("yz")})}}));
  {
    SCOPED_TRACE("command_in_out struct result");
    fail_each_creation({T(4), S(tt_), S("DevVarLongStringArray"), record},
                       [](int, int, const mxArray* o) { expect_out_of_memory(o); });
  }
  {
    // Only the struct array itself is checked; its field values are not, by design: a lost one
    // leaves that field empty in the result.
    SCOPED_TRACE("command_list_query");
    // Creation 1 is the struct array. From the second on, the call still has to return a struct,
    // whatever field was lost.
    fail_each_creation({T(18), S(fix_)}, [](int k, int, const mxArray* o) {
      if (k == 1) return expect_out_of_memory(o);
      EXPECT_TRUE(o != nullptr && mxIsStruct(o));
    });
  }
}

TEST_F(Integration, HostFailuresInReads) {
  mexhost::fail_call_matlab(true);
  call(1, {T(5), S(fix_), S("double_image_ro")});
  // The switch stays on until it is turned off, unlike a fault set for one numbered creation or
  // string.
  mexhost::fail_call_matlab(false);
  EXPECT_TRUE(is_default_output(out()));
  EXPECT_EQ(stack(), (std::vector<Entry>{
                         {"internal error", "could not transpose matrix (image attribute)",
                          "DataAdapter::decode_attr", Tango::ERR},
                         {"could not read attribute double_image_ro on " + fix_,
                          "failed to extract value from device answer", "Velmora::read_attribute", Tango::ERR}}));

  // Text copies: the device name is the first, then one per cell.
  for (int k : {2, 3}) {
    // Number 1 would hit the device name, so 2 fails on the first attribute name and 3 on the
    // second. With 3, one name has already been copied and must be given back.
    SCOPED_TRACE(k);
    mexhost::fail_string_at(k);
    call(1, {T(6), S(fix_), names({"valid_scalar", "alarm_scalar"})});
    EXPECT_TRUE(is_default_output(out()));
    // A single entry shows that the handler stops at the bad cell and does not go on to the
    // device.
    EXPECT_EQ(stack(), (std::vector<Entry>{{"internal error", "could not extract string from cell",
                                            "Velmora::read_attributes", Tango::ERR}}));
  }
  // Text copied out of an array is memory the caller must free. None may be left, including the
  // copies that succeeded before the failing one.
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u);
}

}  // namespace
