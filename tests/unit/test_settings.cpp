// Client settings on our host against the local control system: the time-out really applied and kept
// until the device is closed, the source words and numbers, and what is refused before the lookup.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "integration.h"

using namespace unit;
using mexhost::to_string;

namespace {

TEST_F(Integration, TimeoutAppliesUntilTheDeviceIsClosed) {
  call(1, {T(21), S(fix_)});
  ASSERT_TRUE(out() != nullptr && mxIsDouble(out())) << ::testing::PrintToString(stack());
  const double initial = *mxGetPr(out());

  call(0, {T(20), S(fix_), in(mexhost::double_scalar(200.9))});
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  call(1, {T(21), S(fix_)});
  EXPECT_EQ(*mxGetPr(out()), 200) << "truncated";

  // A call slower than the time-out fails with the library's time-out error, twice: the setting stays.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    call(0, {T(4), S(fix_), S("Sleep"), in(mexhost::numeric_row<int32_t>({600}))});
    EXPECT_THAT(reasons(), ::testing::Contains("API_DeviceTimedOut")) << ::testing::PrintToString(stack());
    EXPECT_EQ(code(), -1);
  }
  // The device is still busy with the last sleep: a generous time-out lets the next calls wait.
  call(0, {T(20), S(fix_), in(mexhost::double_scalar(5000))});
  call(0, {T(4), S(fix_), S("Sleep"), in(mexhost::numeric_row<int32_t>({10}))});
  EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());

  call(0, {T(3), S(fix_)});
  call(1, {T(21), S(fix_)});
  EXPECT_EQ(*mxGetPr(out()), initial) << "a device opened again starts with the library's default";

  // Zero and negative values are the library's to keep.
  for (double t : {0.0, -250.7}) {
    call(0, {T(20), S(fix_), in(mexhost::double_scalar(t))});
    call(1, {T(21), S(fix_)});
    EXPECT_EQ(*mxGetPr(out()), std::trunc(t));
  }
  call(0, {T(3), S(fix_)});
}

TEST_F(Integration, SourceWordsAndNumbers) {
  struct Case {
    mxArray* given;
    double value;
    const char* name;
  };
  const Case cases[] = {
      {text("cache"), 1, "Cache"},
      {text("CACHE-device"), 2, "Cache-Device"},
      {text("Device"), 0, "Device"},
      {mexhost::double_scalar(2.9), 2, "Cache-Device"},
      {mexhost::double_scalar(-0.5), 0, "Device"},
      {mexhost::double_scalar(1), 1, "Cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    call(0, {T(22), S(tt_), in(c.given)});
    ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    call(1, {T(23), S(tt_)});
    ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
    EXPECT_EQ(std::string(mxGetFieldNameByNumber(out(), 0)) + "," + mxGetFieldNameByNumber(out(), 1), "value,name");
    EXPECT_EQ(number(out(), "value"), c.value);
    EXPECT_EQ(to_string(field(out(), "name")), c.name);
  }
  call(0, {T(22), S(tt_), S("device")});
}

// Every refusal of tags 20 and 22 comes before the lookup: the unreachable name is never contacted.
TEST_F(Integration, SettingsRefusedBeforeTheDevice) {
  const std::string nowhere = "tango://127.0.0.1:1/nothing/here/1#dbase=no";
  const std::string listed = "invalid source specified ('Device', 'Cache' or 'Cache-Device' allowed)";
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int tag;
    mxArray* given;
    std::vector<std::string> descs;
  };
  const Case cases[] = {
      {20,
       mexhost::numeric_row<int32_t>({100}),
       {"1-by-1 double array expected", "invalid argument specified (wrong type or dims)"}},
      {20, mexhost::double_scalar(std::nan("")), {"value out of range for a 32-bit integer"}},
      {20, mexhost::double_scalar(3e9), {"value out of range for a 32-bit integer"}},
      {20, mexhost::sparse(1, 1, {100}), {"1-by-1 double array expected (full, not sparse)"}},
      {22, text("cache_device"), {listed}},
      {22, text(" cache"), {listed}},
      {22, text(""), {listed}},
      {22, mexhost::double_scalar(3), {"invalid source specified"}},
      {22, mexhost::double_scalar(-1), {"invalid source specified"}},
      {22, mexhost::double_scalar(std::nan("")), {"invalid source specified"}},
      {22, mexhost::double_scalar(inf), {"invalid source specified"}},
      {22, mexhost::numeric_row<double>({1, 2}), {"1-by-1 double or 1-by-n char array expected"}},
      {22, mexhost::numeric_row<int16_t>({1}), {"1-by-1 double or 1-by-n char array expected"}},
      {22, mexhost::sparse(1, 1, {1}), {"1-by-1 double or 1-by-n char array expected"}},
      {22, mexhost::char_array(2, 1, "ab"), {"1-by-1 double or 1-by-n char array expected"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tag) + " " + mexhost::describe(c.given));
    call(1, {T(c.tag), S(nowhere), in(c.given)});
    EXPECT_TRUE(is_default_output(out()));
    std::vector<std::string> descs;
    for (const Entry& e : stack()) descs.push_back(e.desc);
    EXPECT_EQ(descs, c.descs);
    EXPECT_EQ(stack().back().origin, c.tag == 20 ? "Velmora::set_timeout" : "Velmora::set_source");
  }
  // Missing: tag 22 keeps the argument holder's entry alone.
  call(1, {T(22), S(tt_)});
  EXPECT_EQ(stack(), (std::vector<Entry>{{"internal error", "invalid argument position specified",
                                          "MexArgs::get_input_array", Tango::ERR}}));
  // A good setting for a device that cannot be opened: the lookup's entry.
  call(1, {T(22), S(nowhere), S("cache")});
  EXPECT_EQ(stack().back(),
            (Entry{"com. error", "could not obtain a valid device reference", "Velmora::set_source", Tango::ERR}));

  // With no output asked for, the getters give their result as ans.
  for (int t : {21, 23}) {
    mexhost::CallResult& r = call(0, {T(t), S(tt_)});
    EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    EXPECT_NE(r.outputs[0], nullptr) << "the result, as ans";
  }
}

TEST_F(Integration, EachCreationFailingInSettings) {
  fail_each_creation({T(21), S(tt_)}, [](int, int, const mxArray* o) { expect_out_of_memory(o); });
  // Both values of the source are checked: a source without its number or name would read as another.
  fail_each_creation({T(23), S(tt_)}, [](int k, int, const mxArray* o) {
    expect_out_of_memory(o);
    const char* creation[] = {"", "mxCreateStructArray failed", "mxCreateDoubleMatrix failed", "mxCreateString failed"};
    EXPECT_EQ(stack().back().desc, creation[k]);
  });
}

}  // namespace
