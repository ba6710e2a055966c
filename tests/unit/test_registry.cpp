// The registry on our host against the local control system: one descriptor per exact name, the full
// stack of a device that fails to open, the lists cached at opening.
#include <gmock/gmock.h>


#include "integration.h"
#include "registry/DevRepository.h"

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
  EXPECT_EQ(s.front().reason, "VELMORA_Broken");
  EXPECT_EQ(s[s.size() - 2],
            (Entry{"attribute_list_query failed",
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
  EXPECT_EQ(d->cmd_exists("devvoid"), -1);
  EXPECT_EQ(d->cmd_exists(std::string("DevVoid ")), -1);
}

}  // namespace
