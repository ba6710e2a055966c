// Attribute configuration: the struct of tag 15 from records built here (no server needed) and from
// the fixture, and tag 16's checks and round trip. Configurations are only sent to the servers started
// with the database: a server without one dies on set_attribute_config.
#include <gmock/gmock.h>

#include "conversion/ToMatlab.h"
#include "integration.h"

using namespace unit;
using mexhost::to_string;

namespace {

const std::vector<std::string> kConfigFields{
    "name",       "writable",      "writable_str",  "data_format",  "data_format_str",
    "data_type",  "data_type_str", "max_m",         "max_n",        "description",
    "label",      "unit",          "standard_unit", "display_unit", "format",
    "min_value",  "max_value",     "min_alarm",     "max_alarm",    "writable_attr_name",
    "extensions", "disp_level"};

Tango::AttributeInfo config(const char* name, Tango::AttrWriteType w, Tango::AttrDataFormat f, int type, int max_x,
                            int max_y, std::vector<std::string> extensions = {}) {
  Tango::AttributeInfo c;
  c.name = name;
  c.writable = w;
  c.data_format = f;
  c.data_type = type;
  c.max_dim_x = max_x;
  c.max_dim_y = max_y;
  c.description = "what it is";
  c.unit = "";
  c.extensions = std::move(extensions);
  c.disp_level = Tango::EXPERT;
  return c;
}

double num(const mxArray* s, size_t i, const char* f) { return *mxGetPr(mxGetField(s, i, f)); }
std::string str(const mxArray* s, size_t i, const char* f) { return to_string(mxGetField(s, i, f)); }

TEST_F(HostTest, ConfigurationStructFromRecords) {
  const std::vector<Tango::AttributeInfo> configs{
      config("spectrum", Tango::READ_WRITE, Tango::SPECTRUM, Tango::DEV_DOUBLE, 4096, 0, {"a=1", "b=2"}),
      config("image", Tango::READ, Tango::IMAGE, Tango::DEV_SHORT, 640, 480),
      config("scalar", Tango::READ_WITH_WRITE, Tango::SCALAR, Tango::DEV_STRING, 1, 0, {"only"}),
      config("float", Tango::WRITE, Tango::SCALAR, Tango::DEV_FLOAT, 1, 0),
  };
  Made made = ToMatlab::from(configs);
  ASSERT_TRUE(made.array);
  const mxArray* s = made.array.get();
  ASSERT_EQ(mxGetM(s), 1u);
  ASSERT_EQ(mxGetN(s), 4u);
  EXPECT_EQ(field_names(s), kConfigFields);

  struct Row {
    const char* writable;
    double fmt;
    const char* format;
    const char* type;
    double m, n;
  };
  const Row rows[] = {{"RW", 1, "Spectrum", "1-by-n double", 1, 4096},
                      // x first for an image: the reverse of a value's rows by columns
                      {"RO", 2, "Image", "m-by-n int16", 640, 480},
                      {"RWW", 0, "Scalar", "1-by-n char", 1, 1},
                      // Codes past the tables cannot arrive: the ORB refuses an enumeration value it
                      // does not know.
                      {"WO", 0, "Scalar", "not supported", 1, 1}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(str(s, i, "writable_str"), rows[i].writable);
    EXPECT_EQ(num(s, i, "data_format"), rows[i].fmt);
    EXPECT_EQ(str(s, i, "data_format_str"), rows[i].format);
    EXPECT_EQ(str(s, i, "data_type_str"), rows[i].type);
    EXPECT_EQ(num(s, i, "max_m"), rows[i].m);
    EXPECT_EQ(num(s, i, "max_n"), rows[i].n);
    EXPECT_EQ(num(s, i, "disp_level"), 1);
    EXPECT_EQ(str(s, i, "description"), "what it is");
    // An empty text is a 1-by-0 row, so that tag 16 takes the struct back as it is.
    const mxArray* unit = mxGetField(s, i, "unit");
    EXPECT_EQ(mxGetM(unit), 1u);
    EXPECT_EQ(mxGetN(unit), 0u);
  }
  EXPECT_EQ(num(s, 3, "writable"), Tango::WRITE);
  EXPECT_EQ(num(s, 2, "data_type"), Tango::DEV_STRING);
  // Each element its own extensions; none leaves the field empty.
  const mxArray* ext = mxGetField(s, 0, "extensions");
  ASSERT_TRUE(ext != nullptr && mxIsCell(ext));
  ASSERT_EQ(mxGetN(ext), 2u);
  EXPECT_EQ(to_string(mxGetCell(ext, 0)), "a=1");
  EXPECT_EQ(to_string(mxGetCell(ext, 1)), "b=2");
  EXPECT_EQ(mxGetField(s, 1, "extensions"), nullptr);
  EXPECT_EQ(to_string(mxGetCell(mxGetField(s, 2, "extensions"), 0)), "only");

  // The struct array and every extension cell array, down to each text, are checked; a lost field
  // value leaves it empty.
  mexhost::count_creations();
  Made again = ToMatlab::from(configs);
  const int n = mexhost::creations_since_reset();
  again.array.reset();
  const size_t live = mexhost::live_arrays();
  for (int k = 1; k <= n; ++k) {
    SCOPED_TRACE(k);
    mexhost::fail_creation_at(k);
    Made m = ToMatlab::from(configs);
    mexhost::reset_faults();
    if (!m.array) {
      const std::string made = m.creation;
      EXPECT_TRUE(made == "mxCreateStructArray" || made == "mxCreateCellArray" || made == "mxCreateString") << made;
    }
    m.array.reset();
    EXPECT_EQ(mexhost::live_arrays(), live);
  }
}

TEST_F(Integration, ConfigurationOfTheFixture) {
  call(1, {T(15), S(fix_), names({"long_image_ro", "valid_scalar", "long_spectrum_ro", "string_image_ro"})});
  const mxArray* s = out();
  ASSERT_TRUE(s != nullptr && mxIsStruct(s)) << ::testing::PrintToString(stack());
  ASSERT_EQ(mxGetN(s), 4u);
  EXPECT_EQ(str(s, 0, "name"), "long_image_ro");
  EXPECT_EQ(num(s, 0, "max_m"), 3) << "maximum x first";
  EXPECT_EQ(num(s, 0, "max_n"), 2);
  EXPECT_EQ(str(s, 0, "data_type_str"), "m-by-n int32");
  EXPECT_EQ(num(s, 1, "max_m"), 1);
  EXPECT_EQ(num(s, 1, "max_n"), 1);
  EXPECT_EQ(str(s, 1, "writable_str"), "RO");
  EXPECT_EQ(num(s, 2, "max_n"), 5);
  EXPECT_EQ(str(s, 3, "data_type_str"), "m-by-n cell{1-by-n char}");

  // The device refuses a name it does not know; the handler adds its entry.
  call(1, {T(15), S(fix_), names({"valid_scalar", "no_such"})});
  EXPECT_TRUE(is_default_output(out()));
  EXPECT_EQ(stack().back(), (Entry{"get_attr_config failed", "failed to execute get_attr_config on device " + fix_,
                                   "Velmora::get_attr_config", Tango::ERR}));
  // An empty name list is the library's to refuse.
  call(1, {T(15), S(fix_), names({})});
  EXPECT_EQ(stack().back().reason, "get_attr_config failed");

  fail_each_creation({T(15), S(fix_), names({"valid_scalar", "long_image_ro"})}, [](int k, int, const mxArray* o) {
    if (k == 1) return expect_out_of_memory(o);
    EXPECT_TRUE(o != nullptr && mxIsStruct(o));
  });
}

// A field of element i of an output, replaced by `value` (the old one is destroyed).
void replace(mxArray* s, size_t i, const char* field, mxArray* value) {
  mxArray* old = mxGetField(s, i, field);
  mxSetField(s, i, field, value);
  if (old != nullptr) mxDestroyArray(old);
}

TEST_F(Integration, ConfigurationInputsRefusedBeforeAnythingIsSent) {
  const std::string dev = tt_db();
  if (dev.empty()) GTEST_SKIP() << "no database: VELMORA_TT_DB and TANGO_HOST unset";
  const std::string bad = "invalid argin specified";
  struct Case {
    std::function<void(mxArray*)> spoil;
    std::string reason, desc;
  };
  const Case cases[] = {
      {[](mxArray* s) { replace(s, 1, "label", mexhost::char_array(0, 0, "")); }, bad,
       "1-by-n char array expected for field 'label'"},
      {[](mxArray* s) { replace(s, 1, "unit", mexhost::double_scalar(1)); }, bad,
       "1-by-n char array expected for field 'unit'"},
      {[](mxArray* s) { replace(s, 1, "format", mexhost::char_array(2, 1, "ab")); }, bad,
       "1-by-n char array expected for field 'format'"},
      {[](mxArray* s) { replace(s, 1, "extensions", mexhost::double_scalar(7)); }, bad,
       "1-by-n cell array expected for field 'extensions'"},
      {[](mxArray* s) { replace(s, 1, "extensions", mexhost::cell_row({mexhost::double_scalar(7)})); },
       "internal error", "unexpected cell content (string expected)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc);
    // Element 0 is changed, element 1 spoiled: the change must not reach the device.
    call(1, {T(15), S(dev), names({"double_scalar", "short_scalar"})});
    mxArray* configs = out();
    ASSERT_TRUE(configs != nullptr && mxIsStruct(configs)) << ::testing::PrintToString(stack());
    const std::string before = str(configs, 0, "description");
    replace(configs, 0, "description", text("never sent"));
    c.spoil(configs);
    call(1, {T(16), S(dev), configs});
    EXPECT_TRUE(is_default_output(out()));
    EXPECT_EQ(stack(), (std::vector<Entry>{{c.reason, c.desc, "Velmora::set_attr_config", Tango::ERR}}));
    call(1, {T(15), S(dev), names({"double_scalar"})});
    EXPECT_EQ(str(out(), 0, "description"), before);
  }
  // Missing fields, from a struct that has only some.
  call(1, {T(16), S(dev), in(mexhost::struct_1x1({{"name", text("double_scalar")}, {"description", text("x")}}))});
  EXPECT_EQ(stack(), (std::vector<Entry>{{bad, "struct should contain a field named 'label'",
                                          "Velmora::set_attr_config", Tango::ERR}}));
  call(1, {T(16), S(dev), in(mexhost::struct_1x1({}))});
  EXPECT_EQ(stack().back().desc, "struct should contain a field named 'name'");
  // Not a struct row.
  call(1, {T(16), S(dev), names({"double_scalar"})});
  EXPECT_EQ(
      stack(),
      (std::vector<Entry>{
          {"invalid argument specified", "1-by-n struct array expected", "MexArgs::get_input_array", Tango::ERR},
          {bad, "invalid attribute list specified (wrong type or dims)", "Velmora::set_attr_config", Tango::ERR}}));
  call(1, {T(15), S(dev), S("double_scalar")});
  EXPECT_EQ(stack().back(), (Entry{bad, "invalid attribute list specified (wrong type or dims)",
                                   "Velmora::get_attr_config", Tango::ERR}));
}

TEST_F(Integration, ConfigurationRoundTrip) {
  const std::string dev = tt_db();
  if (dev.empty()) GTEST_SKIP() << "no database: VELMORA_TT_DB and TANGO_HOST unset";
  // What tag 15 gives is taken back unchanged, empty texts included.
  call(1, {T(15), S(dev), names({"double_scalar", "long_spectrum"})});
  mxArray* original = out();
  ASSERT_TRUE(original != nullptr && mxIsStruct(original)) << ::testing::PrintToString(stack());
  call(0, {T(16), S(dev), original});
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());

  call(1, {T(15), S(dev), names({"double_scalar", "long_spectrum"})});
  mxArray* changed = out();
  replace(changed, 0, "unit", text("mm"));
  replace(changed, 1, "description", text("changed on our host"));
  call(0, {T(16), S(dev), changed});
  EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  EXPECT_EQ(out(), nullptr) << "nothing stored on success";
  call(1, {T(15), S(dev), names({"double_scalar", "long_spectrum"})});
  EXPECT_EQ(str(out(), 0, "unit"), "mm");
  EXPECT_EQ(str(out(), 1, "description"), "changed on our host");

  call(0, {T(16), S(dev), original});
  EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  call(1, {T(15), S(dev), names({"double_scalar"})});
  EXPECT_EQ(mxGetN(mxGetField(out(), 0, "unit")), mxGetN(mxGetField(original, 0, "unit")));
}

// A configuration the device refuses leaves the device's configuration as it was, as seen through
// tag 15 and through a client of our own; a valid one sent afterwards, by that client and by tag 16,
// is taken. long_scalar is changed by no other test; whatever happens, the client puts back what it
// read first.
TEST_F(Integration, RefusedConfigurationLeavesTheDeviceAsItWas) {
  const std::string dev = tt_db();
  if (dev.empty()) GTEST_SKIP() << "no database: VELMORA_TT_DB and TANGO_HOST unset";
  std::string peer_name = dev;
  Tango::DeviceProxy peer(peer_name);
  std::vector<std::string> attr{"long_scalar"};
  const auto peer_config = [&] {
    return std::unique_ptr<Tango::AttributeInfoListEx>(peer.get_attribute_config_ex(attr));
  };
  const std::unique_ptr<Tango::AttributeInfoListEx> first = peer_config();
  struct Restore {
    Tango::DeviceProxy& peer;
    Tango::AttributeInfoListEx& config;
    ~Restore() {
      try {
        peer.set_attribute_config(config);
      } catch (const Tango::DevFailed& e) {
        ADD_FAILURE() << "long_scalar not restored: " << e.errors[0].desc.in();
      }
    }
  } restore{peer, *first};
  const Tango::AttributeInfoEx& was = (*first)[0];

  call(1, {T(15), S(dev), names(attr)});
  mxArray* original = out();
  ASSERT_TRUE(original != nullptr && mxIsStruct(original)) << ::testing::PrintToString(stack());
  ASSERT_EQ(str(original, 0, "min_value"), was.min_value);

  const char* const fields[] = {"description", "min_value", "max_alarm"};
  struct Case {
    const char* field;
    const char* value;
  };
  for (const Case& c : {Case{"min_value", "twelve"}, Case{"max_alarm", "abc"}}) {
    SCOPED_TRACE(c.field);
    call(1, {T(15), S(dev), names(attr)});
    mxArray* refused = out();
    replace(refused, 0, "description", text("refused on our host"));
    replace(refused, 0, c.field, text(c.value));
    call(1, {T(16), S(dev), refused});
    EXPECT_TRUE(is_default_output(out()));
    EXPECT_THAT(reasons(), ::testing::Contains("API_AttrOptProp")) << ::testing::PrintToString(stack());
    EXPECT_EQ(stack().back(), (Entry{"set_attr_config failed", "failed to execute set_attr_config on device " + dev,
                                     "Velmora::set_attr_config", Tango::ERR}));

    call(1, {T(15), S(dev), names(attr)});
    for (const char* f : fields) EXPECT_EQ(str(out(), 0, f), str(original, 0, f)) << f << " through tag 15";
    const std::unique_ptr<Tango::AttributeInfoListEx> now = peer_config();
    EXPECT_EQ((*now)[0].description, was.description);
    EXPECT_EQ((*now)[0].min_value, was.min_value);
    EXPECT_EQ((*now)[0].alarms.max_alarm, was.alarms.max_alarm);

    // The device takes a valid configuration afterwards, from the client and from tag 16.
    (*now)[0].description = "valid, from the client";
    EXPECT_NO_THROW(peer.set_attribute_config(*now));
    EXPECT_EQ(peer_config()->at(0).description, "valid, from the client");
    replace(refused, 0, c.field, text(c.field[1] == 'i' ? "-12" : "1200"));
    replace(refused, 0, "description", text("valid, from our host"));
    call(0, {T(16), S(dev), refused});
    EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
    call(1, {T(15), S(dev), names(attr)});
    EXPECT_EQ(str(out(), 0, "description"), "valid, from our host");
    EXPECT_EQ(str(out(), 0, c.field), c.field[1] == 'i' ? "-12" : "1200");
    call(0, {T(16), S(dev), original});
    EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  }
}

}  // namespace
