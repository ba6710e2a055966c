// The engine's conversions on our host, from values built here (no server): every type both ways,
// doubles taken where the type holds them exactly and refused where it does not, spectra from rows
// or columns, images laid out as the device lays them, read and set values apart; the identifiers
// and messages of raised failures; names in any letter case.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>

#include "call/Failure.h"
#include "conversion/Decode.h"
#include "conversion/Encode.h"
#include "platform/mex_owner.h"
#include "registry/DevRepository.h"
#include "support.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;

namespace {

class Engine : public HostTest {
 protected:
  // Arrays made for or by the conversions; destroyed at the end of the test.
  std::vector<ArrayPtr> kept_;
  mxArray* keep(mxArray* a) {
    kept_.emplace_back(a);
    return a;
  }
  template <class T>
  mxArray* row(std::vector<T> v) {
    return keep(mexhost::numeric_row(v));
  }
  mxArray* d(double v) { return keep(mexhost::double_scalar(v)); }
  mxArray* logicals(std::initializer_list<bool> v) {
    std::unique_ptr<mxLogical[]> bits(new mxLogical[v.size()]);
    std::copy(v.begin(), v.end(), bits.get());
    return keep(mexhost::numeric(mxLOGICAL_CLASS, 1, v.size(), bits.get()));
  }
};

AttrLayout layout(long type, int format, bool set = false) {
  AttrLayout l;
  l.type = type;
  l.format = format;
  l.with_set_value = set;
  return l;
}

// ---- command arguments -------------------------------------------------------------------------

TEST_F(Engine, ArgumentsFromDoublesTheTypeHolds) {
  Refusal why;
  {
    Tango::DeviceData a;
    ASSERT_TRUE(Encode::argin(Tango::DEV_LONG64, d(std::ldexp(1.0, 60)), a, why)) << why.entries().size();
    Tango::DevLong64 v = 0;
    a >> v;
    EXPECT_EQ(v, Tango::DevLong64(1) << 60);
  }
  {
    Tango::DeviceData a;
    ASSERT_TRUE(
        Encode::argin(Tango::DEV_ULONG64, keep(mexhost::numeric_row<uint64_t>({18446744073709551615ull})), a, why));
    Tango::DevULong64 v = 0;
    a >> v;
    EXPECT_EQ(v, 18446744073709551615ull) << "a uint64 carries values past 2^53 exactly";
  }
  {
    Tango::DeviceData a;
    ASSERT_TRUE(Encode::argin(Tango::DEV_BOOLEAN, d(1), a, why));
    bool v = false;
    a >> v;
    EXPECT_TRUE(v);
  }
  {
    Tango::DeviceData a;
    ASSERT_TRUE(Encode::argin(Tango::DEVVAR_SHORTARRAY,
                              keep(mexhost::numeric(mxDOUBLE_CLASS, 3, 1, std::vector<double>{1, -2, 3}.data())), a,
                              why))
        << "a column is a row";
    std::vector<short> v;
    a >> v;
    EXPECT_EQ(v, (std::vector<short>{1, -2, 3}));
  }
  {
    Tango::DeviceData a;
    ASSERT_TRUE(Encode::argin(Tango::DEVVAR_CHARARRAY, row<uint8_t>({0, 255}), a, why)) << "bytes from uint8";
    std::vector<unsigned char> v;
    a >> v;
    EXPECT_EQ(v, (std::vector<unsigned char>{0, 255}));
  }
  {
    Tango::DeviceData a;
    ASSERT_TRUE(Encode::argin(Tango::DEVVAR_BOOLEANARRAY, logicals({true, false, true}), a, why));
    std::vector<bool> v;
    a >> v;
    EXPECT_EQ(v, (std::vector<bool>{true, false, true}));
  }
  {
    Tango::DeviceData a;
    ASSERT_TRUE(Encode::argin(Tango::DEV_FLOAT, d(0.1), a, why)) << "a float type takes a double, rounded";
    float v = 0;
    a >> v;
    EXPECT_EQ(v, 0.1f);
  }
}

// What the edges of a type still hold, as PyTango sends them: a float type's infinities and NaN
// (values of its own; a device may refuse them as a write), no elements at all for an array, the
// characters of a char row as bytes.
TEST_F(Engine, ValuesAtTheEdgesOfTheirTypes) {
  const double inf = std::numeric_limits<double>::infinity();
  const auto floats = [](Tango::DeviceData& a) {
    float v = 0;
    a >> v;
    return std::vector<double>{v};
  };
  const auto doubles = [](Tango::DeviceData& a) {
    std::vector<double> v{-1};
    a >> v;
    return v;
  };
  const auto bytes = [](Tango::DeviceData& a) {
    std::vector<unsigned char> v;
    a >> v;
    return std::vector<double>(v.begin(), v.end());
  };
  struct Case {
    const char* what;
    long type;
    mxArray* value;
    std::function<std::vector<double>(Tango::DeviceData&)> sent;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"Inf to DevFloat", Tango::DEV_FLOAT, d(inf), floats, {inf}},
      {"-Inf to DevFloat", Tango::DEV_FLOAT, d(-inf), floats, {-inf}},
      {"[] to DevVarDoubleArray", Tango::DEVVAR_DOUBLEARRAY, keep(mexhost::numeric(mxDOUBLE_CLASS, 0, 0)), doubles, {}},
      {"1-by-0 to DevVarDoubleArray",
       Tango::DEVVAR_DOUBLEARRAY,
       keep(mexhost::numeric(mxDOUBLE_CLASS, 1, 0)),
       doubles,
       {}},
      {"'AB' to DevVarCharArray", Tango::DEVVAR_CHARARRAY, keep(mexhost::char_row("AB")), bytes, {65, 66}},
      {"'' to DevVarCharArray", Tango::DEVVAR_CHARARRAY, keep(mexhost::char_row("")), bytes, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tango::DeviceData a;
    Refusal why;
    ASSERT_TRUE(Encode::argin(c.type, c.value, a, why)) << (why.empty() ? "" : why.entries()[0].desc);
    EXPECT_EQ(c.sent(a), c.want);
  }
  Tango::DeviceData nan;
  Refusal why;
  ASSERT_TRUE(Encode::argin(Tango::DEV_FLOAT, d(std::nan("")), nan, why)) << "NaN to DevFloat";
  EXPECT_TRUE(std::isnan(floats(nan)[0]));

  // An attribute the same: Inf to a DevFloat scalar, [] to a spectrum.
  Tango::DeviceAttribute f;
  ASSERT_TRUE(Encode::attribute(layout(Tango::DEV_FLOAT, Tango::SCALAR), "f", d(-inf), f, why));
  std::vector<float> fv;
  f >> fv;
  EXPECT_EQ(fv, std::vector<float>{-std::numeric_limits<float>::infinity()});
  Tango::DeviceAttribute s;
  ASSERT_TRUE(Encode::attribute(layout(Tango::DEV_DOUBLE, Tango::SPECTRUM), "s",
                                keep(mexhost::numeric(mxDOUBLE_CLASS, 0, 0)), s, why));
  EXPECT_EQ(s.dim_x, 0);
}

TEST_F(Engine, ValuesTheTypeCannotHoldAreRefused) {
  struct Case {
    long type;
    mxArray* value;
    const char* reason;
    const char* desc;
  };
  const Case cases[] = {
      {Tango::DEV_SHORT, d(2.5), "invalid value", "2.5 does not fit in int16"},
      {Tango::DEV_SHORT, d(32768), "invalid value", "32768 does not fit in int16"},
      {Tango::DEV_USHORT, d(-1), "invalid value", "-1 does not fit in uint16"},
      {Tango::DEV_LONG, d(std::nan("")), "invalid value", "NaN does not fit in int32"},
      {Tango::DEV_LONG64, d(std::ldexp(1.0, 63)), "invalid value", "9.22337203685478e+18 does not fit in int64"},
      {Tango::DEV_ULONG64, d(std::ldexp(1.0, 64)), "invalid value", "1.84467440737096e+19 does not fit in uint64"},
      {Tango::DEV_FLOAT, d(1e300), "invalid value", "1e+300 does not fit in single"},
      {Tango::DEV_BOOLEAN, d(2), "invalid value", "2 is not a logical value (0 or 1)"},
      {Tango::DEVVAR_LONGARRAY, row<double>({1, 2, 3.5}), "invalid value", "3.5 does not fit in int32"},
      {Tango::DEV_DOUBLE,
       keep(mexhost::numeric(mxDOUBLE_CLASS, 1, 1, std::vector<double>{1}.data(), std::vector<double>{2}.data())),
       "invalid value", "a complex value cannot be sent as double"},
      {Tango::DEV_LONG, row<int16_t>({1}), "invalid argin specified", "1-by-1 int32 array expected"},
      {Tango::DEVVAR_DOUBLEARRAY, keep(mexhost::numeric(mxDOUBLE_CLASS, 2, 2)), "invalid argin specified",
       "1-by-n double array expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    Tango::DeviceData a;
    Refusal why;
    EXPECT_FALSE(Encode::argin(c.type, c.value, a, why));
    ASSERT_EQ(why.entries().size(), 1u);
    EXPECT_EQ(why.entries()[0].reason, c.reason);
    EXPECT_EQ(why.entries()[0].desc, c.desc);
  }
}

// ---- attribute values --------------------------------------------------------------------------

TEST_F(Engine, AttributeValuesEveryFormat) {
  Refusal why;
  // A 2-by-3 image as MATLAB holds it goes row by row: dim_x 3, dim_y 2.
  const std::vector<double> column_major{1, 4, 2, 5, 3, 6};
  {
    Tango::DeviceAttribute a;
    ASSERT_TRUE(Encode::attribute(layout(Tango::DEV_USHORT, Tango::IMAGE), "img",
                                  keep(mexhost::numeric(mxDOUBLE_CLASS, 2, 3, column_major.data())), a, why));
    EXPECT_EQ(a.dim_x, 3);
    EXPECT_EQ(a.dim_y, 2);
    std::vector<unsigned short> v;
    a >> v;
    EXPECT_EQ(v, (std::vector<unsigned short>{1, 2, 3, 4, 5, 6}));
  }
  {
    Tango::DeviceAttribute a;
    ASSERT_TRUE(Encode::attribute(layout(Tango::DEV_STRING, Tango::SPECTRUM), "s",
                                  keep(mexhost::cell_row({mexhost::char_row("a"), mexhost::char_row("")})), a, why));
    std::vector<std::string> v;
    a >> v;
    EXPECT_EQ(v, (std::vector<std::string>{"a", ""}));
  }
  {
    Tango::DeviceAttribute a;
    ASSERT_TRUE(Encode::attribute(layout(Tango::DEV_BOOLEAN, Tango::SCALAR), "b", d(0), a, why));
    bool v = true;
    a >> v;
    EXPECT_FALSE(v);
  }
  {
    std::vector<std::string> labels{"OFF", "ON"};
    AttrLayout l = layout(Tango::DEV_ENUM, Tango::SCALAR);
    l.labels = &labels;
    Tango::DeviceAttribute a;
    ASSERT_TRUE(Encode::attribute(l, "mode", keep(mexhost::char_row("ON")), a, why)) << "a label";
    short v = -1;
    a >> v;
    EXPECT_EQ(v, 1);
    Tango::DeviceAttribute b;
    EXPECT_FALSE(Encode::attribute(l, "mode", keep(mexhost::char_row("RUN")), b, why));
    EXPECT_EQ(why.entries()[0].desc, "'RUN' is not one of the attribute's labels");
  }
}

TEST_F(Engine, ReadAndSetValuesApart) {
  std::string name = "a";
  // A read-write spectrum: the read values, then the set values.
  std::vector<Tango::DevLong64> seq{1, 2, 3, 9, 8};
  Tango::DeviceAttribute spectrum(name, seq);
  spectrum.dim_x = 3;
  spectrum.w_dim_x = 2;
  Decode::Values v = Decode::values(spectrum, layout(Tango::DEV_LONG64, Tango::SPECTRUM));
  ASSERT_FALSE(v.value.failed());
  keep(v.value.value.get());
  keep(v.set.get());
  EXPECT_EQ(mxGetClassID(v.value.value.get()), mxINT64_CLASS);
  EXPECT_EQ(values<int64_t>(v.value.value.release()), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(values<int64_t>(v.set.release()), (std::vector<int64_t>{9, 8}));

  // A write-only scalar holds its set value only: it is both.
  Tango::DeviceAttribute wo(name, 2.5);
  wo.w_dim_x = 1;
  Decode::Values w = Decode::values(wo, layout(Tango::DEV_DOUBLE, Tango::SCALAR));
  ASSERT_FALSE(w.value.failed());
  EXPECT_EQ(values<double>(keep(w.value.value.release())), std::vector<double>{2.5});
  EXPECT_EQ(values<double>(keep(w.set.release())), std::vector<double>{2.5});

  // Booleans as logicals, states by name.
  std::vector<bool> bits{true, false};
  Tango::DeviceAttribute booleans(name, bits);
  Decode::Values b = Decode::values(booleans, layout(Tango::DEV_BOOLEAN, Tango::SPECTRUM));
  ASSERT_FALSE(b.value.failed());
  mxArray* logical = keep(b.value.value.release());
  EXPECT_TRUE(mxIsLogical(logical));
  EXPECT_EQ(mxGetN(logical), 2u);
  Tango::DeviceAttribute state(name, Tango::MOVING);
  Decode::Values s = Decode::values(state, layout(Tango::DEV_STATE, Tango::SCALAR));
  ASSERT_FALSE(s.value.failed());
  EXPECT_EQ(to_string(keep(s.value.value.release())), "MOVING");
}

TEST_F(Engine, ResultsOfEveryType) {
  {
    Tango::DeviceData d;
    std::vector<Tango::DevULong64> v{1, 18446744073709551615ull};
    d << v;
    Converted c = Decode::result(d);
    ASSERT_FALSE(c.failed());
    EXPECT_EQ(mxGetClassID(c.value.get()), mxUINT64_CLASS);
    EXPECT_EQ(values<uint64_t>(keep(c.value.release())), (std::vector<uint64_t>{1, 18446744073709551615ull}));
  }
  {
    Tango::DeviceData d;
    d << true;
    Converted c = Decode::result(d);
    ASSERT_FALSE(c.failed());
    EXPECT_TRUE(mxIsLogical(c.value.get())) << "a DevBoolean result is a logical";
    keep(c.value.release());
  }
}

// ---- raised failures ----------------------------------------------------------------------------

Tango::DevErrorList errors(std::vector<std::pair<const char*, const char*>> entries) {
  Tango::DevErrorList list;
  list.length(static_cast<CORBA::ULong>(entries.size()));
  for (CORBA::ULong i = 0; i < list.length(); ++i) {
    list[i].reason = CORBA::string_dup(entries[i].first);
    list[i].desc = CORBA::string_dup(entries[i].second);
    list[i].origin = CORBA::string_dup("here");
    list[i].severity = Tango::ERR;
  }
  return list;
}

TEST(Failures, IdentifiersAndMessages) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> entries;
    const char* id;
    const char* message;
  };
  const Case cases[] = {
      {{{"API_AttrNotFound", "nope is not a valid attribute"}, {"read_attribute failed", "..."}},
       "velmora:API_AttrNotFound",
       "nope is not a valid attribute"},
      {{{"API_CorbaException", "TRANSIENT CORBA system exception: TRANSIENT_ConnectFailed"},
        {"API_CantConnectToDatabase", "Failed to connect to database on host vm with port 10000"}},
       "velmora:TRANSIENT_ConnectFailed",
       "Failed to connect to database on host vm with port 10000 (TRANSIENT CORBA system exception: "
       "TRANSIENT_ConnectFailed)"},
      {{{"exception test", "here is the exception you requested"}},
       "velmora:exception_test",
       "here is the exception you requested"},
      {{{"invalid argin specified", "1-by-1 int32 array expected"}},
       "velmora:invalid_argument",
       "1-by-1 int32 array expected"},
      {{{"invalid argument specified", "input argument #2 must be a string"}},
       "velmora:invalid_argument",
       "input argument #2 must be a string"},
      {{{"invalid value", "2.5 does not fit in int16"}}, "velmora:invalid_value", "2.5 does not fit in int16"},
      {{{"1 leading digit", "x"}}, "velmora:E1_leading_digit", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Tango::DevErrorList list = errors(c.entries);
    EXPECT_EQ(Failure::identifier(list), c.id);
    EXPECT_EQ(Failure::message(list), c.message);
  }
}

// The engine's entry starts the registry with names in any letter case.
class Names : public HostTest {};

TEST_F(Names, AnyLetterCase) {
  DeviceDesc desc("test/engine/1");
  auto* attrs = new std::vector<Tango::AttributeInfoEx>(1);
  (*attrs)[0].name = "double_scalar";
  desc.attr_list(attrs);
  EXPECT_EQ(desc.attr_exists("Double_Scalar"), 0);
  EXPECT_EQ(desc.attr_exists("DOUBLE_SCALAR"), 0);
  EXPECT_EQ(desc.attr_exists("double_scalar_x"), -1);
}

}  // namespace
