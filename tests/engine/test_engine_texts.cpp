// Texts past ASCII in the engine on our host, whose characters are UTF-16 as MATLAB's are: the
// codings each way (a table, no server), then, against the local control system with PyTango as
// the other client, '°C', 'µs' and 'été' on every path both ways (what the engine writes PyTango
// reads, what PyTango writes the engine reads), and a character past U+00FF refused by name before
// anything is written.
#include <gmock/gmock.h>

#include <cstdio>
#include <sstream>

#include "integration.h"
#include "platform/Texts.h"

using namespace unit;

namespace {

using Coding = Texts::Coding;
using Found = Texts::Found;

// ---- the codings, no server ----------------------------------------------------------------------

// The engine's rule, whatever ran before in this process, and the rule as it was after.
struct ByCharacter : ::testing::Test {
  void SetUp() override {
    was_ = Texts::by_character() ? Texts::Rule::kCharacters : Texts::Rule::kHostBytes;
    Texts::set_rule(Texts::Rule::kCharacters);
  }
  void TearDown() override { Texts::set_rule(was_); }
  Texts::Rule was_ = Texts::Rule::kHostBytes;
};

std::u16string utf16(const std::string& bytes, Coding coding) {
  std::u16string out(Texts::utf16_length(bytes.data(), bytes.size(), coding), u'\0');
  Texts::to_utf16(bytes.data(), bytes.size(), coding, out.data());
  return out;
}

TEST_F(ByCharacter, EachCodingBothWaysInBothHosts) {
  const Coding latin1 = Coding::kLatin1;
  const Coding utf8 = Coding::kUtf8;
  struct Case {
    std::u16string chars;  // the text, as MATLAB holds it
    std::string octave;    // the same text as Octave holds it (its UTF-8)
    Coding coding;
    std::string bytes;  // on the wire
  };
  const std::vector<Case> cases = {
      {u"plain", "plain", latin1, "plain"},
      {u"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9", latin1, "\xE9t\xE9"},
      {u"\u00b0C \u00b5s \u00ff\u0080\u0001",
       "\xC2\xB0"
       "C \xC2\xB5s \xC3\xBF\xC2\x80\x01",
       latin1,
       "\xB0"
       "C \xB5s \xFF\x80\x01"},
      {u"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9", utf8, "\xC3\xA9t\xC3\xA9"},
      {u"\u20ac \u2603", "\xE2\x82\xAC \xE2\x98\x83", utf8, "\xE2\x82\xAC \xE2\x98\x83"},
      {u"a\U0001F600", "a\xF0\x9F\x98\x80", utf8, "a\xF0\x9F\x98\x80"},  // a pair of code units, one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.octave);
    std::string out;
    EXPECT_EQ(Texts::from_utf16(c.chars.data(), c.chars.size(), c.coding, out).found, Found::kRead);
    EXPECT_EQ(out, c.bytes) << "MATLAB's text sent";
    EXPECT_EQ(Texts::from_utf8(c.octave.data(), c.octave.size(), c.coding, out).found, Found::kRead);
    EXPECT_EQ(out, c.bytes) << "Octave's text sent";
    EXPECT_EQ(utf16(c.bytes, c.coding), c.chars) << "received by MATLAB";
    std::string buffer;
    EXPECT_EQ(std::string(Texts::utf8_of(c.bytes, c.coding, buffer)), c.octave) << "received by Octave";
  }
  // Bytes received that are not UTF-8 are read one a character.
  std::string buffer;
  EXPECT_EQ(std::string(Texts::utf8_of("caf\xE9 \xC3\xA9", utf8, buffer)), "caf\xC3\xA9 \xC3\xA9");
  EXPECT_EQ(utf16("caf\xE9 \xC3\xA9 \xF0\x9F", utf8), u"caf\u00e9 \u00e9 \u00f0\u009f");
}

TEST_F(ByCharacter, WhatACodingCannotTakeIsNamedWithItsPlace) {
  struct Case {
    std::u16string matlab;  // empty: an Octave case
    std::string octave;
    Coding coding;
    Found found;
    uint32_t at, code;
    std::string why;
  };
  const std::vector<Case> cases = {
      {u"a\u2603", "", Coding::kLatin1, Found::kWide, 2, 0x2603,
       "a character past U+00FF (U+2603, character 2), which a Tango string cannot carry"},
      {u"\u00e9\U0001F600", "", Coding::kLatin1, Found::kWide, 2, 0x1F600, ""},
      {u"ab\xD83D"
       "c",
       "", Coding::kUtf8, Found::kUnpaired, 3, 0xD83D, "half of a UTF-16 surrogate pair (0xD83D, character 3)"},
      {u"", "\xC3\xA9\xE2\x98\x83", Coding::kLatin1, Found::kWide, 2, 0x2603, ""},
      {u"", "caf\xE9", Coding::kLatin1, Found::kNotUtf8, 4, 0xE9,
       "a byte that is not UTF-8 (0xE9, byte 4): Octave's texts are UTF-8"},
      {u"", "caf\xE9", Coding::kUtf8, Found::kNotUtf8, 4, 0xE9, ""},
      {u"", "a\xC0\x80", Coding::kUtf8, Found::kNotUtf8, 2, 0xC0, ""},      // overlong
      {u"", "a\xED\xA0\x80", Coding::kUtf8, Found::kNotUtf8, 2, 0xED, ""},  // a surrogate
      {u"", "ab\xC3", Coding::kUtf8, Found::kNotUtf8, 3, 0xC3, ""},         // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.octave.empty() ? "MATLAB case " + std::to_string(&c - cases.data()) : c.octave);
    std::string out = "kept";
    const Texts::Reading r = c.octave.empty() ? Texts::from_utf16(c.matlab.data(), c.matlab.size(), c.coding, out)
                                              : Texts::from_utf8(c.octave.data(), c.octave.size(), c.coding, out);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.at, c.at);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(out, "kept") << "nothing read";
    if (!c.why.empty()) {
      EXPECT_EQ(Texts::refusal(r), c.why);
    }
  }
}

TEST_F(ByCharacter, TheTagProtocolsRuleKeepsTheHostsBytes) {
  Texts::set_rule(Texts::Rule::kHostBytes);
  std::string out;
  EXPECT_EQ(Texts::from_utf8("caf\xC3\xA9", 5, Coding::kLatin1, out).found, Found::kRead);
  EXPECT_EQ(out, "caf\xC3\xA9") << "Octave's bytes as they are";
  EXPECT_EQ(Texts::from_utf8("caf\xE9", 4, Coding::kUtf8, out).found, Found::kRead);
  EXPECT_EQ(Texts::from_utf16(u"caf\u00e9", 4, Coding::kUtf8, out).found, Found::kRead);
  EXPECT_EQ(out, "caf\xE9") << "MATLAB's U+00E9 as the byte E9, whatever the coding";
  const Texts::Reading wide = Texts::from_utf16(u"a\u20ac", 2, Coding::kUtf8, out);
  EXPECT_EQ(wide.found, Found::kWide);
  EXPECT_EQ(Texts::refusal(wide), "a character past U+00FF, which a Tango string cannot carry");
  EXPECT_EQ(utf16("caf\xC3\xA9", Coding::kUtf8), u"caf\u00c3\u00a9");
  std::string buffer;
  EXPECT_EQ(std::string(Texts::utf8_of("caf\xE9", Coding::kLatin1, buffer)), "caf\xE9");
}

// ---- against the local control system, with PyTango beside ---------------------------------------

// What a few lines of PyTango (Debian's python3) print. `TEXT(x)` prints the text or texts x, one
// line each, as the numbers of their characters (so that nothing depends on how Python's output is
// encoded).
std::string peer(const std::string& code) {
  const std::string program =
      "import tango\n"
      "db = tango.Database()\n"
      "def TEXT(x):\n"
      "    for t in ([x] if isinstance(x, str) else list(x)): print(' '.join(str(ord(c)) for c in t))\n" +
      code + "\n";
  std::string hex;
  char byte[3];
  for (const unsigned char c : program) {
    std::snprintf(byte, sizeof byte, "%02x", c);
    hex += byte;
  }
  const std::string command = "/usr/bin/python3 -c \"exec(bytes.fromhex('" + hex + "').decode())\" 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(p), 0) << out;
  return out;
}

// The texts `peer` printed.
std::vector<std::u16string> printed(const std::string& out) {
  std::vector<std::u16string> texts;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::u16string t;
    std::istringstream codes(line);
    for (unsigned c; codes >> c;) t += static_cast<char16_t>(c);
    texts.push_back(t);
  }
  return texts;
}

// A Python expression of text `t`, or of a list of them.
std::string python(const std::u16string& t) {
  std::string codes;
  for (const char16_t c : t) codes += (codes.empty() ? "" : ", ") + std::to_string(static_cast<unsigned>(c));
  return "''.join(map(chr, [" + codes + "]))";
}
std::string python(const std::vector<std::u16string>& texts) {
  std::string list;
  for (const std::u16string& t : texts) list += (list.empty() ? "" : ", ") + python(t);
  return "[" + list + "]";
}

class EngineTexts : public Integration {
 protected:
  void SetUp() override {
    Integration::SetUp();
    if (IsSkipped()) return;
    if (tt_db().empty() || env("VELMORA_FIX_DB") == nullptr)
      GTEST_SKIP() << "the control system runs without the database";
    fix_db_ = env("VELMORA_FIX_DB");
  }

  mxArray* U(const std::u16string& t) { return in(mexhost::char_row(t)); }
  mxArray* cells(const std::vector<std::u16string>& texts) {
    std::vector<mxArray*> c;
    for (const std::u16string& t : texts) c.push_back(mexhost::char_row(t));
    return in(mexhost::cell_row(c));
  }
  // A 1-by-1 struct name, value (a cell of texts), kept as an input.
  mxArray* property(const std::string& name, const std::vector<std::u16string>& values) {
    const char* fields[] = {"name", "value"};
    mxArray* s = in(mxCreateStructMatrix(1, 1, 2, fields));
    mxSetField(s, 0, "name", mexhost::char_row(name));
    std::vector<mxArray*> c;
    for (const std::u16string& v : values) c.push_back(mexhost::char_row(v));
    mxSetField(s, 0, "value", mexhost::cell_row(c));
    return s;
  }

  // One engine call that must succeed; its output 0.
  const mxArray* engine(int nlhs, std::vector<const mxArray*> inputs) {
    mexhost::CallResult& r = call(nlhs, std::move(inputs));
    EXPECT_FALSE(r.raised) << r.error;
    return nlhs > 0 ? r.outputs[0] : nullptr;
  }
  // The texts of a char row or of a cell of them.
  static std::vector<std::u16string> texts_of(const mxArray* a) {
    std::vector<std::u16string> out;
    if (a != nullptr && mxIsChar(a)) out.push_back(mexhost::to_u16string(a));
    for (size_t i = 0; a != nullptr && mxIsCell(a) && i < mxGetNumberOfElements(a); ++i)
      out.push_back(mexhost::to_u16string(mxGetCell(a, i)));
    return out;
  }

  std::string fix_db_;
};

const std::vector<std::u16string> kTexts = {u"\u00b0C", u"\u00b5s", u"\u00e9t\u00e9"};

// Every path of a value's texts and of the database's, each as written and read by the engine and by
// PyTango: what one writes, the other reads as the same characters.
TEST_F(EngineTexts, WhatTheEngineWritesPyTangoReadsAndTheOtherWayRound) {
  const std::string tt = "d = tango.DeviceProxy('" + tt_db() + "')\n";
  const std::string fix = "d = tango.DeviceProxy('" + fix_db_ + "')\n";
  const std::string cls = "TangoTest";
  // Not "velmora_engine_texts": the database matches names with accents folded, and the test of an
  // accented name of that spelling below, run beside this one, would list and delete this property.
  const std::string prop = "velmora_engine_coded";
  struct Path {
    const char* what;
    bool one;  // a scalar: each text on its own
    std::function<void(const std::vector<std::u16string>&)> engine_writes;
    std::function<std::string()> peer_reads;
    std::function<std::string(const std::string& texts)> peer_writes;
    std::function<std::vector<std::u16string>()> engine_reads;
  };
  const auto value = [&](const std::string& device, const char* attr) {
    return [this, device, attr] { return texts_of(engine(1, {T(200), S(device), S(attr)})); };
  };
  const auto property_values = [&](int tag, std::vector<std::string> place) {
    return [this, tag, place, prop] {
      std::vector<const mxArray*> inputs{T(tag)};
      for (const std::string& p : place) inputs.push_back(S(p));
      inputs.push_back(names({prop}));
      return texts_of(field(engine(1, inputs), "value"));
    };
  };
  const std::vector<Path> paths = {
      {"attribute string_scalar", true,
       [&](const std::vector<std::u16string>& t) {
         engine(0, {T(203), S(tt_db()), S("string_scalar"), U(t[0])});
       },
       [&] { return tt + "TEXT(d.read_attribute('string_scalar').value)"; },
       [&](const std::string& t) { return tt + "d.write_attribute('string_scalar', " + t + ")"; },
       value(tt_db(), "string_scalar")},
      {"attribute string_spectrum", false,
       [&](const std::vector<std::u16string>& t) {
         engine(0, {T(203), S(tt_db()), S("string_spectrum"), cells(t)});
       },
       [&] { return tt + "TEXT(d.read_attribute('string_spectrum').value)"; },
       [&](const std::string& t) { return tt + "d.write_attribute('string_spectrum', " + t + ")"; },
       value(tt_db(), "string_spectrum")},
      // The fixture keeps what a command is given, for the other client to read.
      {"DevString command", true,
       [&](const std::vector<std::u16string>& t) {
         engine(0, {T(205), S(fix_db_), S("KeepText"), U(t[0])});
       },
       [&] { return fix + "TEXT(d.read_attribute('kept_texts').value)"; },
       [&](const std::string& t) { return fix + "d.command_inout('KeepText', " + t + ")"; },
       value(fix_db_, "kept_texts")},
      {"DevVarStringArray command", false,
       [&](const std::vector<std::u16string>& t) {
         engine(0, {T(205), S(fix_db_), S("KeepTexts"), cells(t)});
       },
       [&] { return fix + "TEXT(d.read_attribute('kept_texts').value)"; },
       [&](const std::string& t) { return fix + "d.command_inout('KeepTexts', " + t + ")"; },
       value(fix_db_, "kept_texts")},
      {"device property", false,
       [&](const std::vector<std::u16string>& t) {
         engine(0, {T(241), S(tt_db()), property(prop, t)});
       },
       [&] { return "TEXT(db.get_device_property('" + tt_db() + "', ['" + prop + "'])['" + prop + "'])"; },
       [&](const std::string& t) { return "db.put_device_property('" + tt_db() + "', {'" + prop + "': " + t + "})"; },
       property_values(137, {tt_db()})},
      {"class property", false,
       [&](const std::vector<std::u16string>& t) {
         engine(0, {T(236), S(cls), property(prop, t)});
       },
       [&] { return "TEXT(db.get_class_property('" + cls + "', ['" + prop + "'])['" + prop + "'])"; },
       [&](const std::string& t) { return "db.put_class_property('" + cls + "', {'" + prop + "': " + t + "})"; },
       property_values(235, {cls})},
      {"attribute property", false,
       [&](const std::vector<std::u16string>& t) {
         engine(0, {T(239), S(tt_db()), S("double_scalar"), property(prop, t)});
       },
       [&] {
         return "TEXT(db.get_device_attribute_property('" + tt_db() + "', {'double_scalar': ['" + prop +
                "']})['double_scalar']['" + prop + "'])";
       },
       [&](const std::string& t) {
         return "db.put_device_attribute_property('" + tt_db() + "', {'double_scalar': {'" + prop + "': " + t + "}})";
       },
       property_values(238, {tt_db(), "double_scalar"})},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.what);
    std::vector<std::vector<std::u16string>> sets;
    if (p.one)
      for (const std::u16string& t : kTexts) sets.push_back({t});
    else
      sets.push_back(kTexts);
    for (const std::vector<std::u16string>& texts : sets) {
      p.engine_writes(texts);
      EXPECT_EQ(printed(peer(p.peer_reads())), texts) << "written by the engine, read by PyTango";
      peer(p.peer_writes(p.one ? python(texts[0]) : python(texts)));
      EXPECT_EQ(p.engine_reads(), texts) << "written by PyTango, read by the engine";
    }
  }
  // The commands' own results: TangoTest gives back what it is given.
  EXPECT_EQ(texts_of(engine(1, {T(205), S(tt_db()), S("DevString"), U(kTexts[2])})),
            (std::vector<std::u16string>{kTexts[2]}));
  EXPECT_EQ(texts_of(engine(1, {T(205), S(tt_db()), S("DevVarStringArray"), cells(kTexts)})), kTexts);
  // What the database holds past U+00FF, PyTango and the engine agree on too: the euro sign.
  engine(0, {T(241), S(tt_db()), property(prop, {u"5 \u20ac"})});
  EXPECT_EQ(printed(peer("TEXT(db.get_device_property('" + tt_db() + "', ['" + prop + "'])['" + prop + "'])")),
            (std::vector<std::u16string>{u"5 \u20ac"}));
  peer("db.delete_device_property('" + tt_db() + "', ['" + prop + "']); db.delete_class_property('" + cls + "', ['" +
       prop + "']); db.delete_device_attribute_property('" + tt_db() + "', {'double_scalar': ['" + prop + "']})");
}

// A character past U+00FF in a value, or one the database cannot hold, is refused by name, and what
// was there stays. The devices without the database: nothing else here writes them.
TEST_F(EngineTexts, ACharacterPastU00FFIsRefusedByNameAndNothingIsWritten) {
  const std::string tt = "d = tango.DeviceProxy('" + tt_ + "')\n";
  const std::string fix = "d = tango.DeviceProxy('" + fix_ + "')\n";
  engine(0, {T(203), S(tt_), S("string_scalar"), U(u"before")});
  engine(0, {T(205), S(fix_), S("KeepText"), U(u"before")});
  const auto refused = [&](std::vector<const mxArray*> inputs, const std::string& id, const std::string& message) {
    mexhost::CallResult& r = call(0, std::move(inputs));
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error_id, id);
    EXPECT_EQ(r.error, message);
  };
  const std::string wide =
      "text holds a character past U+00FF (U+2603, character 3), which a Tango string cannot carry";
  refused({T(203), S(tt_), S("string_scalar"), U(u"\u00e9t\u2603")}, "velmora:invalid_argument",
          tt_ + ", attribute string_scalar: " + wide);
  refused({T(205), S(fix_), S("KeepText"), U(u"\u00e9t\u2603")}, "velmora:invalid_argument",
          fix_ + ", command KeepText: " + wide);
  refused({T(205), S(fix_), S("KeepTexts"), cells({u"ok", u"\u00e9t\u2603"})}, "velmora:invalid_argument",
          fix_ + ", command KeepTexts: " + wide);
  EXPECT_EQ(printed(peer(tt + "TEXT(d.read_attribute('string_scalar').value)")),
            (std::vector<std::u16string>{u"before"}));
  EXPECT_EQ(printed(peer(fix + "TEXT(d.read_attribute('kept_texts').value)")),
            (std::vector<std::u16string>{u"before"}));

  // Properties, in the database (the other test's device, names of their own). A value the database
  // cannot hold, and a name it could store but never match again (it reads and deletes device and
  // class properties by a pattern of the name, which fails past ASCII): both refused before anything
  // is written. An attribute property's name past ASCII is matched, and names the property in the
  // message as its characters.
  const char* fields[] = {"name", "value"};
  const auto props = [&](const std::u16string& name, const std::u16string& value) {
    mxArray* p = in(mxCreateStructMatrix(1, 1, 2, fields));
    mxSetField(p, 0, "name", mexhost::char_row(name));
    mxSetField(p, 0, "value", mexhost::cell_row({mexhost::char_row(u"\u00e9"), mexhost::char_row(value)}));
    return p;
  };
  const std::string held = "velmora_engine_held";
  // Not the other test's "velmora_engine_texts", which the database's collation matches (e as é):
  // the two run at once under ctest -j.
  const std::u16string accented = u"velmora_engine_r\u00e9fused";
  const std::string accented_utf8 =
      "velmora_engine_r\xC3\xA9"
      "fused";
  const std::string attribute = "{'double_scalar': {" + python(accented) + ": ['kept']}}";
  peer("db.put_device_property('" + tt_db() + "', {'" + held + "': ['kept']}); db.put_device_attribute_property('" +
       tt_db() + "', " + attribute + ")");
  const std::string unheld = "value 2: character 2, U+2603, is not one the database's latin1 columns hold";
  refused({T(241), S(tt_db()), props(u"velmora_engine_held", u"a\u2603")}, "velmora:invalid_value",
          tt_db() + ": property " + held + ", " + unheld);
  refused({T(239), S(tt_db()), S("double_scalar"), props(accented, u"a\u2603")}, "velmora:invalid_value",
          tt_db() + ", attribute double_scalar: property " + accented_utf8 + ", " + unheld);
  refused({T(241), S(tt_db()), props(accented, u"v")}, "velmora:invalid_value",
          tt_db() + ": property name " + accented_utf8 +
              ": character 17, U+00E9, the database cannot match in a device property's name");
  EXPECT_EQ(printed(peer("TEXT(db.get_device_property('" + tt_db() + "', ['" + held + "'])['" + held + "'])\n" +
                         "TEXT(db.get_device_attribute_property('" + tt_db() + "', {'double_scalar': [" +
                         python(accented) + "]})['double_scalar'][" + python(accented) + "])\n" +
                         "TEXT(db.get_device_property_list('" + tt_db() + "', 'velmora_engine_r*'))")),
            (std::vector<std::u16string>{u"kept", u"kept"}))
      << "each kept what it held, and no device property of that name was made";
  peer("db.delete_device_property('" + tt_db() + "', ['" + held + "']); db.delete_device_attribute_property('" +
       tt_db() + "', {'double_scalar': [" + python(accented) + "]})");
}

}  // namespace
