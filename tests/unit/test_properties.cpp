// Device properties on our host against the database-mode TangoTest: the struct they come back as,
// every refusal before anything is written, the errors of the library and the database, and the
// out-of-memory paths. Each test writes properties of its own and deletes them.
#include <gmock/gmock.h>

#include "integration.h"

using namespace unit;
using mexhost::to_string;

namespace {

// Drives the property tags through the in-process host and checks both the returned structs and
// the error stacks. Tags 37 and 40 read, 38 and 41 write, 39 and 42 delete; 37 and 39 take a list
// of names, 38 a struct with name and value, the others a single name. SetUp must find a device
// opened with its database, otherwise the test is skipped. A test passes each name through mine()
// before writing it, and TearDown deletes what was recorded there. Results are read back through
// values_of().
class Properties : public Integration {
 protected:
  void SetUp() override {
    Integration::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the lines
    // below would still run.
    if (IsSkipped()) return;
    db_ = tt_db();
    if (db_.empty()) GTEST_SKIP() << "no database: VELMORA_TT_DB and TANGO_HOST unset";
  }
  void TearDown() override {
    // An empty db_ means SetUp skipped, so there is no device to clean up. The stack is not
    // examined here: a name may already be deleted or never written, and a test that recorded none
    // sends an empty list.
    if (!db_.empty()) call(0, {T(39), S(db_), names(written_)});
    Integration::TearDown();
  }
  // A property of this test's own, to be deleted at its end.
  std::string mine(const std::string& name) {
    // Recorded before the write, so the property is still deleted when an ASSERT ends the test
    // early.
    written_.push_back(name);
    return name;
  }
  std::vector<std::string> values_of(const mxArray* s, size_t i) {
    std::vector<std::string> out;
    const mxArray* cells = mxGetField(s, i, "value");
    // An unset or missing field gives an empty vector, the same as a cell without columns. Tests
    // that must tell these apart look at mxGetField themselves.
    if (cells == nullptr) return out;
    for (size_t v = 0; v < mxGetN(cells); ++v) out.push_back(to_string(mxGetCell(cells, v)));
    return out;
  }
  // For a list passed as an argument of its own; one nested in a struct is built with cells()
  // instead.
  mxArray* texts(const std::vector<std::string>& items) { return names(items); }
  // The same, for inside another input (its container owns it).
  static mxArray* cells(const std::vector<std::string>& items) {
    std::vector<mxArray*> c;
    for (const std::string& s : items) c.push_back(mexhost::char_row(s));
    return mexhost::cell_row(c);
  }

  // Stays empty when the test is skipped, which TearDown relies on.
  std::string db_;
  std::vector<std::string> written_;
};

TEST_F(Properties, WrittenReadAndDeleted) {
  const std::string a = mine("velmora_unit_a"), b = mine("velmora_unit_b"), c = mine("velmora_unit_c");
  // The empty last text checks that an empty value keeps its place: the read below must give three
  // values, not two.
  call(0, {T(41), S(db_), S(a), texts({"1", "two", ""})});
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  EXPECT_EQ(out(), nullptr);

  // "value" stands before "name" and an unrelated field follows, so tag 38 has to find its fields
  // by name and ignore the rest.
  mxArray* list = in(mexhost::struct_1x1(
      {{"value", mexhost::cell_row({text("x")})}, {"name", text(b)}, {"other", mexhost::double_scalar(1)}}));
  call(0, {T(38), S(db_), list});
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  call(0, {T(41), S(db_), S(c), texts({})});
  ASSERT_TRUE(stack().empty()) << "zero values are accepted" << ::testing::PrintToString(stack());

  // Names are the database's: any letter case finds them; one never written reads as no values.
  call(1, {T(37), S(db_), names({a, "VELMORA_UNIT_B", c, "velmora_unit_never"})});
  const mxArray* s = out();
  ASSERT_TRUE(s != nullptr && mxIsStruct(s)) << ::testing::PrintToString(stack());
  EXPECT_EQ(field_names(s), (std::vector<std::string>{"name", "value"}));
  // One element per requested name, in the order asked: 0 is a, 1 is b asked for in capitals, 2 is
  // c, 3 was never written.
  ASSERT_EQ(mxGetN(s), 4u);
  EXPECT_EQ(to_string(mxGetField(s, 0, "name")), a);
  EXPECT_EQ(values_of(s, 0), (std::vector<std::string>{"1", "two", ""}));
  // values_of() counts columns only, so the single row is checked separately.
  EXPECT_EQ(mxGetM(mxGetField(s, 0, "value")), 1u);
  EXPECT_EQ(values_of(s, 1), (std::vector<std::string>{"x"}));
  EXPECT_EQ(mxGetField(s, 2, "value"), nullptr) << "no values: empty, not a 1-by-0 cell";
  EXPECT_EQ(mxGetField(s, 3, "value"), nullptr);

  call(1, {T(40), S(db_), S(b)});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out())) << ::testing::PrintToString(stack());
  EXPECT_EQ(mxGetN(out()), 1u);
  EXPECT_EQ(values_of(out(), 0), (std::vector<std::string>{"x"}));

  // Both ways of deleting are covered: a goes by the single-name tag, b and c by the list.
  call(0, {T(42), S(db_), S(a)});
  call(0, {T(39), S(db_), names({b, c})});
  EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  call(1, {T(37), S(db_), names({a, b})});
  ASSERT_TRUE(out() != nullptr && mxIsStruct(out()));
  EXPECT_EQ(mxGetField(out(), 0, "value"), nullptr) << "deleted";
  EXPECT_EQ(mxGetField(out(), 1, "value"), nullptr);
  call(0, {T(42), S(db_), S("velmora_unit_never")});
  EXPECT_TRUE(stack().empty()) << "deleting what is not there succeeds";
}

TEST_F(Properties, RefusedBeforeAnythingIsWritten) {
  // No call here should write this name, but recording it removes it if a refusal ever lets a
  // write through.
  const std::string kept = mine("velmora_unit_kept");
  const std::string bad = "invalid argin specified";
  const std::string list = "invalid property list specified (wrong type or dims)";
  const std::string cell_content = "unexpected cell content (1-by-n char array expected)";
  struct Case {
    std::vector<const mxArray*> inputs;
    // Expected entries from first cause to last; an empty origin is filled in from the case's own
    // origin.
    std::vector<Entry> stack;
    const char* origin;
  };
  // The device opens in each case, so the refusal comes from the arguments alone. Several cases
  // put a good item before the bad one, such as "v" before 5 for tag 41, to show that the good
  // part is not written or deleted on its own.
  const Case cases[] = {
      {{T(40), S(db_), in(mexhost::char_array(2, 1, "ab"))},
       {{"invalid argument specified", "1-by-n char array expected", "MexArgs::get_input_array", Tango::ERR},
        {bad, "invalid property name specified (wrong type or dims)", "", Tango::ERR}},
       "Velmora::get_property"},
      {{T(37), S(db_), S("a")},
       {{"invalid argument specified", "1-by-n cell array expected", "MexArgs::get_input_array", Tango::ERR},
        {bad, list, "", Tango::ERR}},
       "Velmora::get_properties"},
      {{T(37), S(db_), in(mexhost::cell_row({text("a"), mexhost::double_scalar(5)}))},
       {{bad, cell_content, "", Tango::ERR}},
       "Velmora::get_properties"},
      {{T(39), S(db_), in(mexhost::cell_row({text(kept), mexhost::char_array(2, 1, "ab")}))},
       {{bad, cell_content, "", Tango::ERR}},
       "Velmora::del_properties"},
      {{T(39), S(db_), in(mxCreateCellMatrix(1, 2))},
       {{"internal error", "mxGetCell failed", "", Tango::ERR}},
       "Velmora::del_properties"},
      {{T(41), S(db_), in(mexhost::double_scalar(1)), texts({"v"})},
       {{"invalid argument specified", "input argument #2 must be a string", "MexArgs::is_string", Tango::ERR},
        {bad, "invalid property name specified (wrong type or dims)", "", Tango::ERR}},
       "Velmora::put_property"},
      {{T(41), S(db_), S(kept), S("v")},
       {{"invalid argument specified", "1-by-n cell array expected", "MexArgs::get_input_array", Tango::ERR},
        {bad, "invalid property value(s) specified (wrong type or dims)", "", Tango::ERR}},
       "Velmora::put_property"},
      {{T(41), S(db_), S(kept), in(mexhost::cell_row({text("v"), mexhost::double_scalar(5)}))},
       {{"internal error", "could not extract string from cell", "", Tango::ERR}},
       "Velmora::put_property"},
      {{T(38), S(db_), in(mexhost::struct_1x1({{"name", text(kept)}}))},
       {{bad, "struct should contain a field named 'value'", "", Tango::ERR}},
       "Velmora::put_properties"},
      {{T(38), S(db_), in(mexhost::struct_1x1({{"value", cells({"v"})}}))},
       {{bad, "struct should contain a field named 'name'", "", Tango::ERR}},
       "Velmora::put_properties"},
      {{T(38), S(db_), in(mexhost::struct_1x1({{"name", text(kept)}, {"value", cells({})}}))},
       {{bad, "1-by-n cell array expected for field 'value'", "", Tango::ERR}},
       "Velmora::put_properties"},
      {{T(38), S(db_), in(mexhost::struct_1x1({{"name", mexhost::char_array(2, 1, "ab")}, {"value", cells({"v"})}}))},
       {{bad, "1-by-n char array expected for field 'name'", "", Tango::ERR}},
       "Velmora::put_properties"},
      {{T(38), S(db_),
        in(mexhost::struct_1x1({{"name", text(kept)}, {"value", mexhost::cell_row({mexhost::double_scalar(1)})}}))},
       {{"internal error", "could not extract string from cell", "", Tango::ERR}},
       "Velmora::put_properties"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stack.back().desc);
    call(1, c.inputs);
    EXPECT_TRUE(is_default_output(out()));
    std::vector<Entry> want = c.stack;
    // For the first case, "MexArgs::get_input_array" stays as it is and the second entry gets
    // "Velmora::get_property".
    for (Entry& e : want)
      if (e.origin.empty()) e.origin = c.origin;
    EXPECT_EQ(stack(), want);
  }
  // Nothing of the refused calls reached the database.
  call(1, {T(40), S(db_), S(kept)});
  EXPECT_EQ(mxGetField(out(), 0, "value"), nullptr);

  // The device is looked up before the cells are examined: a device that cannot be opened says so.
  const std::string nowhere = "tango://127.0.0.1:1/nothing/here/1#dbase=no";
  // The number in the cell would be refused by itself with the cell content message, as in the
  // table, so the last entry shows which check came first.
  call(1, {T(37), S(nowhere), in(mexhost::cell_row({mexhost::double_scalar(5)}))});
  EXPECT_EQ(stack().back(),
            (Entry{"com. error", "could not obtain a valid device reference", "Velmora::get_properties", Tango::ERR}));
}

TEST_F(Properties, FailuresOfTheLibraryAndTheDatabase) {
  // A device opened without the database has no properties; an empty name list is refused by it.
  const std::pair<std::vector<const mxArray*>, const char*> cases[] = {
      {{T(40), S(tt_), S("x")}, "get_property"},
      {{T(41), S(tt_), S("x"), texts({"v"})}, "put_property"},
      {{T(39), S(tt_), names({"x"})}, "delete_property"},
      {{T(37), S(db_), names({})}, "get_property"},
  };
  for (const auto& [inputs, word] : cases) {
    SCOPED_TRACE(word);
    call(1, inputs);
    EXPECT_TRUE(is_default_output(out()));
    // At least one entry from below must come before the handler's closing one.
    ASSERT_GE(stack().size(), 2u);
    const std::string device = to_string(inputs[1]);
    // The closing entry names the library operation, not the tag's handler: tag 39 ends with
    // "Velmora::delete_property" and tag 37 with "Velmora::get_property", unlike the plural
    // origins in the refusals above.
    EXPECT_EQ(stack().back(),
              (Entry{std::string(word) + " failed", std::string("failed to execute ") + word + " on device " + device,
                     std::string("Velmora::") + word, Tango::ERR}));
  }
  // Reads the stack left by the last case of the loop, the empty name list, so that case must stay
  // last in the table.
  EXPECT_EQ(stack().front().reason, "DB_IncorrectArguments");
  // Repeats the first case, because later calls have replaced its stack.
  call(1, {T(40), S(tt_), S("x")});
  EXPECT_EQ(stack().front().reason, "API_NonDatabaseDevice");
  // Without an output the properties are read and given as ans.
  mexhost::CallResult& r = call(0, {T(40), S(db_), S("x")});
  EXPECT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  // "x" need not exist: a property without values still comes back as a struct.
  EXPECT_NE(r.outputs[0], nullptr) << "the result, as ans";
}

TEST_F(Properties, EachCreationFailing) {
  const std::string p = mine("velmora_unit_oom");
  // Two values, so that the read creates several texts besides the struct and the cell row.
  call(0, {T(41), S(db_), S(p), texts({"a", "b"})});
  ASSERT_TRUE(stack().empty()) << ::testing::PrintToString(stack());
  // Every creation is checked, down to each value's text: a lost one fails the whole result.
  fail_each_creation({T(37), S(db_), names({p, "velmora_unit_none"})}, [](int, int, const mxArray* o) {
    // A run that still delivers its struct is accepted; any other outcome must be the
    // out-of-memory result, with one of the three creations named last.
    if (o != nullptr && mxIsStruct(o)) return;
    expect_out_of_memory(o);
    EXPECT_THAT(stack().back().desc,
                ::testing::AnyOf("mxCreateStructArray failed", "mxCreateCellArray failed", "mxCreateString failed"));
  });
}

}  // namespace
