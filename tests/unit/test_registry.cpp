// The registry on our host: what a name sent where the database reads it may hold (a table, no
// server needed); and against the local control system, one descriptor per exact name, the full
// stack of a device that fails to open, a name no Tango name could be refused before the library
// is asked (the database server lives on), the lists cached at opening.
#include <gmock/gmock.h>

#include "integration.h"
#include "registry/DevRepository.h"
#include "registry/TangoName.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;

namespace {

TEST_F(Integration, RepositoryKeepsOneDescriptorPerExactName) {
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
  ASSERT_GE(s.size(), 3u) << ::testing::PrintToString(s);
  EXPECT_EQ(s[s.size() - 2], (Entry{"command_list_query failed",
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
  EXPECT_EQ(s.front().reason, "VELMORA_Broken");
  EXPECT_EQ(s[s.size() - 2], (Entry{"attribute_list_query failed",
                                    "failed to get device attributes list (Tango::DevFailed exception caught)",
                                    "DevRepository::device_desc", Tango::ERR}));
  EXPECT_EQ(s.back(), (Entry{"failed to open device " + broken_, "could not obtain a valid device reference",
                             "Velmora::open_device", Tango::ERR}));
  // Not kept: the next lookup asks the device again and is refused again.
  MexUtils::instance()->reset_error();
  EXPECT_EQ(DevRepository::instance()->device_desc(broken_), nullptr);
  EXPECT_EQ(reasons().front(), "VELMORA_Broken");
  EXPECT_EQ(reasons().back(), "attribute_list_query failed");

  call(1, {T(25), S(broken_)});
  EXPECT_TRUE(is_default_output(out()));
  EXPECT_EQ(stack().back(),
            (Entry{"failed to get attribute list on " + broken_, "could not obtain a valid device reference",
                   "Velmora::get_attribute_list", Tango::ERR}));
}

TEST(TangoName, NamesHoldingWhatNoTangoNameHoldsAreRefusedByCharacterAndPlace) {
  struct Case {
    std::string name;
    std::string holds;  // after "holds "; "" when the name passes
  };
  const std::string e_acute = "\xC3\xA9";
  const std::vector<Case> cases = {
      // What Tango names hold, full names and patterns included, passes.
      {"sys/tg_test/1", ""},
      {"tango://127.0.0.1:10000/sys/tg_test/1#dbase=no", ""},
      {"sys/*", ""},
      {"sys/tg%/1_?", ""},
      {"d-ct.1 ~ (x) <y> [z] @a, b+c=d! $e ^f `g` {h} &i", ""},
      {"caf" + e_acute, ""},
      {"", ""},
      // What none holds: each named, by character from 1.
      {"a'b", "a quote (character 2)"},
      {"\"", "a double quote (character 1)"},
      {"a\\", "a backslash (character 2)"},
      {"a;", "a semicolon (character 2)"},
      {"x' OR '1'='1", "a quote (character 2)"},
      {"a\tb", "a tab (U+0009, character 2)"},
      {"a\nb", "a newline (U+000A, character 2)"},
      {"a\rb", "a carriage return (U+000D, character 2)"},
      {std::string("a\0b", 3), "a NUL character (U+0000, character 2)"},
      {"a\x1B", "a control character (U+001B, character 2)"},
      {"a\x1F", "a control character (U+001F, character 2)"},
      {"ab\x7F", "a delete character (U+007F, character 3)"},
      {"a;'", "a semicolon (character 2)"},  // the first one
      // Characters are counted as the name's UTF-8 has them, one a byte where it is not UTF-8 (a
      // MATLAB text through the tag protocol: U+00b as byte b).
      {e_acute + "t" + e_acute + "'", "a quote (character 4)"},
      {"caf\xE9;", "a semicolon (character 5)"},
      {"\xE2\x98\x83\x22", "a double quote (character 2)"},
  };
  for (const Case& c : cases) {
    const std::string want =
        c.holds.empty() ? "" : "the device name " + c.name + " holds " + c.holds + ", which a Tango name cannot hold";
    EXPECT_EQ(TangoName::refusal(c.name, "device name"), want) << c.name;
    const Refusal why = TangoName::check(c.name, "device name", "here");
    EXPECT_EQ(why.empty(), c.holds.empty()) << c.name;
    if (why) {
      EXPECT_EQ(why.entries()[0].reason, "invalid argument specified")
          << "the tag protocol's reason for an argument it refuses";
      EXPECT_EQ(why.entries()[0].origin, "here");
    }
  }
  EXPECT_EQ(TangoName::refusal("a'", "pattern"),
            "the pattern a' holds a quote (character 2), which a Tango name cannot hold");
  EXPECT_NO_THROW(TangoName::require("sys/*", "pattern", "here"));
  try {
    TangoName::require("sys/*';", "pattern", "here");
    ADD_FAILURE() << "not thrown";
  } catch (const Tango::DevFailed& e) {
    EXPECT_STREQ(e.errors[0].reason.in(), "invalid argument specified");
    EXPECT_STREQ(e.errors[0].desc.in(),
                 "the pattern sys/*'; holds a quote (character 6), which a Tango name cannot hold");
  }
}

// Every tag that names a device opens it through the registry, which refuses such a name before the
// library asks the database for it; the property tags check each property name as they read it.
// Nothing is kept, and with the database there, it answers after every one of them.
TEST_F(Integration, NamesNoTangoNameHoldsAreRefusedBeforeTheLibraryIsAsked) {
  const std::string db = tt_db();
  const std::string device = db.empty() ? tt_ : db;
  const std::vector<std::string> hostile = {"a';", "x' OR '1'='1", "a\";", "a\\b", "a;b", "a\tb", "a\nb", "a\x7F"};
  for (const std::string& n : hostile) {
    SCOPED_TRACE(n);
    const std::string refused = TangoName::refusal(n, "device name");
    ASSERT_FALSE(refused.empty());
    // One device, also within a full name (which never reaches a database, and is refused all the same).
    for (const std::string& name : {n, "tango://127.0.0.1:1/" + n + "#dbase=no"}) {
      call(1, {T(2), S(name)});
      EXPECT_TRUE(is_default_output(out()));
      EXPECT_EQ(stack(),
                (std::vector<Entry>{{"invalid argument specified", TangoName::refusal(name, "device name"),
                                     "DevRepository::device_desc", Tango::ERR},
                                    {"failed to open device " + name, "could not obtain a valid device reference",
                                     "Velmora::open_device", Tango::ERR}}));
    }
    call(1, {T(5), S(n), S("double_scalar")});
    EXPECT_EQ(stack().front().desc, refused);
    EXPECT_EQ(stack().back().reason, "failed to read attribute double_scalar on " + n);
    MexUtils::instance()->reset_error();
    EXPECT_EQ(DevRepository::instance()->device_desc(n), nullptr) << "not kept: refused again";
    EXPECT_EQ(stack().front().desc, refused);

    // Property names, through a device that opens: one entry, of the handler.
    const std::string as_property = TangoName::refusal(n, "property name");
    const std::vector<std::pair<std::vector<const mxArray*>, const char*>> property_calls = {
        {{T(40), S(device), S(n)}, "Velmora::get_property"},
        {{T(37), S(device), names({"velmora_never", n})}, "Velmora::get_properties"},
        {{T(41), S(device), S(n), names({"v"})}, "Velmora::put_property"},
        {{T(42), S(device), S(n)}, "Velmora::del_property"},
        {{T(39), S(device), names({n})}, "Velmora::del_properties"},
    };
    for (const auto& c : property_calls) {
      call(1, c.first);
      EXPECT_TRUE(is_default_output(out()));
      EXPECT_EQ(stack(), (std::vector<Entry>{{"invalid argument specified", as_property, c.second, Tango::ERR}}));
    }
  }
  if (!db.empty()) {
    Tango::Database database;
    EXPECT_NO_THROW(database.get_info()) << "the database server answers";
    call(1, {T(40), S(db), S("velmora_never")});
    EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  }
}

TEST_F(Integration, CachedListsOfTangoTest) {
  DeviceDesc* d = DevRepository::instance()->device_desc(tt_);
  ASSERT_NE(d, nullptr);
  // Write types as TangoTest declares them (checked with PyTango): *_ro READ, *_rww READ_WITH_WRITE,
  // *_w and ampli WRITE, the plain ones READ_WRITE.
  struct Case {
    const char* name;
    bool readable, writable;
  };
  const Case cases[] = {
      {"short_scalar", true, true},      {"short_scalar_ro", true, false},
      {"short_scalar_rww", true, false}, {"short_scalar_w", false, true},
      {"double_scalar_w", false, true},  {"ampli", false, true},
      {"long_image_ro", true, false},    {"double_spectrum", true, true},
      {"Short_scalar", false, false},    {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int i = d->attr_exists(c.name);
    if (c.readable || c.writable) {
      ASSERT_GE(i, 0);
      EXPECT_EQ(d->attr_list()[i].name, c.name);
    } else {
      EXPECT_EQ(i, -1);
    }
    EXPECT_EQ(d->is_attr_readable(c.name), c.readable);
    EXPECT_EQ(d->is_attr_writable(c.name), c.writable);
    EXPECT_EQ(d->is_attr_readable(i), c.readable);
    EXPECT_EQ(d->is_attr_writable(i), c.writable);
  }
  const int image = d->attr_exists("long_image_ro");
  EXPECT_EQ(d->attr_list()[image].data_format, Tango::IMAGE);
  EXPECT_EQ(d->attr_list()[image].data_type, Tango::DEV_LONG);

  struct Cmd {
    const char* name;
    int in, out;
  };
  const Cmd cmds[] = {{"DevVoid", 0, 0},
                      {"DevVarLongArray", 11, 11},
                      {"DevVarLongStringArray", 17, 17},
                      {"State", 0, 19},
                      {"DevLong64", 23, 23}};
  for (const Cmd& c : cmds) {
    SCOPED_TRACE(c.name);
    const int i = d->cmd_exists(c.name);
    ASSERT_GE(i, 0);
    EXPECT_EQ(d->cmd_list()[i].in_type, c.in);
    EXPECT_EQ(d->cmd_list()[i].out_type, c.out);
  }
  EXPECT_EQ(d->cmd_exists("devvoid"), -1);
  EXPECT_EQ(d->cmd_exists(std::string("DevVoid ")), -1);
}

}  // namespace
