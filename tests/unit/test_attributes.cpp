// Attribute reading and writing on our host against the local control system, with the out-of-memory
// and host failures of the read paths.
#include <gmock/gmock.h>

#include <cmath>
#include <ctime>

#include "integration.h"
#include "registry/DevRepository.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;

namespace {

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
  struct Case {
    const char* attr;
    double quality;
    const char* text;
    const std::vector<double>* value;
  };
  const std::vector<double> alarm{1.5}, valid{3.5};
  const Case cases[] = {{"valid_scalar", 0, "VALID", &valid},
                        {"alarm_scalar", -2, "ALARM", &alarm},
                        {"invalid_scalar", -1, "INVALID", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    call(1, {T(5), S(fix_), S(c.attr)});
    const mxArray* s = out();
    ASSERT_TRUE(mxIsStruct(s)) << ::testing::PrintToString(stack());
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(number(s, "quality"), c.quality);
    EXPECT_EQ(to_string(field(s, "quality_str")), c.text);
    if (c.value != nullptr)
      EXPECT_EQ(values<double>(field(s, "value")), *c.value);
    else
      EXPECT_EQ(field(s, "value"), nullptr) << "no value sent: the field stays empty";
  }
}

TEST_F(Integration, ImagesKeepTheirOrientation) {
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
    std::vector<int> got;
    if (mxIsInt16(v))
      for (int16_t x : values<int16_t>(v)) got.push_back(x);
    else if (mxIsInt32(v))
      for (int32_t x : values<int32_t>(v)) got.push_back(x);
    else
      for (double x : values<double>(v)) got.push_back(static_cast<int>(x));
    EXPECT_EQ(got, expected);
  }
  EXPECT_TRUE(mxIsInt16(field(calls_[0].outputs[0], "value")));
  EXPECT_TRUE(mxIsInt32(field(calls_[1].outputs[0], "value")));
  EXPECT_TRUE(mxIsDouble(field(calls_[2].outputs[0], "value")));

  call(1, {T(5), S(fix_), S("big_double_image")});
  ASSERT_TRUE(mxIsStruct(out())) << ::testing::PrintToString(stack());
  const mxArray* big = field(out(), "value");
  ASSERT_EQ(mxGetM(big), 251u);
  ASSERT_EQ(mxGetN(big), 251u);
  const double* px = mxGetPr(big);
  for (size_t i : {0u, 1u, 137u, 250u})
    for (size_t j : {0u, 2u, 250u}) EXPECT_EQ(px[i + j * 251], static_cast<double>(i * 251 + j)) << i << "," << j;
}

TEST_F(Integration, ReadAttributesKeepsTheOrderAsked) {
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
  struct Case {
    const char* attr;
    mxArray* value;
    double expected;
  };
  const Case cases[] = {{"short_scalar", in(mexhost::numeric_row<int16_t>({-1234})), -1234},
                        {"long_scalar", in(mexhost::numeric_row<int32_t>({987654})), 987654},
                        {"double_scalar", in(mexhost::double_scalar(2.625)), 2.625}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    call(0, {T(7), S(tt_), S(c.attr), c.value});
    EXPECT_EQ(out(), nullptr);
    ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    call(1, {T(5), S(tt_), S(c.attr)});
    const mxArray* v = field(out(), "value");
    ASSERT_EQ(mxGetN(v), 2u);
    ASSERT_EQ(mxGetClassID(v), mxGetClassID(c.value));
    const double set_point = mxIsInt16(v)   ? values<int16_t>(v)[1]
                             : mxIsInt32(v) ? values<int32_t>(v)[1]
                                            : values<double>(v)[1];
    EXPECT_EQ(set_point, c.expected);
  }
}

TEST_F(Integration, EachCreationFailingInReads) {
  const auto oom = [](int, int, const mxArray* o) { expect_out_of_memory(o); };
  {
    SCOPED_TRACE("read_attribute scalar");
    fail_each_creation({T(5), S(fix_), S("valid_scalar")}, oom);
  }
  {
    SCOPED_TRACE("read_attribute image");
    fail_each_creation({T(5), S(fix_), S("long_image_ro")}, oom);
  }
  {
    SCOPED_TRACE("read_attributes");
    fail_each_creation({T(6), S(fix_), names({"valid_scalar", "long_spectrum_ro"})}, oom);
  }
  {
    SCOPED_TRACE("get_attribute_list");
    fail_each_creation({T(25), S(fix_)}, oom);
  }
}

TEST_F(Integration, HostFailuresInReads) {
  // Images are transposed in the gateway: nothing is asked of the host's own functions, which a
  // user's transpose.m could stand in for.
  mexhost::fail_call_matlab(true);
  call(1, {T(5), S(fix_), S("double_image_ro")});
  mexhost::fail_call_matlab(false);
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(mexhost::values<double>(field(out(), "value")), (std::vector<double>{1, 4, 2, 5, 3, 6}));

  // A name with a character no byte stands for is refused before anything is sent.
  call(1,
       {T(6), S(fix_),
        in(mexhost::cell_row({mexhost::char_row("valid_scalar"), mexhost::char_row(std::u16string(u"alarm\u0100"))}))});
  EXPECT_TRUE(is_default_output(out()));
  EXPECT_EQ(stack(), (std::vector<Entry>{{"invalid argin specified",
                                          "text holds a character past U+00FF, which a Tango string cannot carry",
                                          "Velmora::read_attributes", Tango::ERR}}));
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u);
}

}  // namespace
