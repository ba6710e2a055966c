// The named functions' one-call forms (tags 250, 253, 255) on our host, no server: each form either
// runs the tag it stands for (lists given as columns, patterns given as a text, values of any class
// but objects) or raises velmora:other_form before anything is done, so that the function's own path
// converts MATLAB strings or gives its refusal; the last error is left as it was.
#include <gmock/gmock.h>

#include "support.h"

using namespace unit;

namespace {

// A device that cannot be reached: a call that runs fails opening it, without waiting.
const char* const kNowhere = "tango://127.0.0.1:1/no/such/device#dbase=no";

// Builds the two shapes of name list that the cases pass, a row and a column of texts, on top of
// the calls and the error stack that the host-only base gives. No device is ever reached, so a
// case can only tell how far a call got by the error it leaves.
class EngineForms : public HostTest {
 protected:
  // Gives a 1-by-n cell with one text per name, in the order given: {"a", "b"} makes a 1-by-2
  // cell.
  mxArray* names(std::vector<std::string> v) {
    std::vector<mxArray*> items;
    for (const std::string& s : v) items.push_back(text(s));
    return mexhost::cell_row(items);
  }
  // The same texts as an n-by-1 cell, so {"a", "b"} makes 2-by-1. The cases use it to show that
  // the orientation of a list does not make a call another form.
  mxArray* column(std::vector<std::string> v) {
    std::vector<mxArray*> items;
    for (const std::string& s : v) items.push_back(text(s));
    return mexhost::cell_matrix(items.size(), 1, items);
  }
};

// Each case is called right after a failure forced on purpose, so the stack holds something that a
// wrongly started call would disturb. A form said to be another must raise that one error and
// leave the stack equal; a form that is run may still fail at the unreachable device, which counts
// as having run.
TEST_F(EngineForms, AFormIsRunOrSaidToBeAnother) {
  struct Case {
    const char* what;
    // The number of outputs asked for is part of the form: a write to one device given as text
    // runs with 0 outputs and is another form with 1.
    int nlhs;
    std::vector<const mxArray*> inputs;
    // False claims only that the form was accepted, not that the call succeeds.
    bool other;  // raises velmora:other_form
  };
  // The forms that run come first, then those left to the function. Several differ in one detail
  // only. A write to a list of devices runs with 1 output but is another form with 0 or 2; "each"
  // for one device runs with a list of one value and not with a list of two; "posix" is taken and
  // "POSIX" is not.
  const Case cases[] = {
      {"the error code, any other tag", 1, {tag(0)}, false},
      {"the error stack", 1, {tag(1)}, false},
      {"the version", 1, {tag(-2)}, false},
      {"a read", 1, {tag(250), text(kNowhere), text("double_scalar")}, false},
      {"a read of every output", 4, {tag(250), text(kNowhere), text("double_scalar")}, false},
      {"a read of names in a cell", 1, {tag(250), text(kNowhere), names({"a", "b"})}, false},
      {"a read of devices in a cell", 1, {tag(250), names({kNowhere, kNowhere}), text("a")}, false},
      {"a read of devices by names", 1, {tag(250), names({kNowhere}), names({"a", "b"})}, false},
      {"a write of numbers", 0, {tag(253), text(kNowhere), text("a"), mexhost::double_scalar(1)}, false},
      {"a write of a text", 0, {tag(253), text(kNowhere), text("a"), text("x")}, false},
      {"a command without argument", 1, {tag(255), text(kNowhere), text("Status")}, false},
      {"a command with one", 1, {tag(255), text(kNowhere), text("DevLong"), mexhost::double_scalar(1)}, false},
      {"a read with a time option", 1, {tag(250), text(kNowhere), text("a"), text("posix")}, false},
      {"a read of names in a column", 1, {tag(250), text(kNowhere), column({"a", "b"})}, false},
      {"a read of names in an empty cell", 1, {tag(250), text(kNowhere), mexhost::cell_row({})}, false},
      {"a read of devices in a column", 1, {tag(250), column({kNowhere, kNowhere}), column({"a"})}, false},
      {"a device pattern as text", 1, {tag(250), text("sys/tg_test/*"), text("a")}, false},
      {"a write of a cell", 0, {tag(253), text(kNowhere), text("a"), names({"x"})}, false},
      {"a write of a struct",
       0,
       {tag(253), text(kNowhere), text("a"), mexhost::struct_1x1({{"f", mexhost::double_scalar(1)}})},
       false},
      {"a write of names and values in columns",
       0,
       {tag(253), text(kNowhere), column({"a", "b"}), column({"x", "y"})},
       false},
      {"a command with a cell", 1, {tag(255), text(kNowhere), text("DevVarStringArray"), names({"x"})}, false},

      {"a write to devices in a column",
       1,
       {tag(253), column({kNowhere}), text("a"), mexhost::double_scalar(1)},
       false},
      {"a write to a pattern", 1, {tag(253), text("no/such/*"), text("a"), mexhost::double_scalar(1)}, false},
      {"a write of each device's value",
       1,
       {tag(253), names({kNowhere}), text("a"), text("each"), mexhost::cell_row({mexhost::double_scalar(1)})},
       false},
      {"a write to one device of a list of one",
       0,
       {tag(253), text(kNowhere), text("a"), text("each"), mexhost::cell_row({mexhost::double_scalar(1)})},
       false},
      {"a command of devices in a cell", 1, {tag(255), names({kNowhere}), text("State")}, false},
      {"a command of each device's argument",
       1,
       {tag(255), column({kNowhere, kNowhere}), text("DevLong"), text("each"), names({"x", "y"})},
       false},
      {"a command of one device with a list of one",
       1,
       {tag(255), text(kNowhere), text("DevLong"), text("each"), names({"x"})},
       false},

      {"a read of one input", 1, {tag(250), text(kNowhere)}, true},
      {"a device as a number", 1, {tag(250), mexhost::double_scalar(1), text("a")}, true},
      {"names as a char matrix", 1, {tag(250), text(kNowhere), mexhost::char_array(2, 2, "abcd")}, true},
      {"a name in a cell that is not a char row",
       1,
       {tag(250), text(kNowhere), mexhost::cell_row({mexhost::double_scalar(1)})},
       true},
      {"names in a cell, every output", 2, {tag(250), text(kNowhere), names({"a"})}, true},
      {"devices in a cell, every output", 2, {tag(250), names({kNowhere}), text("a")}, true},
      {"a time option in capitals, which the function lowers",
       1,
       {tag(250), text(kNowhere), text("a"), text("POSIX")},
       true},
      {"'datetime', which the function makes", 1, {tag(250), text(kNowhere), text("a"), text("datetime")}, true},
      {"names in a 2-D cell",
       1,
       {tag(250), text(kNowhere), mexhost::cell_matrix(2, 2, {text("a"), text("b"), text("c"), text("d")})},
       true},
      {"an empty device name, which the function refuses",
       1,
       {tag(250), mexhost::char_array(0, 0, ""), text("a")},
       true},
      {"a write of names with one value", 0, {tag(253), text(kNowhere), names({"a"}), mexhost::double_scalar(1)}, true},
      {"a write without value", 0, {tag(253), text(kNowhere), text("a")}, true},
      {"'each' in capitals, which the function lowers",
       1,
       {tag(253), names({kNowhere}), text("a"), text("EACH"), names({"x"})},
       true},
      {"one device with a list of two",
       0,
       {tag(253), text(kNowhere), text("a"), text("each"), names({"x", "y"})},
       true},
      {"a write to one device with an output",
       1,
       {tag(253), text(kNowhere), text("a"), mexhost::double_scalar(1)},
       true},
      {"a write to devices, two outputs", 2, {tag(253), names({kNowhere}), text("a"), mexhost::double_scalar(1)}, true},
      {"a write to devices asked for no output, whose first failure the function raises",
       0,
       {tag(253), names({kNowhere}), text("a"), mexhost::double_scalar(1)},
       true},
      {"a command with two arguments",
       1,
       {tag(255), text(kNowhere), text("DevLong"), mexhost::double_scalar(1), mexhost::double_scalar(2)},
       true},
  };
  for (const Case& c : cases) {
    // All cases share the checks below, so a failure can be told apart only by this text.
    SCOPED_TRACE(c.what);
    // A failure first, which a form said to be another must leave as the last error.
    call(1, {tag(5), text(kNowhere), text("double_scalar")});
    // A copy taken before the call under test, to compare with the stack after it.
    const std::vector<Entry> before = stack();
    // With nothing on the stack beforehand, the comparison below would hold even for a form that
    // resets it.
    ASSERT_FALSE(before.empty());

    mexhost::CallResult& r = call(c.nlhs, c.inputs);
    if (c.other) {
      EXPECT_TRUE(r.raised);
      // Raising alone proves little here, as a form that was run could raise too when the device
      // cannot be reached; the identifier tells the two apart.
      EXPECT_EQ(r.error_id, "velmora:other_form");
      EXPECT_EQ(stack(), before) << "nothing is reset";
    } else {
      // Whether the call raised is left open, since a read or write accepted as a form still ends
      // at a device that is not there.
      EXPECT_NE(r.error_id, "velmora:other_form") << r.error;
      // The cases with a single input are tags 0, 1 and -2, which name no device; nothing can keep
      // them from succeeding, so they are held to more.
      if (c.inputs.size() == 1) {
        EXPECT_FALSE(r.raised) << r.error;
      }
    }
  }
}

// In the functions' calls (the raising tags) a whole number is one: a fraction or a complex number is
// refused before anything is looked up, where the tag protocol's forms truncate it as they always did
// (and so fail here only at the unreachable device).
TEST_F(EngineForms, WholeNumbersAreWholeInTheFunctionsCalls) {
  // The real part, then the imaginary part, of the scalar 2 + 1i; the lambda below passes a
  // pointer to each.
  const double two_and_i[] = {2, 1};
  // Makes a new array at each use, so no two cases share one.
  const auto complex_two = [&] { return mexhost::numeric(mxDOUBLE_CLASS, 1, 1, &two_and_i[0], &two_and_i[1]); };
  struct Case {
    const char* what;
    std::vector<const mxArray*> inputs;
    // Compared whole with the first error's description, so the value must be printed as in the
    // table: 2.5, -0.5, 100.25.
    const char* refusal;  // the description refused, or null for a call that gets to the device
  };
  // The same values go to both kinds of call: 2.5 is refused by tag 117 and passes tag 17, 1.5 is
  // refused by tag 122 and passes tag 22. The count of 2 shows that tag 117 does let a whole
  // number through.
  const Case cases[] = {
      {"a count of 2.5", {tag(117), text(kNowhere), mexhost::double_scalar(2.5)}, "a whole number expected, not 2.5"},
      {"a count of 2 + 1i", {tag(117), text(kNowhere), complex_two()}, "a whole number expected, not a complex one"},
      {"a depth of -0.5",
       {tag(209), text(kNowhere), text("a"), mexhost::double_scalar(-0.5)},
       "a whole number expected, not -0.5"},
      {"a period of 100.25",
       {tag(131), text(kNowhere), text("a"), mexhost::double_scalar(100.25)},
       "a whole number expected, not 100.25"},
      {"a queue of 10.5",
       {tag(211), text(kNowhere), text("a"), text("change"), mexhost::double_scalar(10.5)},
       "a whole number expected, not 10.5"},
      {"a subscription of 1.5", {tag(212), mexhost::double_scalar(1.5)}, "a whole number expected, not 1.5"},
      {"a subscription of 2 + 1i", {tag(214), complex_two()}, "a whole number expected, not a complex one"},
      {"a source of 1.5", {tag(122), text(kNowhere), mexhost::double_scalar(1.5)}, "a whole number expected, not 1.5"},
      {"a source of 2 + 1i", {tag(122), text(kNowhere), complex_two()}, "a whole number expected, not a complex one"},
      {"a count of 2", {tag(117), text(kNowhere), mexhost::double_scalar(2)}, nullptr},
      {"the tag protocol's count of 2.5", {tag(17), text(kNowhere), mexhost::double_scalar(2.5)}, nullptr},
      {"its count of 2 + 1i", {tag(17), text(kNowhere), complex_two()}, nullptr},
      {"its source of 1.5", {tag(22), text(kNowhere), mexhost::double_scalar(1.5)}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mexhost::CallResult& r = call(1, c.inputs);
    const std::vector<Entry> s = stack();
    // Every case must leave an error, either the refusal or the failure to open the device. An
    // empty stack would also make front() below undefined.
    ASSERT_FALSE(s.empty());
    if (c.refusal != nullptr) {
      EXPECT_TRUE(r.raised);
      EXPECT_EQ(r.error_id, "velmora:invalid_argument");
      EXPECT_EQ(s.front().desc, c.refusal);
      // One entry means the refusal is the whole stack, with no failure of the device beside it.
      EXPECT_EQ(s.size(), 1u) << "refused before the device is looked up";
    } else {
      // The words common to all the refusals are looked for in every entry, not just the first, so
      // a refusal further down the stack is caught as well. Other errors are accepted, as the
      // device cannot be opened.
      for (const Entry& e : s) EXPECT_EQ(e.desc.find("whole number"), std::string::npos) << e.desc;
    }
  }
}

}  // namespace
