// The engine's tags by name, as the named functions call them: a name runs what its tag runs (the
// tag protocol's operations by their raising forms), an unknown name is refused without touching the
// error stack, and a refusal of the functions' own, recorded by name, is the last failure until the
// next call.
#include <gmock/gmock.h>

#include "engine/EngineNames.h"
#include "support.h"

using namespace unit;

namespace {

// A device that cannot be reached: a call that runs fails opening it, without waiting.
const char* const kNowhere = "tango://127.0.0.1:1/no/such/device#dbase=no";

class EngineNames : public HostTest {};

// Every row of both handler lists has its name, and the search finds each from a text that is not
// NUL-terminated (a call's characters), not a prefix nor a longer text.
TEST_F(EngineNames, EveryRowHasItsName) {
  int rows = 0;
#define VELMORA_COUNT(tag, handler, named, waits) ++rows;
  VELMORA_HANDLERS(VELMORA_COUNT)
  VELMORA_ENGINE_HANDLERS(VELMORA_COUNT)
#undef VELMORA_COUNT
  EXPECT_EQ(engine_names::kCount, static_cast<size_t>(rows) + 6) << "the gateway's three and the common forms";
  for (const engine_names::TagName& row : engine_names::kNames) {
    const std::string name = std::string(row.name) + "x";
    EXPECT_EQ(engine_names::tag_of(name.data(), name.size() - 1), row.tag) << row.name;
    EXPECT_EQ(engine_names::tag_of(name.data(), name.size()), engine_names::kNone) << name;
    EXPECT_NE(engine_names::tag_of(name.data(), name.size() - 2), row.tag) << "a prefix: " << row.name;
    const std::u16string wide(name.begin(), name.end() - 1);
    EXPECT_EQ(engine_names::tag_of(wide.data(), wide.size()), row.tag) << "as MATLAB's characters: " << row.name;
  }
}

TEST_F(EngineNames, ANameRunsWhatItsTagRuns) {
  struct Case {
    const char* name;
    int tag;
    std::vector<const mxArray*> args;
  };
  const Case cases[] = {
      {"version", -2, {}},
      {"error_code", 0, {}},
      {"error_stack", 1, {}},
      {"tango_version", -1, {}},
      {"status", 109, {text(kNowhere)}},
      {"read_attribute", 105, {text(kNowhere), text("double_scalar")}},
      {"read_value", 200, {text(kNowhere), text("double_scalar")}},
      {"read", 250, {text(kNowhere), text("double_scalar")}},
      {"database_timeout", 243, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const mxArray*> by_tag{tag(c.tag)};
    std::vector<const mxArray*> by_name{text(c.name)};
    by_tag.insert(by_tag.end(), c.args.begin(), c.args.end());
    by_name.insert(by_name.end(), c.args.begin(), c.args.end());
    const mexhost::CallResult& tagged = call(1, by_tag);
    const bool tagged_raised = tagged.raised;
    const std::string tagged_error = tagged.error_id + " " + tagged.error;
    const std::vector<Entry> tagged_stack = stack();
    const mexhost::CallResult& named = call(1, by_name);
    EXPECT_EQ(named.raised, tagged_raised);
    EXPECT_EQ(named.error_id + " " + named.error, tagged_error);
    EXPECT_EQ(stack(), tagged_stack);
  }
}

TEST_F(EngineNames, AnUnknownNameIsRefusedLeavingTheStack) {
  for (const char* name : {"no_such_call", "read_valu", "read_value ", "READ_VALUE", "", "open_device\xc3\xa9"}) {
    SCOPED_TRACE(name);
    call(1, {tag(5), text(kNowhere), text("double_scalar")});
    const std::vector<Entry> before = stack();
    const mexhost::CallResult& r = call(1, {text(name), text(kNowhere)});
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error_id, "velmora:unknown_call");
    EXPECT_EQ(stack(), before);
  }
}

// The functions' own refusals: the stack holds the one entry, the error code says the call failed, and
// the next call of the engine, failed or not, replaces both.
TEST_F(EngineNames, ARecordedRefusalIsTheLastFailure) {
  const mexhost::CallResult& r = call(0, {text("set_error_stack"), text("invalid_argument"),
                                          text("velmora_read: 2 or 3 inputs expected, 1 given"), text("velmora_read")});
  EXPECT_FALSE(r.raised) << r.error;
  EXPECT_EQ(stack(), (std::vector<Entry>{{"invalid_argument", "velmora_read: 2 or 3 inputs expected, 1 given",
                                          "velmora_read", Tango::ERR}}));
  const mexhost::CallResult& code = call(1, {text("error_code")});
  ASSERT_NE(code.outputs[0], nullptr);
  EXPECT_EQ(mxGetScalar(code.outputs[0]), -1);
  call(1, {text("version")});
  EXPECT_TRUE(stack().empty()) << "a call that succeeds after it";

  call(1, {text("read_value"), text(kNowhere), text("double_scalar")});
  call(0, {text("set_error_stack"), text("no_datetime"), text("why"), text("velmora_read")});
  EXPECT_EQ(reasons(), std::vector<std::string>{"no_datetime"}) << "a refusal after a failure replaces it";
  EXPECT_TRUE(call(0, {text("set_error_stack"), text("only a reason")}).raised);
}

}  // namespace
