// The gateway's spine on our own host: dispatch, the three MATLAB errors, the error state and its two
// tags, argument checks, printing, and every out-of-memory path of its own creations.
#include <gmock/gmock.h>

#include "call/MexArgs.h"
#include "gateway/MexFile.h"
#include "support.h"

using namespace unit;
using mexhost::to_string;

namespace {

class Spine : public HostTest {};

TEST_F(Spine, VersionsAndUnknownTags) {
  // A null version marks a tag that must be refused.
  struct Case {
    std::vector<int16_t> tag;
    const char* version;
  };
  // The first element alone picks the command: {-2, 5} still answers as -2, while {43, -2} is
  // refused although a valid tag follows. The int16 limits 32767 and -32768 are the far ends of
  // the refused range.
  const Case cases[] = {
      {{-2}, "1.1.0"}, {{-1}, "2.1.1"},     {{-2, 5}, "1.1.0"}, {{-1, 43}, "2.1.1"}, {{-3}, nullptr},
      {{43}, nullptr}, {{43, -2}, nullptr}, {{32767}, nullptr}, {{-32768}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag[0]);
    mxArray* t = mexhost::numeric_row(c.tag);
    call(1, {t});
    if (c.version != nullptr) {
      // ASSERT ends the test here, so a null output never reaches to_string or mxGetM.
      ASSERT_NE(out(), nullptr);
      EXPECT_EQ(to_string(out()), c.version);
      EXPECT_EQ(mxGetM(out()), 1u);
      EXPECT_TRUE(stack().empty());
    } else {
      // An unknown tag is not a MATLAB error: the caller gets the default output, and the failure
      // shows only as one stack entry and code -1.
      EXPECT_TRUE(is_default_output(out()));
      EXPECT_EQ(
          stack(),
          (std::vector<Entry>{{"invalid command tag specified", "unknown command tag", "mexFunction", Tango::ERR}}));
      EXPECT_EQ(last_code(), -1);
    }
  }
}

// Every tag of the table reaches an operation; only those outside it take the unknown-tag path.
TEST_F(Spine, EveryTagReachesAnOperation) {
  // Gaps are collected rather than asserted one by one, so a single failure prints the whole list
  // of unanswered tags.
  std::vector<int> missing;
  for (int t = -2; t <= 42; ++t)
    if (!MexFile::answers(t)) missing.push_back(t);
  EXPECT_EQ(missing, std::vector<int>());
  // -3 and 43 are the direct neighbours of the range -2 to 42, so a table that grows at either end
  // fails here.
  EXPECT_FALSE(MexFile::answers(-3));
  EXPECT_FALSE(MexFile::answers(43));
  // Every handler reads the device name first: with no arguments at all, that is what it says.
  for (int t = 2; t <= 42; ++t) {
    SCOPED_TRACE(t);
    call(1, {tag(t)});
    EXPECT_TRUE(is_default_output(out()));
    EXPECT_EQ(stack(), (std::vector<Entry>{{"internal error", "invalid argument position specified",
                                            "MexArgs::is_string", Tango::ERR}}));
  }
}

TEST_F(Spine, UnknownTagWithoutOutputGivesTheDefaultAsAns) {
  mexhost::CallResult& r = call(0, {tag(43)});
  EXPECT_TRUE(is_default_output(r.outputs[0]));
  EXPECT_EQ(reasons(), std::vector<std::string>{"invalid command tag specified"});
}

TEST_F(Spine, MatlabErrorsLeaveThePreviousState) {
  struct Case {
    std::vector<const mxArray*> inputs;
    const char* message;
  };
  // One row for each way the tag can be unusable: no input at all, three wrong classes, and the
  // right class with no element to read. Only the last gets the "command tag missing" text, since
  // its class is correct.
  const Case cases[] = {
      {{}, "no input argument specified"},
      {{mexhost::double_scalar(9)}, "first mex function argument must be a 16 bits integer"},
      {{mexhost::numeric(mxINT32_CLASS, 1, 1)}, "first mex function argument must be a 16 bits integer"},
      {{mexhost::char_row("x")}, "first mex function argument must be a 16 bits integer"},
      {{mexhost::numeric(mxINT16_CLASS, 0, 0)}, "command tag missing: empty int16 array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    call(1, {tag(43)});  // a failing call sets the state the errors must leave alone
    // Taken as a copy while the stack holds the entry from tag 43. With an empty stack the later
    // comparison could not tell a kept state from a reset one.
    const std::vector<Entry> before = stack();
    mexhost::CallResult& r = call(1, c.inputs);
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, c.message);
    EXPECT_EQ(stack(), before);
    EXPECT_EQ(last_code(), -1);
  }
}

TEST_F(Spine, EveryTagButZeroAndOneResetsTheState) {
  call(1, {tag(43)});
  EXPECT_EQ(last_code(), -1);
  EXPECT_EQ(last_code(), -1) << "tag 0 twice gives the same code";
  call(1, {tag(1)});
  // The struct array has one column per stack entry, so a single failure gives N equal to 1.
  EXPECT_EQ(mxGetN(out()), 1u) << "tag 1 after tag 0 still has the stack";
  call(1, {tag(-2)});
  EXPECT_EQ(last_code(), 0);
  EXPECT_TRUE(stack().empty());
}

TEST_F(Spine, ErrorStackStructAndSeverityNames) {
  // A successful command empties the stack first, so tag 1 has nothing to report and must still
  // return a struct with its fields.
  call(1, {tag(-2)});
  call(1, {tag(1)});
  ASSERT_TRUE(mxIsStruct(out()));
  EXPECT_EQ(mxGetM(out()), 1u);
  EXPECT_EQ(mxGetN(out()), 0u) << "after success: 1-by-0 with the five fields";
  const char* fields[] = {"reason", "desc", "origin", "severity", "severity_str"};
  ASSERT_EQ(mxGetNumberOfFields(out()), 5);
  for (int f = 0; f < 5; ++f) EXPECT_STREQ(mxGetFieldNameByNumber(out(), f), fields[f]);

  // set_error starts a new stack and each push_error appends, so r0, r1 and r2 land in columns 0,
  // 1 and 2 in that order.
  MexUtils::instance()->set_error("r0", "d0", "o0", Tango::WARN);
  MexUtils::instance()->push_error("r1", "d1", "o1", Tango::ERR);
  MexUtils::instance()->push_error("r2", "d2", "o2", Tango::PANIC);
  // A severity past PANIC cannot arrive: the ORB refuses an enumeration value it does not know.
  call(1, {tag(1)});
  // Must hold before the loop, which indexes three columns without checking further.
  ASSERT_EQ(mxGetN(out()), 3u);
  const char* names[] = {"Warning", "Error", "Panic"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    EXPECT_EQ(to_string(mxGetFieldByNumber(out(), i, 0)), "r" + n);
    EXPECT_EQ(to_string(mxGetFieldByNumber(out(), i, 1)), "d" + n);
    EXPECT_EQ(to_string(mxGetFieldByNumber(out(), i, 2)), "o" + n);
    // Works because WARN, ERR and PANIC have the values 0, 1 and 2, the same order in which the
    // entries were added; names[i] relies on it too.
    EXPECT_EQ(*mxGetPr(mxGetFieldByNumber(out(), i, 3)), static_cast<double>(i));
    EXPECT_EQ(to_string(mxGetFieldByNumber(out(), i, 4)), names[i]);
  }
}

TEST_F(Spine, SetAndPushKeepOrderAndCode) {
  MexUtils* u = MexUtils::instance();
  u->reset_error();
  u->push_error("pushed", "alone", "here");
  EXPECT_EQ(last_code(), 0) << "a push alone leaves the code at 0";
  Tango::DevFailed e;
  // The sequence needs its length before any element is assigned.
  e.errors.length(3);
  for (CORBA::ULong i = 0; i < 3; ++i) {
    // The string member takes ownership of the char* it is given, so it needs a string_dup copy;
    // the temporary std::string is gone at the end of the statement.
    e.errors[i].reason = CORBA::string_dup(("tango" + std::to_string(i)).c_str());
    e.errors[i].desc = CORBA::string_dup("d");
    e.errors[i].origin = CORBA::string_dup("o");
    e.errors[i].severity = Tango::PANIC;
  }
  // Replaces the stack, so "pushed" is missing from the reasons below, and sets the code to -1,
  // which a push does not do.
  u->set_error(e);
  u->push_error(std::string("handler"), std::string("d"), std::string("o"));
  EXPECT_EQ(reasons(), (std::vector<std::string>{"tango0", "tango1", "tango2", "handler"}));
  EXPECT_EQ(stack()[0].severity, Tango::PANIC) << "Tango entries keep their severity";
  EXPECT_EQ(last_code(), -1);
  u->push_error(e);
  // Pushing a DevFailed appends all its entries: four already there plus three makes seven.
  EXPECT_EQ(stack().size(), 7u);
}

// Typed at the prompt (no output asked for), a tag still gives its result, as `ans`: tags 0 and 1
// show the state of the failure before them and leave it as it was.
TEST_F(Spine, NoOutputAskedGivesTheResultAsAns) {
  call(1, {tag(43)});
  const std::vector<Entry> failure = stack();
  mexhost::CallResult& code = call(0, {tag(0)});
  ASSERT_NE(code.outputs[0], nullptr);
  EXPECT_EQ(*mxGetPr(code.outputs[0]), -1.0);
  mexhost::CallResult& errors = call(0, {tag(1)});
  ASSERT_NE(errors.outputs[0], nullptr);
  EXPECT_EQ(to_string(mxGetField(errors.outputs[0], 0, "reason")), "invalid command tag specified");
  // Both reports above have run by now, so this shows that neither altered the stack.
  EXPECT_EQ(stack(), failure);
  EXPECT_EQ(last_code(), -1);
  mexhost::CallResult& version = call(0, {tag(-2)});
  EXPECT_EQ(to_string(version.outputs[0]), "1.1.0");
  EXPECT_EQ(last_code(), 0);
}

TEST_F(Spine, ClearRunsTheExitHookAndTheNextCallStartsAgain) {
  ASSERT_TRUE(mexhost::has_exit_hook());
  // Counted while the gateway is initialised, so the error code array is included and the count
  // must drop by exactly one after the clear.
  const size_t persistent = mexhost::persistent_arrays();
  mexhost::clear_mex();
  EXPECT_EQ(MexFile::initialized, 0);
  // After a clear there is no MexUtils until another call creates one, so its instance must not be
  // used in between.
  EXPECT_EQ(MexUtils::instance(), nullptr);
  EXPECT_EQ(mexhost::persistent_arrays(), persistent - 1) << "the error code array went with MexUtils";
  call(1, {tag(-2)});
  EXPECT_EQ(to_string(out()), "1.1.0");
  EXPECT_EQ(MexFile::initialized, 1);
  EXPECT_TRUE(mexhost::has_exit_hook());
}

TEST_F(Spine, NoArrayOutlivesACallButThePersistentOnes) {
  const size_t persistent = mexhost::persistent_arrays();
  // Mixes the paths that own arrays differently: versions, state reports, an unknown tag, and two
  // device commands that fail for want of a device name.
  for (int t : {-2, -1, 0, 1, 43, 5, 2}) {
    SCOPED_TRACE(t);
    call(1, {tag(t)});
    // The extra double stands where a device command expects its name, so tags 5 and 2 now fail on
    // the type instead of on the missing position.
    call(1, {tag(t), mexhost::double_scalar(1)});
  }
  // Called by hand to release what the fixture holds before counting. The framework calls it again
  // after the test, so it must tolerate running twice.
  TearDown();
  mexhost::destroy_all_test_arrays();
  EXPECT_EQ(mexhost::persistent_arrays(), persistent);
  EXPECT_EQ(mexhost::live_arrays(), persistent) << ::testing::PrintToString(mexhost::live_array_descriptions());
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u);
}

// Every creation the spine makes, made to fail in turn: no crash, no leak, a sound error state.
TEST_F(Spine, OutOfMemoryOnEachCreation) {
  struct Case {
    int tag;
    // Number of entries put on the stack before the call, so that tags 0 and 1 have a state to
    // report and to preserve.
    int entries;
  };
  for (const Case& c : {Case{-2, 0}, Case{-1, 0}, Case{0, 1}, Case{1, 2}, Case{43, 0}}) {
    SCOPED_TRACE(c.tag);
    // Rebuilds the same state before every run, so each run makes the same creations as the
    // counted one and k keeps its meaning.
    auto prepare = [&] {
      MexUtils::instance()->reset_error();
      for (int i = 0; i < c.entries; ++i) MexUtils::instance()->push_error("r", "d", "o");
    };
    prepare();
    // A run without faults counts the creations; that count then bounds k, so a creation added to
    // the gateway later is covered without editing the test.
    mexhost::count_creations();
    call(1, {tag(c.tag)});
    const int creations = mexhost::creations_since_reset();
    // A count of zero would skip the loop below and let the test pass without checking anything.
    ASSERT_GT(creations, 0);
    for (int k = 1; k <= creations; ++k) {
      SCOPED_TRACE(k);
      prepare();
      // Read before the fault is armed, so that reading the state cannot meet the failure meant
      // for the call.
      const std::vector<Entry> before = stack();
      mexhost::fail_creation_at(k);
      mexhost::CallResult& r = call(1, {tag(c.tag)});
      EXPECT_FALSE(r.raised);
      switch (c.tag) {
        case -2:
        case -1:
          // Only the last entry is examined, since the failed string is the final thing recorded.
          EXPECT_EQ(stack().back().desc, "mxCreateString failed");
          EXPECT_EQ(stack().back().reason, "out of memory");
          break;
        case 0:
        case 1:
          EXPECT_EQ(r.outputs[0], nullptr) << "nothing half-built is handed out";
          EXPECT_EQ(stack(), before) << "the state to report is kept";
          break;
        default:
          EXPECT_EQ(r.outputs[0], nullptr) << "the default output itself could not be made";
          // The failure to make the default output adds no entry of its own; the unknown tag stays
          // the only reason.
          EXPECT_EQ(reasons(), std::vector<std::string>{"invalid command tag specified"});
      }
      // Disarms the fault before the next round prepares its state.
      mexhost::reset_faults();
    }
  }
}

TEST_F(Spine, MissingErrorCodeArrayFailsOnlyTheCodeOperations) {
  // The error code array is created only during initialisation, so the gateway has to be cleared
  // for the next call to attempt it again.
  mexhost::clear_mex();
  mexhost::fail_creation_at(1);  // the error code array made by the first call's initialisation
  mexhost::CallResult& r = call(1, {tag(0)});
  EXPECT_FALSE(r.raised);
  EXPECT_EQ(r.outputs[0], nullptr);
  // Without the array the setter reports failure instead of writing through a null pointer.
  EXPECT_EQ(MexUtils::instance()->set_global_error_code(-1), kError);
  call(1, {tag(43)});
  EXPECT_EQ(reasons(), std::vector<std::string>{"invalid command tag specified"}) << "the stack still works";
  call(1, {tag(1)});
  EXPECT_EQ(mxGetN(out()), 1u);
  mexhost::clear_mex();  // the next test starts with a sound error code array
}

// ---- MexArgs ------------------------------------------------------------------------------------

class Args : public HostTest {
 protected:
  // Checks run on a holder of our own with these inputs and two output slots.
  MexArgs args_;
  // Two slots, so nlhs may be 0, 1 or 2 in these tests but no more.
  mxArray* plhs_[2] = {nullptr, nullptr};
  // A member, because args_ is given a bare pointer to the elements and is used after with() has
  // returned.
  std::vector<const mxArray*> inputs_;
  // Installs the inputs and empties the error state, so whatever is on the stack afterwards comes
  // from the check under test. Position 0 is the tag; arguments proper start at 1.
  void with(std::vector<const mxArray*> inputs, int nlhs = 1) {
    inputs_ = std::move(inputs);
    args_.set(nlhs, plhs_, static_cast<int>(inputs_.size()), inputs_.data());
    MexUtils::instance()->reset_error();
  }
  // Expects exactly one entry. On an empty stack it returns a blank Entry, so the caller's
  // comparison fails without indexing past the end.
  Entry only_entry() {
    EXPECT_EQ(stack().size(), 1u);
    return stack().empty() ? Entry{} : stack()[0];
  }
};

TEST_F(Args, Strings) {
  std::string s;
  with({tag(2), text("sys/tg_test/1")});
  EXPECT_TRUE(args_.is_string(1, 1));
  EXPECT_EQ(args_.get_input_string(1, s, 1), kNoError);
  EXPECT_EQ(s, "sys/tg_test/1");
  EXPECT_EQ(mexhost::char_array(2, 3, "adbecf") != nullptr, true);

  struct Case {
    std::vector<const mxArray*> inputs;
    int pos;
    Entry entry;
  };
  // Positions count from the tag as 0, and the message repeats that number: with tag, "a" and a
  // cell, position 2 is the cell and is reported as #2. Positions past the end or negative are an
  // internal error, not a bad argument.
  const Case cases[] = {
      {{tag(2)}, 1, {"internal error", "invalid argument position specified", "MexArgs::is_string", Tango::ERR}},
      {{tag(2)}, -1, {"internal error", "invalid argument position specified", "MexArgs::is_string", Tango::ERR}},
      {{tag(2), mexhost::double_scalar(1)},
       1,
       {"invalid argument specified", "input argument #1 must be a string", "MexArgs::is_string", Tango::ERR}},
      {{tag(2), text("a"), mexhost::cell_row({})},
       2,
       {"invalid argument specified", "input argument #2 must be a string", "MexArgs::is_string", Tango::ERR}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.desc);
    with(c.inputs);
    EXPECT_EQ(args_.get_input_string(c.pos, s, 1), kError);
    // The origin is is_string even though get_input_string was called: the position and type check
    // is delegated, and it records the only entry.
    EXPECT_EQ(only_entry(), c.entry);
    // Installed again to clear the entry just recorded; otherwise the empty-stack check below
    // would fail.
    with(c.inputs);
    EXPECT_FALSE(args_.is_string(c.pos, 0));
    EXPECT_TRUE(stack().empty()) << "flag 0 records nothing";
  }

  // Any shape of char array is text, read column by column; each character up to U+00FF is its byte,
  // and one past it is refused.
  with({tag(2), mexhost::char_array(2, 3, "adbecf")});
  EXPECT_EQ(args_.get_input_string(1, s, 1), kNoError);
  // The 2-by-3 array has the rows "abc" and "def"; going down its columns gives a, d, b, e, c, f.
  EXPECT_EQ(s, "adbecf");
  with({tag(2), mexhost::char_row(std::u16string(u"\u00e9\u00ff"))});
  EXPECT_EQ(args_.get_input_string(1, s, 1), kNoError);
  // Two characters become two bytes, not the four that UTF-8 would need.
  EXPECT_EQ(s, "\xe9\xff");
  with({tag(2), mexhost::char_row(std::u16string(u"a\u20ac"))});
  EXPECT_EQ(args_.get_input_string(1, s, 1), kError);
  EXPECT_EQ(only_entry(), (Entry{"invalid argument specified",
                                 "input argument #1 holds a character past U+00FF, which a Tango string cannot carry",
                                 "MexArgs::get_input_string", Tango::ERR}));
  // A NUL is found in the characters themselves, wherever it stands: a text whose converted copy
  // would be longer than its characters (UTF-8) hides none.
  with({tag(2), mexhost::char_row(std::u16string(u"\u00e9\u00e9\u00e9\0x", 5))});
  // The explicit length 5 keeps the NUL and the x in the string. In UTF-8 the three leading
  // characters take 6 bytes, already more than 5, so comparing the converted length with the
  // character count would miss the NUL.
  EXPECT_EQ(args_.get_input_string(1, s, 1), kError);
  EXPECT_EQ(only_entry(), (Entry{"invalid argument specified",
                                 "input argument #1 holds a NUL character, which a Tango string cannot carry",
                                 "MexArgs::get_input_string", Tango::ERR}));
  // Checked after the refusals as well, so the error paths must free their temporary buffers too.
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u);
}

TEST_F(Args, ArraysByClassAndShape) {
  mxArray* row2 = mexhost::numeric(mxDOUBLE_CLASS, 1, 2);
  mxArray* i32 = mexhost::numeric(mxINT32_CLASS, 1, 1);
  mxArray* cell21 = mexhost::cell_row({});
  mxArray* cell_col = mexhost::numeric(mxDOUBLE_CLASS, 2, 1);
  struct Case {
    const mxArray* a;
    // In each of these -1 accepts anything.
    int cls, m, n;
    const char* desc;
  };
  // The message is built from the request, not from the array received: a free dimension prints as
  // m or n, and a free class drops its name, as in "1-by-1 array expected". A null desc marks a
  // combination that is accepted.
  const Case cases[] = {
      {row2, mxDOUBLE_CLASS, 1, 1, "1-by-1 double array expected"},
      {i32, mxDOUBLE_CLASS, 1, 1, "1-by-1 double array expected"},
      {cell_col, mxCELL_CLASS, 1, -1, "1-by-n cell array expected"},
      {cell_col, mxSTRUCT_CLASS, 1, -1, "1-by-n struct array expected"},
      {row2, mxDOUBLE_CLASS, -1, 3, "m-by-3 double array expected"},
      {row2, -1, 1, 1, "1-by-1 array expected"},
      {row2, mxDOUBLE_CLASS, 1, 2, nullptr},
      {cell21, mxCELL_CLASS, 1, -1, nullptr},
      {i32, -1, -1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc ? c.desc : "accepted");
    with({tag(4), text("d"), text("c"), c.a});
    const mxArray* got = args_.get_input_array(3, c.cls, c.m, c.n, 1);
    if (c.desc == nullptr) {
      // The caller's own array comes back, not a copy.
      EXPECT_EQ(got, c.a);
      EXPECT_TRUE(stack().empty());
    } else {
      EXPECT_EQ(got, nullptr);
      EXPECT_EQ(only_entry(), (Entry{"invalid argument specified", c.desc, "MexArgs::get_input_array", Tango::ERR}));
    }
  }
  with({tag(4)});
  // With class and both dimensions left free, only the missing position can cause this refusal.
  EXPECT_EQ(args_.get_input_array(3, -1, -1, -1, 1), nullptr);
  EXPECT_EQ(only_entry(),
            (Entry{"internal error", "invalid argument position specified", "MexArgs::get_input_array", Tango::ERR}));
}

TEST_F(Args, OutputsAndDefaultValue) {
  // Output 0 is there with no output asked for (the host's `ans`); past it, only what was asked.
  mxArray* a = mexhost::double_scalar(1);
  with({tag(2)}, 0);
  // Tried before output 0, to show that position 1 is out of range when no output was requested,
  // even though plhs_ has room for it.
  EXPECT_EQ(args_.set_output_array(1, a, 1), kError);
  EXPECT_EQ(only_entry(),
            (Entry{"internal error", "invalid argument position specified", "MexArgs::set_output_array", Tango::ERR}));
  EXPECT_EQ(args_.set_output_array(0, a, 1), kNoError);
  EXPECT_EQ(plhs_[0], a);
  with({tag(2)}, 2);
  // With two outputs requested the valid positions are 0 and 1, so 2 and -1 are the nearest
  // refusals on each side.
  EXPECT_EQ(args_.set_output_array(2, a, 1), kError);
  EXPECT_EQ(args_.set_output_array(-1, a, 1), kError);
  EXPECT_EQ(args_.set_output_array(1, a, 1), kNoError);
  EXPECT_EQ(plhs_[1], a);

  mxArray* d1 = args_.default_prhs();
  mxArray* d2 = args_.default_prhs();
  ASSERT_NE(d1, nullptr);
  EXPECT_NE(d1, d2) << "every default value is a new array";
  EXPECT_TRUE(is_default_output(d1));
  // Freed before d2 is examined, so any storage shared between the two would show up in the next
  // check.
  mxDestroyArray(d1);
  EXPECT_TRUE(is_default_output(d2)) << "the caller may free one without touching the next";
  mxDestroyArray(d2);
}

// ---- printing -------------------------------------------------------------------------------

TEST_F(Spine, NotifyPrintsAnyLengthAndPercentSignsAsText) {
  mexhost::clear_printed();
  // Long enough to expose output cut off by a modest fixed-size buffer.
  const std::string long_text(2000, 'x');
  MexUtils::instance()->notify("%s", long_text.c_str());
  EXPECT_EQ(mexhost::printed_text(), long_text);
  mexhost::clear_printed();
  MexUtils::instance()->notify("100%% of %s and %d%%", "this", 5);
  EXPECT_EQ(mexhost::printed_text(), "100% of this and 5%");
  mexhost::clear_printed();
  // The std::string form must print its text as it stands. Used as a format, %s and %d would read
  // arguments that were never passed, and %n would write through one.
  MexUtils::instance()->notify(std::string("50% %s %d %n"));
  EXPECT_EQ(mexhost::printed_text(), "50% %s %d %n");
  mexhost::clear_printed();
  MexUtils::instance()->notify("%s", "");
  // Looks at the list of prints rather than the joined text, which would be empty even if an empty
  // string had been printed.
  EXPECT_TRUE(mexhost::printed().empty()) << "nothing formatted, nothing printed";
}

}  // namespace
