// The database's view in the engine, on our host: what the database can store, checked before a
// write (a table of texts, none sent); patterns matched as the database matches them; and, against
// the local control system's database, the lists and properties as MATLAB values, every creation
// that fails leaving nothing behind, a refused write sending nothing, patterns of devices expanded
// for reads of many devices, and what the server's property writes reach by their names as
// patterns told as the database's own LIKE tells it.
#include <gmock/gmock.h>

#include "integration.h"
#include "registry/DatabaseClient.h"
#include "registry/DatabaseLimits.h"
#include "registry/PropertyTable.h"

using namespace unit;

namespace {

// ---- what the database can store --------------------------------------------------------------------

TEST(DatabaseLimits, TextsTheDatabaseStoresAndWhyNotTheOthers) {
  struct Case {
    std::string text;
    size_t max;
    std::string why;
  };
  const std::string e_acute = "\xC3\xA9";
  std::string many;
  for (int i = 0; i < 65535; ++i) many += e_acute;
  const std::vector<Case> cases = {
      {"plain ascii, tabs\t and\nlines, \x01 and \x7F", 65535, ""},
      {"", 65535, ""},
      {"caf" + e_acute, 65535, ""},
      {"\xE2\x82\xAC \xC5\x93 \xE2\x84\xA2 \xC5\xB8", 65535, ""},  // Windows-1252's euro, oe, trade mark, Y diaeresis
      {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", 65535, ""},     // its five unassigned bytes, as C1 codes
      {"\xC2\xA0\xC3\xBF", 65535, ""},                             // U+00A0 and U+00FF
      {"a\xC2\x80", 65535, "character 2, U+0080, is not one the database's latin1 columns hold"},
      {"a\xE2\x98\x83", 65535, "character 2, U+2603, is not one the database's latin1 columns hold"},
      {"\xC4\x80", 65535, "character 1, U+0100, is not one the database's latin1 columns hold"},
      {"a\xF0\x9F\x98\x80", 65535, "character 2, U+1F600, is not one the database's latin1 columns hold"},
      {"caf\xE9", 65535, "byte 0xE9 at 4 is not UTF-8, which the database takes"},  // a byte a character
      {"a\x80", 65535, "byte 0x80 at 2 is not UTF-8, which the database takes"},
      {"a\xC0\x80", 65535, "byte 0xC0 at 2 is not UTF-8, which the database takes"},          // overlong
      {"a\xE0\x80\x80", 65535, "byte 0xE0 at 2 is not UTF-8, which the database takes"},      // overlong
      {"a\xED\xA0\x80", 65535, "byte 0xED at 2 is not UTF-8, which the database takes"},      // a surrogate
      {"a\xF4\x90\x80\x80", 65535, "byte 0xF4 at 2 is not UTF-8, which the database takes"},  // past U+10FFFF
      {"ab\xC3", 65535, "byte 0xC3 at 3 is not UTF-8, which the database takes"},             // cut short
      {"a\xC3(", 65535, "byte 0xC3 at 2 is not UTF-8, which the database takes"},
      {many, 65535, ""},  // characters are counted, not bytes: latin1 holds one a byte
      {many + "x", 65535, "65536 characters, more than the 65535 the database holds"},
      {std::string(255, 'n'), 255, ""},
      {std::string(256, 'n'), 255, "256 characters, more than the 255 the database holds"},
  };
  for (const Case& c : cases) EXPECT_EQ(DatabaseLimits::unstorable(c.text, c.max), c.why) << c.text.substr(0, 40);
}

TEST(DatabaseLimits, Latin1IsWindows1252WithItsHolesAsC1Codes) {
  int held = 0;
  for (uint32_t c = 0x80; c <= 0xFFFF; ++c) held += DatabaseLimits::latin1_holds(c) ? 1 : 0;
  EXPECT_EQ(held, 96 + 5 + 27) << "U+00A0-U+00FF, five C1 codes, 27 characters of Windows-1252";
  EXPECT_FALSE(DatabaseLimits::latin1_holds(0));
}

TEST(DatabaseClient, PatternsMatchAsTheDatabaseMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*", "sys/tg_test/1", true},
      {"sys/*", "sys/tg_test/1", true},
      {"SYS/TG*", "sys/tg_test/1", true},
      {"sys/tg_test/1", "SYS/TG_TEST/1", true},
      {"*/*/1", "sys/tg_test/1", true},
      {"*1", "sys/tg_test/1", true},
      {"s*s*1", "sys/tg_test/1", true},
      {"sys/*/2", "sys/tg_test/1", false},
      {"sys/tg_test/?", "sys/tg_test/1", false},  // no single-character wildcard
      {"sys/tg%", "sys/tg_test/1", false},
      {"sys/tg_tes_/1", "sys/tg_test/1", false},
      {"sys", "sys/tg_test/1", false},
      {"", "", true},
      {"", "a", false},
      {"**", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DatabaseClient::matches(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

// ---- against the local control system's database ----------------------------------------------------

class EngineDatabase : public Integration {
 protected:
  void SetUp() override {
    Integration::SetUp();
    if (IsSkipped()) return;
    if (tt_db().empty()) GTEST_SKIP() << "the control system runs without the database";
  }

  // A 1-by-n struct array name, value of properties, kept as an input.
  mxArray* props(const std::vector<std::pair<std::string, std::vector<std::string>>>& list) {
    const char* fields[] = {"name", "value"};
    mxArray* s = in(mxCreateStructMatrix(1, list.size(), 2, fields));
    for (size_t i = 0; i < list.size(); ++i) {
      mxSetField(s, i, "name", mexhost::char_row(list[i].first));
      std::vector<mxArray*> cells;
      for (const std::string& v : list[i].second) cells.push_back(mexhost::char_row(v));
      mxSetField(s, i, "value", mexhost::cell_row(cells));
    }
    return s;
  }

  static std::vector<std::string> texts(const mxArray* cells) {
    std::vector<std::string> out;
    for (size_t i = 0; cells != nullptr && i < mxGetNumberOfElements(cells); ++i)
      out.push_back(mexhost::to_string(mxGetCell(cells, i)));
    return out;
  }

  // Every creation of the call made to fail in turn: the call raises the shortage, and leaves no
  // array behind (TearDown counts them).
  void each_creation_fails(const std::vector<const mxArray*>& inputs) {
    mexhost::count_creations();
    call(1, inputs);
    const int n = mexhost::creations_since_reset();
    ASSERT_FALSE(calls_.back().raised) << calls_.back().error;
    ASSERT_GT(n, 0);
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE("creation " + std::to_string(k) + " of " + std::to_string(n));
      mexhost::fail_creation_at(k);
      mexhost::CallResult& r = call(1, inputs);
      EXPECT_TRUE(r.raised);
      EXPECT_EQ(r.error_id, "velmora:out_of_memory") << r.error;
    }
    mexhost::reset_faults();
  }

  // The values the database holds for a device property, read beside the engine.
  std::vector<std::string> held(const std::string& name) {
    Tango::Database db;
    Tango::DbData data(1, Tango::DbDatum(name));
    db.get_device_property(tt_db(), data);
    return data[0].value_string;
  }
  void put(const std::string& name, std::vector<std::string> values) {
    Tango::Database db;
    Tango::DbData data(1, Tango::DbDatum(name));
    data[0] << values;
    db.put_device_property(tt_db(), data);
  }
};

TEST_F(EngineDatabase, ListsAre1ByNCellsOfNames) {
  call(1, {T(230), S("sys/*")});
  ASSERT_FALSE(calls_.back().raised) << calls_.back().error;
  EXPECT_TRUE(mxIsCell(out()) && mxGetM(out()) == 1);
  EXPECT_THAT(texts(out()), ::testing::Contains(tt_db()));
  call(1, {T(230), S("no/such/*"), S("defined")});
  EXPECT_TRUE(mxIsCell(out()) && mxGetM(out()) == 1 && mxGetN(out()) == 0) << "none: 1-by-0";
  call(1, {T(231), S("TangoTest")});
  EXPECT_THAT(texts(out()), ::testing::ElementsAre(tt_db()));
}

TEST_F(EngineDatabase, ACreationThatFailsLeavesNothing) {
  each_creation_fails({T(230), S("*")});
  each_creation_fails({T(235), S("TangoTest"), names({"Description", "velmora_engine_never"})});
  // The properties of an attribute that no other test configures or writes properties of, two of
  // this test's own: the sweep counts the creations of one call and fails each of the calls after
  // it, which a configuration changed meanwhile (a unit more) would make another call.
  const std::string attr = "ulong_scalar";
  struct Owned {
    std::string device, attr;
    Tango::DbData data(bool with_values) const {
      Tango::DbData d{Tango::DbDatum(attr), Tango::DbDatum("velmora_engine_a"), Tango::DbDatum("velmora_engine_b")};
      d[0] << static_cast<short>(2);
      if (with_values) {
        std::vector<std::string> a{"1", "two"};
        std::vector<std::string> b{"x"};
        d[1] << a;
        d[2] << b;
      }
      return d;
    }
    ~Owned() {
      Tango::DbData gone = data(false);
      Tango::Database().delete_device_attribute_property(device, gone);
    }
  } owned{tt_db(), attr};
  Tango::DbData written = owned.data(true);
  Tango::Database().put_device_attribute_property(tt_db(), written);
  call(1, {T(238), S(tt_db()), S(attr)});
  ASSERT_EQ(mxGetNumberOfElements(out()), 2u) << calls_.back().error;
  each_creation_fails({T(238), S(tt_db()), S(attr)});
}

TEST_F(EngineDatabase, AWriteRefusedBeforeSendingWritesNothing) {
  const std::string a = "velmora_engine_keep_a";
  const std::string b = "velmora_engine_keep_b";
  put(a, {"a1", "a2"});
  put(b, {"b1"});
  mexhost::CallResult& r = call(0, {T(241), S(tt_db()), props({{a, {"A"}}, {b, {"B1", std::string(65536, 'b')}}})});
  EXPECT_TRUE(r.raised);
  EXPECT_EQ(r.error_id, "velmora:invalid_value");
  EXPECT_EQ(r.error,
            tt_db() + ": property " + b + ", value 2: 65536 characters, more than the 65535 the database holds");
  EXPECT_EQ(held(a), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(held(b), (std::vector<std::string>{"b1"}));

  call(0, {T(241), S(tt_db()), props({{a, {"A"}}, {b, {}}})});
  EXPECT_FALSE(calls_.back().raised) << calls_.back().error;
  EXPECT_EQ(held(a), (std::vector<std::string>{"A"})) << "what can be stored is written";
  EXPECT_EQ(held(b), (std::vector<std::string>{})) << "no values: none";
  Tango::DbData gone{Tango::DbDatum(a), Tango::DbDatum(b)};
  Tango::Database().delete_device_property(tt_db(), gone);
}

// What the database's own LIKE answers, one column a case: `selected` is the SELECT's list.
std::vector<std::string> database_answers(const std::string& selected) {
  Tango::Database db;
  Tango::DeviceData in;
  std::string query = "SELECT " + selected;
  in << query;
  Tango::DeviceData out = db.command_inout("DbMySqlSelect", in);
  const Tango::DevVarLongStringArray* answer = nullptr;
  out >> answer;
  std::vector<std::string> fields;
  for (CORBA::ULong i = 0; answer != nullptr && i < answer->svalue.length(); ++i)
    fields.emplace_back(answer->svalue[i].in());
  return fields;
}

std::string literal(const std::string& text) {
  std::string out("\"");
  for (char c : text) out += std::string(c == '\\' || c == '"' ? "\\" : "") + c;
  return out + '"';
}

TEST_F(EngineDatabase, PatternsReachWhatTheDatabasesLikeReaches) {
  // Names against the patterns the server's deletes make of them: wildcards, escapes, letter case
  // and the collation's accents, each told by the database as its tables' columns compare.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"probe_a_b", "probe_a-b"},
      {"probe_a_b", "probe_a_b"},
      {"probe_a_b", "probe_ab"},
      {"probe_a%", "probe_aXYZ"},
      {"probe_a%", "probe_a"},
      {"probe_a%", "probeXa"},
      {"%", ""},
      {"%%", "%"},
      {"%", "%%"},
      {"a%b%c", "aXbYbZc"},
      {"a%b%c", "aXbYbZ"},
      {"a%%b", "ab"},
      {"a\\_b", "a_b"},
      {"a\\_b", "aXb"},
      {"a\\%", "a%"},
      {"a\\%", "ab"},
      {"Tango_est", "TangoTest"},
      {"TANGOTEST", "tangotest"},
      {"sys/tg_test/1", "sys/tg-test/1"},
      {"sys/tg_test/1", "SYS/TG_TEST/1"},
      {"sys/tg_test/1", "sys/tg_test/10"},
      {"double_scala_", "double_scalar"},
      {"t\xC3\xA9st", "test"},
      {"t\xC3\xA9st", "T\xC3\x89ST"},
      {"_", "\xC3\xA9"},
      {"\xC3\x85", "["},
      {"\xC3\x84", "\\"},
      {"\xC3\x96", "]"},
      {"\xC3\x9F", "s"},
      {"\xC3\xBF", "y"},
      {"\xE2\x82\xAC", "E"},
      {"a ", "a"},
      {"", ""},
  };
  std::string selected;
  for (const auto& c : cases)
    selected += std::string(selected.empty() ? "" : ", ") + "CONVERT(" + literal(c.second) +
                " USING latin1) COLLATE latin1_swedish_ci LIKE " + literal(c.first);
  const std::vector<std::string> said = database_answers(selected);
  ASSERT_EQ(said.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(PropertyTable::reaches({cases[i].first}, {cases[i].second}), said[i] == "1")
        << "'" << cases[i].second << "' LIKE '" << cases[i].first << "'";

  // Every character latin1 holds against every other (but the wildcards and the escape): the same
  // where the database weighs them the same.
  selected.clear();
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == '%' || b == '_' || b == '\\' || b == 0x7F) continue;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", b);
    const std::string c = std::string("CONVERT(UNHEX('") + hex + "') USING latin1)";
    selected += std::string(selected.empty() ? "" : ", ") + c + ", HEX(WEIGHT_STRING(" + c +
                " COLLATE latin1_swedish_ci))";
  }
  const std::vector<std::string> weighed = database_answers(selected);
  ASSERT_EQ(weighed.size() % 2, 0u);
  std::vector<std::string> wrong;
  for (size_t i = 0; i < weighed.size(); i += 2)
    for (size_t j = 0; j < weighed.size(); j += 2)
      if (PropertyTable::reaches({weighed[i]}, {weighed[j]}) != (weighed[i + 1] == weighed[j + 1]))
        wrong.push_back(weighed[j] + " LIKE " + weighed[i]);
  EXPECT_THAT(wrong, ::testing::IsEmpty()) << "of " << weighed.size() / 2 << " characters";
}

TEST_F(EngineDatabase, PatternsOfDevicesExpandInPlace) {
  const std::vector<std::string> sys = DatabaseClient::exported("sys/*");
  EXPECT_THAT(sys, ::testing::Contains(tt_db()));
  std::vector<std::string> want{"a/b/c"};
  want.insert(want.end(), sys.begin(), sys.end());
  want.push_back(tt_db());
  EXPECT_EQ(DatabaseClient::expand({"a/b/c", "SYS/*", "no/such/*", tt_db()}), want)
      << "plain names kept, patterns replaced by the exported devices they match, none for one that matches none";
  EXPECT_THROW(DatabaseClient::expand({"tango://127.0.0.1:1/sys/*"}), Tango::DevFailed);
  EXPECT_THROW(DatabaseClient::expand({"sys/*';"}), Tango::DevFailed) << "a pattern no Tango name could be";
}

}  // namespace
