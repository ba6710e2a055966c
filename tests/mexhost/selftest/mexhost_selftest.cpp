// The MEX host's own checks, through a small MEX file whose first input names what it does.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "mexhost.h"

namespace {

// Null means no cache has been built. keep() fills it on its first call, and a test reads it
// directly to check that the array it points to is persistent.
mxArray* cache = nullptr;  // the MEX file's persistent state

// Runs as the exit hook that keep() registers. Resetting the pointer matters as much as the
// destroy: keep() tests it for null, so a stale value would stop it from building a new cache
// after a clear.
void release_cache() {
  mxDestroyArray(cache);
  cache = nullptr;
}

// Never returns, so callers can go on using the pointer they just checked without an else branch.
// The step number ends up in the message, where the fault test matches it against the creation it
// made fail.
[[noreturn]] void out_of_memory(int step) { mexErrMsgIdAndTxt("selftest:oom", "out of memory at step %d", step); }

// Temporaries, an output, a contained array, a replaced cell slot and persistent state.
void keep(mxArray* plhs[]) {
  const char* names[] = {"value"};
  mxArray* out = mxCreateStructMatrix(1, 1, 1, names);
  mxSetField(out, 0, "value", mxCreateDoubleScalar(7));
  // The order of creation here is checked by the test: this scalar, then the cell, then the "a"
  // dropped from its slot. "b" is not listed separately because the cell still holds it.
  mxCreateDoubleScalar(1);  // dropped: the host reclaims it
  mxArray* cell = mxCreateCellMatrix(1, 2);
  mxSetCell(cell, 0, mxCreateString("a"));
  mxSetCell(cell, 0, mxCreateString("b"));  // "a" is let go, not freed
  // Later calls reuse the array, so running keep twice still leaves one persistent array. The hook
  // is registered in the same branch, together with the array it has to free.
  if (cache == nullptr) {
    cache = mxCreateDoubleMatrix(2, 2, mxREAL);
    mexMakeArrayPersistent(cache);
    mexAtExit(release_cache);
  }
  plhs[0] = out;
}

// One creation of each kind, each checked; a failure raises and leaves the clean-up to the host.
void build(mxArray* plhs[], const mxArray* arg) {
  char* text = mxArrayToString(arg);
  if (text == nullptr) mexErrMsgTxt("out of memory (text)");
  const char* names[] = {"name", "data", "copy", "flipped"};
  mxArray* s = mxCreateStructMatrix(1, 1, 4, names);
  // The step numbers 1 to 5 follow the order of the creations below. Adding, removing or moving a
  // creation means renumbering them and changing the expected count in the fault test.
  if (s == nullptr) {
    // The text is still allocated on this path alone; the later failures come after the mxFree
    // below. The fault test ends by requiring that no such allocation is outstanding.
    mxFree(text);
    out_of_memory(1);
  }
  mxArray* name = mxCreateString(text);
  mxFree(text);
  if (name == nullptr) out_of_memory(2);
  mxSetField(s, 0, "name", name);
  mxArray* data = mxCreateNumericMatrix(1, 3, mxINT32_CLASS, mxREAL);
  if (data == nullptr) out_of_memory(3);
  mxSetField(s, 0, "data", data);
  // A duplicate is needed because an input may not be stored in another array; the store-input
  // command shows the violation that causes.
  mxArray* copy = mxDuplicateArray(arg);
  if (copy == nullptr) out_of_memory(4);
  mxSetField(s, 0, "copy", copy);
  mxArray* flipped = nullptr;
  // The fifth creation happens inside the host's transpose, so its failure shows up as a nonzero
  // return rather than a null pointer. data is already a field of s and is merely read here.
  if (mexCallMATLAB(1, &flipped, 1, &data, "transpose") != 0) out_of_memory(5);
  mxSetField(s, 0, "flipped", flipped);
  // Set last, so a failure at an earlier step leaves the half-built struct as an ordinary
  // temporary for the host to reclaim.
  plhs[0] = s;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  (void)nlhs;
  char* text = mxArrayToString(prhs[0]);
  if (text == nullptr) mexErrMsgTxt("out of memory (text)");
  // Copying into a std::string lets the host's buffer be freed at once, before a branch below can
  // raise, throw or return.
  const std::string cmd = text;
  mxFree(text);
  // The cast drops const so that the misuse commands can destroy, store or write to an input. It
  // is null when just the command was given, so commands that use arg need a second input.
  mxArray* arg = nrhs > 1 ? const_cast<mxArray*>(prhs[1]) : nullptr;

  if (cmd == "keep") {
    keep(plhs);
  } else if (cmd == "build") {
    build(plhs, arg);
  } else if (cmd == "raise") {
    mxCreateDoubleScalar(1);
    // An output set before the raise is discarded too: the test expects this 1x7 text among the
    // reclaimed arrays and a null output.
    plhs[0] = mxCreateString("partial");
    mexErrMsgIdAndTxt("selftest:raise", "bad value %d", 42);
  } else if (cmd == "throw") {
    throw std::runtime_error("boom");
  } else if (cmd == "transpose") {
    if (mexCallMATLAB(1, plhs, 1, &arg, "transpose") != 0) mexErrMsgTxt("transpose failed");
  } else if (cmd == "print") {
    mexPrintf("%s", mexhost::to_string(arg).c_str());
    mexPrintf("%d-%s", 5, "x");
  } else if (cmd == "double-destroy") {
    mxArray* a = mxCreateDoubleScalar(1);
    mxDestroyArray(a);
    mxDestroyArray(a);
  } else if (cmd == "use-after-destroy") {
    mxArray* a = mxCreateDoubleScalar(1);
    mxDestroyArray(a);
    // The read of the destroyed array is recorded, not fatal, so the call goes on to create an
    // output and returns normally.
    plhs[0] = mxCreateDoubleScalar(static_cast<double>(mxGetM(a)));
  } else if (cmd == "destroy-contained") {
    mxArray* c = mxCreateCellMatrix(1, 1);
    mxArray* s = mxCreateString("x");
    mxSetCell(c, 0, s);
    mxDestroyArray(s);
  } else if (cmd == "store-twice") {
    mxArray* s = mxCreateString("x");
    // Both cells are dropped temporaries, so the host has to reclaim two containers that were
    // given the same string.
    mxSetCell(mxCreateCellMatrix(1, 1), 0, s);
    mxSetCell(mxCreateCellMatrix(1, 1), 0, s);
  } else if (cmd == "destroy-input") {
    mxDestroyArray(arg);
  } else if (cmd == "store-input") {
    plhs[0] = mxCreateCellMatrix(1, 1);
    mxSetCell(plhs[0], 0, arg);
  } else if (cmd == "modify-input") {
    mxGetPr(arg)[0] = 99;
  } else if (cmd == "beyond-nlhs") {
    plhs[1] = mxCreateDoubleScalar(1);
  } else if (cmd == "output-contained") {
    mxArray* c = mxCreateCellMatrix(1, 1);
    mxSetCell(c, 0, mxCreateDoubleScalar(1));
    // The output is still owned by a cell that is itself a temporary, so reclaiming the cell and
    // returning the element conflict.
    plhs[0] = mxGetCell(c, 0);
  } else {
    mexErrMsgTxt("unknown command");
  }
}

namespace {

using mexhost::call;

class MexHost : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the scope opens before the test body and closes
  // after it. Tests that do not use the fixture declare their own.
  mexhost::Scope scope;
};

TEST_F(MexHost, ReclaimsTemporariesButNotOutputsContainedOrPersistentArrays) {
  const size_t before = mexhost::live_arrays();
  for (int nlhs : {1, 0}) {  // plhs[0] is an output even when none was asked for, as MATLAB's ans
    SCOPED_TRACE(nlhs);
    auto r = call(nlhs, {mexhost::char_row("keep")});
    ASSERT_FALSE(r.raised) << r.error;
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(r.reclaimed, (std::vector<std::string>{"double 1x1", "cell 1x2", "char 1x1"}));
    mxArray* value = mxGetField(r.outputs[0], 0, "value");
    ASSERT_TRUE(mexhost::is_live(value));
    EXPECT_EQ(mxGetScalar(value), 7.0);
    EXPECT_TRUE(mexhost::is_persistent(cache));
    EXPECT_EQ(mexhost::persistent_arrays(), 1u);
    // the command text, the output struct with its field, the persistent cache
    EXPECT_EQ(mexhost::live_arrays(), before + 4);
    mexhost::destroy_outputs(r);
    EXPECT_FALSE(mexhost::is_live(value));
    // Removes the command text, so that between passes just the cache is left above the starting
    // count.
    mexhost::destroy_all_test_arrays();
  }
  EXPECT_EQ(mexhost::live_arrays(), before + 1);
  mexhost::clear_mex();  // the MEX file's hook frees its cache
  EXPECT_EQ(mexhost::persistent_arrays(), 0u);
  EXPECT_FALSE(mexhost::has_exit_hook());
  EXPECT_EQ(mexhost::live_arrays(), before);
  EXPECT_TRUE(mexhost::violations().empty());
}

TEST_F(MexHost, ErrorsUnwindTheCallAndDiscardItsArrays) {
  mxArray* cmd = mexhost::char_row("raise");
  // Taken after the command text exists, so equality after the call means that what the call
  // itself created is gone.
  const size_t before = mexhost::live_arrays();
  auto r = call(1, {cmd});
  EXPECT_TRUE(r.raised);
  EXPECT_EQ(r.error, "bad value 42");
  EXPECT_EQ(r.error_id, "selftest:raise");
  EXPECT_EQ(r.outputs, std::vector<mxArray*>{nullptr});
  EXPECT_EQ(r.reclaimed, (std::vector<std::string>{"double 1x1", "char 1x7"}));
  EXPECT_EQ(mexhost::live_arrays(), before);
  EXPECT_TRUE(mexhost::violations().empty());

  // Any other exception is the MEX file's fault, not a MATLAB error.
  r = call(1, {mexhost::char_row("throw")});
  EXPECT_TRUE(r.raised);
  EXPECT_EQ(mexhost::violations(), std::vector<std::string>{"C++ exception escaped: boom"});
}

TEST_F(MexHost, InjectedFaultsHitTheNthCreationOrString) {
  // Both inputs are made before counting starts and are reused by all the calls below, so they
  // affect neither the counts nor the live total.
  mxArray* cmd = mexhost::char_row("build");
  mxArray* arg = mexhost::char_row("abc");
  const size_t before = mexhost::live_arrays();

  mexhost::count_creations();
  auto r = call(1, {cmd, arg});
  ASSERT_FALSE(r.raised) << r.error;
  const int creations = mexhost::creations_since_reset();
  const int strings = mexhost::strings_since_reset();
  EXPECT_EQ(creations, 5);  // struct, string, numeric, duplicate, transpose
  // One string is the command read in mexFunction, the other the argument read in build().
  EXPECT_EQ(strings, 2);
  EXPECT_EQ(mexhost::values<int32_t>(mxGetField(r.outputs[0], 0, "data")), std::vector<int32_t>(3, 0));
  EXPECT_EQ(mxGetM(mxGetField(r.outputs[0], 0, "flipped")), 3u);
  EXPECT_EQ(mexhost::to_string(mxGetField(r.outputs[0], 0, "copy")), "abc");
  mexhost::destroy_outputs(r);

  // The loop covers the count measured above. With n = 3, the struct and the name succeed, the
  // numeric matrix comes back null and the error reads "out of memory at step 3".
  for (int n = 1; n <= creations; ++n) {
    mexhost::fail_creation_at(n);
    r = call(1, {cmd, arg});
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, "out of memory at step " + std::to_string(n));
    EXPECT_EQ(mexhost::live_arrays(), before) << "creation " << n;
  }
  for (int n = 1; n <= strings; ++n) {
    mexhost::fail_string_at(n);
    r = call(1, {cmd, arg});
    // The first string fails in mexFunction and the second in build(); both places raise the same
    // text, so one expectation serves for both.
    EXPECT_EQ(r.error, "out of memory (text)") << "string " << n;
    EXPECT_EQ(mexhost::live_arrays(), before);
  }
  // Faults are one-shot: the next call goes through.
  r = call(1, {cmd, arg});
  EXPECT_FALSE(r.raised) << r.error;
  mexhost::destroy_outputs(r);
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u);
  EXPECT_TRUE(mexhost::violations().empty());
}

TEST_F(MexHost, TransposeKeepsClassAndMovesEachElement) {
  const int32_t ints[] = {1, 2, 3, 4, 5, 6};  // 3x2, column-major
  const double re[] = {1, 2, 3, 4, 5, 6};     // 2x3
  const double im[] = {-1, -2, -3, -4, -5, -6};
  auto r = call(1, {mexhost::char_row("transpose"), mexhost::numeric(mxINT32_CLASS, 3, 2, ints)});
  ASSERT_FALSE(r.raised) << r.error;
  EXPECT_EQ(mxGetClassID(r.outputs[0]), mxINT32_CLASS);
  EXPECT_EQ(mxGetM(r.outputs[0]), 2u);
  EXPECT_EQ(mxGetN(r.outputs[0]), 3u);
  // The input's columns are {1,2,3} and {4,5,6}. Its rows become the output's columns {1,4}, {2,5}
  // and {3,6}, which are then read in storage order.
  EXPECT_EQ(mexhost::values<int32_t>(r.outputs[0]), (std::vector<int32_t>{1, 4, 2, 5, 3, 6}));

  r = call(1, {mexhost::char_row("transpose"), mexhost::numeric(mxDOUBLE_CLASS, 2, 3, re, im)});
  ASSERT_FALSE(r.raised) << r.error;
  EXPECT_EQ(mxGetM(r.outputs[0]), 3u);
  EXPECT_TRUE(mxIsComplex(r.outputs[0]));
  EXPECT_EQ(mexhost::values<double>(r.outputs[0]), (std::vector<double>{1, 3, 5, 2, 4, 6}));
  // The imaginary parts move with their elements and keep their sign: this is the plain transpose,
  // not the conjugate one.
  EXPECT_EQ(mexhost::imag_values<double>(r.outputs[0]), (std::vector<double>{-1, -3, -5, -2, -4, -6}));
  EXPECT_TRUE(r.reclaimed.empty());

  // Unlike the one-shot creation faults, this is a switch, so it is turned off again before the
  // direct call below.
  mexhost::fail_call_matlab(true);
  r = call(1, {mexhost::char_row("transpose"), mexhost::double_scalar(1)});
  EXPECT_EQ(r.error, "transpose failed");
  mexhost::fail_call_matlab(false);

  mxArray* in = mexhost::double_scalar(1);
  mxArray* out = nullptr;
  // An unsupported function name fails through the return value, leaves the output pointer null
  // and also records a violation.
  EXPECT_NE(mexCallMATLAB(1, &out, 1, &in, "fliplr"), 0);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(mexhost::violations().size(), 1u);
  EXPECT_NE(mexhost::violations()[0].find("only provides transpose"), std::string::npos);
}

TEST(MexHostText, StringsAreColumnMajorCopiesThatMustBeFreed) {
  mexhost::Scope scope;
  const char* rows[] = {"abc", "de"};
  // The shorter row is padded with a space to give a 2x3 array. Reading down the columns yields a,
  // d, b, e, c and the space.
  mxArray* padded = mxCreateCharMatrixFromStrings(2, rows);
  mxArray* wide = mexhost::char_row(u"A\u00e9\u20ac\U0001F600");
  mxArray* empty = mxCreateString("");
  EXPECT_EQ(mxGetM(empty), 0u);
  EXPECT_EQ(mxGetN(empty), 0u);

  char* a = mxArrayToString(padded);
  char* b = mxArrayToString(wide);
  char* c = mxArrayToString(empty);
  EXPECT_STREQ(a, "adbec ");
  // Up to 0xFF a character is one byte; above, UTF-8 (a surrogate pair as one code point).
  EXPECT_STREQ(b, "A\xE9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_STREQ(c, "");
  EXPECT_EQ(mxArrayToString(mexhost::double_scalar(1)), nullptr);
  // The empty string counts as well, since it is a real allocation that needs mxFree. The null
  // returned for the non-char array adds nothing.
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 3u);
  mxFree(a);
  mxFree(b);
  mxFree(c);
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u);
  EXPECT_TRUE(mexhost::violations().empty());
  // A second free of the same pointer is deliberate here; the host records it as a violation.
  mxFree(a);
  EXPECT_EQ(mexhost::violations().size(), 1u);
}

TEST_F(MexHost, PrintedTextIsCapturedWhole) {
  const std::string long_text(10000, 'z');
  auto r = call(0, {mexhost::char_row("print"), mexhost::char_row(long_text)});
  ASSERT_FALSE(r.raised) << r.error;
  // One entry per mexPrintf call, with the formatting already applied. The 10000 characters check
  // that long output is not cut off.
  EXPECT_EQ(mexhost::printed(), (std::vector<std::string>{long_text, "5-x"}));
  EXPECT_EQ(mexhost::printed_text(), long_text + "5-x");
}

// Misuse is recorded, never acted on: the host neither crashes nor frees anything twice, and the
// call's temporaries are still reclaimed.
TEST_F(MexHost, MisuseIsRecordedAsAViolation) {
  const struct {
    const char* command;
    const char* expected;
  } cases[] = {
      {"double-destroy", "mxDestroyArray: double destroy of double 1x1"},
      {"use-after-destroy", "mxGetM: use of destroyed double 1x1"},
      {"destroy-contained", "mxDestroyArray: char 1x1"},
      {"store-twice", "mxSetCell: char 1x1"},
      {"destroy-input", "mxDestroyArray: double 1x1"},
      {"store-input", "mxSetCell: double 1x1"},
      {"modify-input", "call: input 1"},
      {"beyond-nlhs", "call: plhs[1] set, but only 1 output slots"},
      {"output-contained", "call: plhs[0] holds double 1x1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Starts each case with an empty list, so the single violation expected below can come from
    // this command alone.
    mexhost::clear_violations();
    mxArray* cmd = mexhost::char_row(c.command);
    mxArray* arg = mexhost::double_scalar(5);
    const size_t before = mexhost::live_arrays();
    auto r = call(1, {cmd, arg});
    EXPECT_FALSE(r.raised) << r.error;
    const auto v = mexhost::violations();
    ASSERT_EQ(v.size(), 1u) << (v.empty() ? "" : v[0]);
    // rfind with position 0 can match nowhere but at the start, so this is a prefix test: the
    // table needs to give just the beginning of each message.
    EXPECT_EQ(v[0].rfind(c.expected, 0), 0u) << v[0];
    mexhost::destroy_outputs(r);
    EXPECT_EQ(mexhost::live_arrays(), before);
    // The input belongs to the caller and must survive even the commands that try to destroy it or
    // store it in an output that is then destroyed.
    EXPECT_TRUE(mexhost::is_live(arg));
  }
}

TEST_F(MexHost, StructFieldsByNameAndNumber) {
  const char* names[] = {"a", "b"};
  mxArray* s = mxCreateStructMatrix(1, 2, 2, names);
  mxArray* old = mexhost::double_scalar(1);
  mxSetField(s, 1, "b", old);
  // Field number 1 is "b", counted from zero, so this hits the slot just set by name in the second
  // element.
  mxSetFieldByNumber(s, 1, 1, mexhost::int16_scalar(-3));  // replaces; the old value is let go
  EXPECT_TRUE(mexhost::is_live(old));
  // Once replaced, the old value has no container, so destroying it directly is legal and the test
  // still ends without violations.
  mxDestroyArray(old);
  EXPECT_EQ(mxGetField(s, 0, "b"), nullptr);
  EXPECT_EQ(mxGetField(s, 1, "missing"), nullptr);
  EXPECT_EQ(mexhost::values<int16_t>(mxGetFieldByNumber(s, 1, 1)), std::vector<int16_t>{-3});
  EXPECT_EQ(mxAddField(s, "c"), 2);
  // Adding a field must leave the values already stored in the existing fields in place.
  EXPECT_EQ(mexhost::values<int16_t>(mxGetField(s, 1, "b")), std::vector<int16_t>{-3});
  EXPECT_EQ(mxGetNumberOfFields(s), 3);
  EXPECT_STREQ(mxGetFieldNameByNumber(s, 2), "c");
  EXPECT_EQ(mxGetFieldNumber(s, "zz"), -1);
  EXPECT_TRUE(mexhost::violations().empty());
}

TEST(MexHostClasses, EveryNumericClassHasItsSizeAndName) {
  mexhost::Scope scope;
  const struct {
    mxClassID cls;
    size_t size;
    const char* name;
  } cases[] = {
      {mxDOUBLE_CLASS, 8, "double"}, {mxSINGLE_CLASS, 4, "single"},   {mxINT8_CLASS, 1, "int8"},
      {mxUINT8_CLASS, 1, "uint8"},   {mxINT16_CLASS, 2, "int16"},     {mxUINT16_CLASS, 2, "uint16"},
      {mxINT32_CLASS, 4, "int32"},   {mxUINT32_CLASS, 4, "uint32"},   {mxINT64_CLASS, 8, "int64"},
      {mxUINT64_CLASS, 8, "uint64"}, {mxLOGICAL_CLASS, 1, "logical"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const mwSize dims[3] = {2, 3, 1};  // the trailing singleton is dropped
    mxArray* a = mxCreateNumericArray(3, dims, c.cls, mxREAL);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mxGetElementSize(a), c.size);
    EXPECT_STREQ(mxGetClassName(a), c.name);
    EXPECT_EQ(mxGetNumberOfDimensions(a), 2u);
    // Logical is the one class in the table that does not count as numeric.
    EXPECT_EQ(mxIsNumeric(a), c.cls != mxLOGICAL_CLASS);
    EXPECT_EQ(mxGetNumberOfElements(a), 6u);
  }
  // A complex logical array is refused: the result is null and one violation is recorded.
  EXPECT_EQ(mxCreateNumericMatrix(1, 1, mxLOGICAL_CLASS, mxCOMPLEX), nullptr);
  EXPECT_EQ(mexhost::violations().size(), 1u);
}

}  // namespace

namespace {

TEST(MexHostClasses, SparseArraysHoldOnlyTheirNonzeroEntries) {
  mexhost::Scope scope;
  mxArray* a = mexhost::sparse(1, 5, {1, 0, 0, 0, 2});
  EXPECT_TRUE(mxIsSparse(a));
  EXPECT_TRUE(mxIsDouble(a));
  EXPECT_EQ(mxGetN(a), 5u);
  // The 2 belongs to column 5 but sits in the second slot, so a position in the data is not a
  // column number. The remaining slots read as zero.
  EXPECT_EQ(mexhost::values<double>(a), (std::vector<double>{1, 2, 0, 0, 0})) << "packed, as a host lays it out";
  EXPECT_EQ(mexhost::describe(a), "sparse double 1x5");
  EXPECT_FALSE(mxIsSparse(mexhost::double_scalar(1)));
  EXPECT_TRUE(mexhost::violations().empty());
}

}  // namespace

namespace {

TEST(MexHostClasses, UnfilledArraysShowTheirPattern) {
  mexhost::Scope scope;
  mexhost::count_creations();
  mxArray* a = mxCreateUninitNumericMatrix(2, 3, mxINT16_CLASS, mxREAL);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(mexhost::creations_since_reset(), 1) << "a creation like any other";
  // The fill shows as 0xA5A5 in each 16-bit element, which is -23131 as int16. Code that relies on
  // zeroed memory therefore gets a visibly wrong value.
  EXPECT_EQ(mexhost::values<int16_t>(a), std::vector<int16_t>(6, static_cast<int16_t>(0xA5A5)));
  // The count starts again when the fault is set: one creation has already been made, yet 1 means
  // the very next one.
  mexhost::fail_creation_at(1);
  EXPECT_EQ(mxCreateUninitNumericMatrix(1, 1, mxDOUBLE_CLASS, mxREAL), nullptr);
  mxDestroyArray(a);
  EXPECT_TRUE(mexhost::violations().empty());
}

}  // namespace
