// Conversion between MATLAB arrays and the Tango library's containers, from values built here: no
// server is needed. Each table row is one Tango type.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>

#include "conversion/DataAdapter.h"
#include "conversion/EngineRecords.h"
#include "platform/StructBuilder.h"
#include "platform/mex_owner.h"
#include "support.h"

using namespace unit;
using mexhost::to_string;
using mexhost::values;

namespace {

// A descriptor whose command i takes and returns type code i (and a few codes past the table), and
// whose attributes cover every format and write type the conversions look at.
std::unique_ptr<DeviceDesc> test_device() {
  // The descriptor gets its command and attribute lists from here through cmd_list and attr_list,
  // so the conversions find names, type codes, formats and write types in it without asking a
  // device. A test that needs another combination of format, write type and data type has to add
  // it here first.
  auto desc = std::make_unique<DeviceDesc>("test/conv/1");
  auto* cmds = new std::vector<Tango::CommandInfo>;
  // Codes 0 to 18 are converted in both directions. Code 19 is refused as an argument but decoded
  // as a result, and 20, 23 and 99 are refused both ways. Codes 21 and 22 have no command here, so
  // cmd(21) would look up a name that was not put in the list.
  for (long code :
       {0L, 1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 10L, 11L, 12L, 13L, 14L, 15L, 16L, 17L, 18L, 19L, 20L, 23L, 99L}) {
    Tango::CommandInfo info;
    // The fixture's cmd() builds the same name from the code, for example "c17" for type 17. The
    // two must change together, or the tests look up commands that do not exist.
    info.cmd_name = "c" + std::to_string(code);
    // With the same code in and out, one command serves both the encode_argin tests and the
    // decode_argout tests, and the code in a table row selects it directly.
    info.in_type = code;
    info.out_type = code;
    info.disp_level = Tango::OPERATOR;
    cmds->push_back(info);
  }
  desc->cmd_list(cmds);
  auto* attrs = new std::vector<Tango::AttributeInfo>;
  // The attribute's name is its key: tests find it through attr(), and AttributeWrite expects
  // encode_attr to copy that same name into the value it makes. Renaming an entry therefore means
  // changing the tables that quote it.
  auto add = [&](const char* name, Tango::AttrWriteType w, Tango::AttrDataFormat f, int type) {
    Tango::AttributeInfo info;
    info.name = name;
    info.writable = w;
    info.data_format = f;
    info.data_type = type;
    info.disp_level = Tango::OPERATOR;
    attrs->push_back(info);
  };
  add("short_ro", Tango::READ, Tango::SCALAR, Tango::DEV_SHORT);
  add("long_rw", Tango::READ_WRITE, Tango::SCALAR, Tango::DEV_LONG);
  // The write type matters for scalars. For READ_WITH_WRITE and READ_WRITE the reading carries a
  // read value and a set value, so this attribute and long_rw are expected to decode to 1-by-2
  // arrays, while short_ro gives 1-by-1.
  add("double_rww", Tango::READ_WITH_WRITE, Tango::SCALAR, Tango::DEV_DOUBLE);
  add("short_spectrum", Tango::READ, Tango::SPECTRUM, Tango::DEV_SHORT);
  add("long_image", Tango::READ, Tango::IMAGE, Tango::DEV_LONG);
  add("double_image", Tango::READ, Tango::IMAGE, Tango::DEV_DOUBLE);
  add("short_image", Tango::READ, Tango::IMAGE, Tango::DEV_SHORT);
  add("string_spectrum", Tango::READ, Tango::SPECTRUM, Tango::DEV_STRING);
  add("string_image", Tango::READ, Tango::IMAGE, Tango::DEV_STRING);
  add("float_rw", Tango::READ_WRITE, Tango::SCALAR, Tango::DEV_FLOAT);
  add("string_rw", Tango::READ_WRITE, Tango::SCALAR, Tango::DEV_STRING);
  add("double_ro", Tango::READ, Tango::SCALAR, Tango::DEV_DOUBLE);
  add("short_rw", Tango::READ_WRITE, Tango::SCALAR, Tango::DEV_SHORT);
  add("double_rw", Tango::READ_WRITE, Tango::SCALAR, Tango::DEV_DOUBLE);
  add("long_spectrum_rw", Tango::READ_WRITE, Tango::SPECTRUM, Tango::DEV_LONG);
  for (auto t : {Tango::DEV_BOOLEAN, Tango::DEV_USHORT, Tango::DEV_ULONG})
    add(("other" + std::to_string(t)).c_str(), Tango::READ, Tango::SCALAR, t);
  desc->attr_list(attrs);
  return desc;
}

// Fixture shared by the conversion tests. A test turns a type code or an attribute name into an
// index with cmd() or attr(), hands that index to the adapter together with device_, and then
// compares the value, or the error stack read through only_entry(). Arrays that come back are
// given to keep(), so they live until the test is over.
class Conversion : public HostTest {
 protected:
  // GoogleTest constructs the fixture anew for each test, so each one starts with its own
  // descriptor and cannot see what an earlier test did to it.
  std::unique_ptr<DeviceDesc> device_ = test_device();
  DataAdapter* adapter() { return DataAdapter::instance(); }
  // The index is passed on unchecked. A code that test_device does not list would show up later,
  // as an odd result of the conversion call rather than as a failure here.
  int cmd(int code) { return device_->cmd_exists("c" + std::to_string(code)); }
  int attr(const char* name) { return device_->attr_exists(name); }
  // Expects exactly one entry and returns a copy of it. The loops call this after each conversion,
  // so they rely on the stack holding the errors of the latest call and not those piled up from
  // earlier rows.
  Entry only_entry() {
    // A fatal assertion cannot be used in a function that returns a value, so the size check is
    // non-fatal and the next line must cope with an empty stack. It then returns a default Entry,
    // which fails the caller's comparison instead of indexing past the end.
    EXPECT_EQ(stack().size(), 1u);
    return stack().empty() ? Entry{} : stack()[0];
  }
  // Arrays the conversions made for the caller; destroyed at the end of the test.
  std::vector<ArrayPtr> made_;
  // Takes ownership and returns the same pointer for further reading. The caller must not destroy
  // the array afterwards or pass it here twice, because the vector's element already destroys it
  // when the fixture goes away.
  mxArray* keep(mxArray* a) {
    made_.emplace_back(a);
    return a;
  }
};

// T decides the class of the array, and the class is what the checks look at: scalar<int16_t>(1)
// and scalar<int32_t>(1) hold the same number, but one of them is refused where the other is
// wanted. That is why calls in the tables spell the type out.
template <class T>
mxArray* scalar(T v) {
  return mexhost::numeric_row(std::vector<T>{v});
}
// Used to show that an imaginary part does not lead to a refusal: 3.5+9i is expected to arrive as
// the double 3.5, both as a command argument and, with other numbers, as an attribute value.
mxArray* complex_double(double re, double im) { return mexhost::numeric(mxDOUBLE_CLASS, 1, 1, &re, &im); }

// ---- MATLAB to a command argument ----------------------------------------------------------------

TEST_F(Conversion, ArginAcceptedValues) {
  using Check = std::function<void(Tango::DeviceData&)>;
  // The code selects the command and thereby the Tango type that encode_argin has to produce. The
  // check then extracts that type again with the library's own operators, so a value inserted
  // under a wrong type fails even if its bits are right.
  struct Case {
    int code;
    mxArray* value;
    Check check;
  };
  // Makes a check for a sequence type from a pair. The first member is a null pointer that is
  // never followed: it only carries the type, since a lambda parameter declared auto has no other
  // way to be told it. The second member holds the expected elements.
  auto seq_check = [](auto expected) {
    // The pair is captured by copy because the returned lambda is stored in the table and runs
    // long after the argument has gone.
    return [expected](Tango::DeviceData& d) {
      using Seq = std::remove_const_t<std::remove_pointer_t<typename decltype(expected)::first_type>>;
      // Extraction into a pointer to const leaves the sequence with the DeviceData, so there is
      // nothing to free here and the pointer is good only as long as d is.
      const Seq* seq = nullptr;
      // A fatal assertion inside the lambda returns from the lambda alone. It protects the
      // dereference below, and the loop over the table still goes on to the next row.
      ASSERT_TRUE(d >> seq);
      // Checked before the elements, since the loop runs to the length of what was sent and would
      // otherwise index past the end of a shorter expected vector.
      ASSERT_EQ(seq->length(), expected.second.size());
      for (CORBA::ULong i = 0; i < seq->length(); ++i) EXPECT_EQ((*seq)[i], expected.second[i]);
    };
  };
  using std::make_pair;
  // The accepted side of each type's rule. An empty 1-by-0 numeric row is a valid array argument
  // and becomes a sequence of length 0, and bytes are given as characters, so U+00FF followed by
  // U+0001 becomes the bytes 255 and 1.
  const Case
      cases
          [] =
              {
                  {1, scalar<uint16_t>(7),
                   [](Tango::DeviceData& d) {
                     // The variable starts as the opposite of the expected value, here and in the
                     // next row, so an extraction that leaves it untouched cannot pass.
                     bool b = false;
                     d >> b;
                     EXPECT_TRUE(b);
                   }},
                  {1, scalar<uint16_t>(0),
                   [](Tango::DeviceData& d) {
                     bool b = true;
                     d >> b;
                     EXPECT_FALSE(b);
                   }},
                  {2, scalar<int16_t>(-12),
                   [](Tango::DeviceData& d) {
                     short v = 0;
                     d >> v;
                     EXPECT_EQ(v, -12);
                   }},
                  {3, scalar<int32_t>(-70000),
                   [](Tango::DeviceData& d) {
                     // -70000 does not fit in 16 bits. A value cut down to a short on the way
                     // would come out as -4464 and be noticed.
                     Tango::DevLong v = 0;
                     d >> v;
                     EXPECT_EQ(v, -70000);
                   }},
                  {4, scalar<float>(1.5f),
                   [](Tango::DeviceData& d) {
                     float v = 0;
                     d >> v;
                     EXPECT_EQ(v, 1.5f);
                   }},
                  {5, scalar<double>(2.25),
                   [](Tango::DeviceData& d) {
                     double v = 0;
                     d >> v;
                     EXPECT_EQ(v, 2.25);
                   }},
                  {5, complex_double(3.5, 9),
                   [](Tango::DeviceData& d) {
                     // The array is complex, 3.5 with imaginary part 9. The real part is sent and
                     // the imaginary part is dropped without an error.
                     double v = 0;
                     d >> v;
                     EXPECT_EQ(v, 3.5);
                   }},
                  {6, scalar<uint16_t>(65535),
                   [](Tango::DeviceData& d) {
                     unsigned short v = 0;
                     d >> v;
                     EXPECT_EQ(v, 65535);
                   }},
                  {7, scalar<uint32_t>(4000000000u),
                   [](Tango::DeviceData& d) {
                     // 4000000000 is above 2147483647, the largest signed 32-bit number. Treated
                     // as signed it would turn into -294967296.
                     Tango::DevULong v = 0;
                     d >> v;
                     EXPECT_EQ(v, 4000000000u);
                   }},
                  {8, text("a text"),
                   [](Tango::DeviceData& d) {
                     std::string v;
                     d >> v;
                     EXPECT_EQ(v, "a text");
                   }},
                  {8, text(""),
                   [](Tango::DeviceData& d) {
                     // Starts as "x" so that the empty text must really have been extracted. An
                     // empty text is accepted here, whereas the 0-by-0 char array in ArginRefusals
                     // is not a row and is refused.
                     std::string v = "x";
                     d >> v;
                     EXPECT_EQ(v, "");
                   }},
                  {9, text("AB"),
                   seq_check(make_pair((const Tango::DevVarCharArray*)nullptr, std::vector<unsigned char>{65, 66}))},
                  {9, mexhost::char_row(std::u16string(u"\u00ff\u0001")),
                   seq_check(make_pair((const Tango::DevVarCharArray*)nullptr, std::vector<unsigned char>{0xFF, 1}))},
                  {9, mexhost::char_row(std::u16string(u"\u00e9")),
                   seq_check(make_pair((const Tango::DevVarCharArray*)nullptr, std::vector<unsigned char>{0xE9}))},
                  {10, mexhost::numeric_row<int16_t>({1, -2, 3}),
                   seq_check(make_pair((const Tango::DevVarShortArray*)nullptr, std::vector<short>{1, -2, 3}))},
                  {11, mexhost::numeric_row<int32_t>({}),
                   seq_check(make_pair((const Tango::DevVarLongArray*)nullptr, std::vector<Tango::DevLong>{}))},
                  {11, mexhost::numeric_row<int32_t>({7, 8}),
                   seq_check(make_pair((const Tango::DevVarLongArray*)nullptr, std::vector<Tango::DevLong>{7, 8}))},
                  {12, mexhost::numeric_row<float>({0.5f}),
                   seq_check(make_pair((const Tango::DevVarFloatArray*)nullptr, std::vector<float>{0.5f}))},
                  {13, mexhost::numeric_row<double>({1.25, 2.5}),
                   seq_check(make_pair((const Tango::DevVarDoubleArray*)nullptr, std::vector<double>{1.25, 2.5}))},
                  {14, mexhost::numeric_row<uint16_t>({65535, 1}),
                   seq_check(
                       make_pair((const Tango::DevVarUShortArray*)nullptr, std::vector<unsigned short>{65535, 1}))},
                  {15, mexhost::numeric_row<uint32_t>({4000000000u}),
                   seq_check(
                       make_pair((const Tango::DevVarULongArray*)nullptr, std::vector<Tango::DevULong>{4000000000u}))},
                  {16, mexhost::cell_row({text("x"), text(""), mexhost::char_array(2, 1, "ab")}),
                   [](Tango::DeviceData& d) {
                     // The third cell is a 2-by-1 char array and still gives "ab": inside a cell
                     // the text need not be a row, which is looser than the 1-by-n rule for a
                     // plain string argument.
                     std::vector<std::string> v;
                     d >> v;
                     EXPECT_EQ(v, (std::vector<std::string>{"x", "", "ab"}));
                   }},
                  {17,
                   mexhost::struct_1x1(
                       {{"lvalue", mexhost::numeric_row<int32_t>({1, 2, 3})},
                        {"svalue", mexhost::cell_row({text("a"), text("b"), text("c"), text("d"), text("e")})},
                        {"ignored", mexhost::double_scalar(1)}}),
                   [](Tango::DeviceData& d) {
                     // The two parts have different lengths, 3 numbers and 5 texts, so one part
                     // sized by the other would show. The field called "ignored" is there to prove
                     // that extra fields do not lead to a refusal.
                     const Tango::DevVarLongStringArray* v = nullptr;
                     ASSERT_TRUE(d >> v);
                     EXPECT_EQ(v->lvalue.length(), 3u);
                     EXPECT_EQ(v->lvalue[2], 3);
                     ASSERT_EQ(v->svalue.length(), 5u);
                     EXPECT_STREQ(v->svalue[4].in(), "e");
                   }},
                  {18,
                   mexhost::struct_1x1(
                       {{"svalue", mexhost::cell_row({})}, {"dvalue", mexhost::numeric_row<double>({0.5})}}),
                   [](Tango::DeviceData& d) {
                     // svalue comes first in this struct and dvalue second, the reverse of the
                     // order in which results name them, so fields have to be found by name and
                     // not by position. The empty cell row becomes a sequence of length 0.
                     const Tango::DevVarDoubleStringArray* v = nullptr;
                     ASSERT_TRUE(d >> v);
                     ASSERT_EQ(v->dvalue.length(), 1u);
                     EXPECT_EQ(v->dvalue[0], 0.5);
                     EXPECT_EQ(v->svalue.length(), 0u);
                   }},
              };
  for (const Case& c : cases) {
    SCOPED_TRACE("type code " + std::to_string(c.code));
    Tango::DeviceData argin;
    ASSERT_EQ(adapter()->encode_argin(device_.get(), cmd(c.code), c.value, argin), kNoError)
        << ::testing::PrintToString(stack());
    // The library may raise DevFailed when the held type is not the one asked for. Caught here, it
    // is reported under this row's type code and the remaining rows still run.
    try {
      c.check(argin);
    } catch (const Tango::DevFailed& e) {
      ADD_FAILURE() << "extraction raised " << e.errors[0].desc.in();
    }
  }
  Tango::DeviceData untouched;
  // With this flag set, is_empty() raises an exception on an empty DeviceData instead of returning
  // true. Clearing it is what lets the expectation below read the state.
  untouched.reset_exceptions(Tango::DeviceData::isempty_flag);
  EXPECT_EQ(adapter()->encode_argin(device_.get(), cmd(0), nullptr, untouched), kNoError);
  EXPECT_TRUE(untouched.is_empty()) << "DevVoid inserts nothing, and the value is not even looked at";
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u) << "every text copy was released";
}

// Each row is refused with one entry and leaves the argument empty. A wrong class or shape is an
// "invalid argin specified", while a cell that is NULL or holds no text is an "internal error".
// The texts are compared in full, so rewording a message in the adapter means changing it here as
// well.
TEST_F(Conversion, ArginRefusals) {
  struct Case {
    int code;
    mxArray* value;
    const char* reason;
    const char* desc;
  };
  const char* invalid = "invalid argin specified";
  // Two elements and no fields. The refusal is about the shape, so the dimensions must be checked
  // before any field is looked up. Types 17 and 18 word it differently ("1-by-1" and "1x1"), which
  // is why each has a row of its own.
  mxArray* s21 = mxCreateStructMatrix(2, 1, 0, nullptr);
  // Where a struct has more than one fault, the row fixes which is reported. A struct with a
  // double lvalue and no svalue is refused for lvalue, so the numbers are checked before the
  // texts. The character number in a message counts from 1: in "a", U+20AC, "b" the offending one
  // is #2.
  const Case cases[] = {
      {1, scalar<int16_t>(1), invalid, "1-by-1 uint16 array expected (boolean mapping)"},
      {2, mexhost::numeric_row<int16_t>({1, 2}), invalid, "1-by-1 int16 array expected"},
      {3, mexhost::double_scalar(5), invalid, "1-by-1 int32 array expected"},
      {3, mexhost::numeric(mxINT32_CLASS, 0, 0), invalid, "1-by-1 int32 array expected"},
      {4, mexhost::double_scalar(5), invalid, "1-by-1 single array expected"},
      {5, scalar<float>(1), invalid, "1-by-1 double array expected"},
      {6, scalar<uint32_t>(1), invalid, "1-by-1 uint16 array expected"},
      {7, scalar<int32_t>(1), invalid, "1-by-1 uint32 array expected"},
      {8, mexhost::char_array(0, 0, ""), invalid, "1-by-n char array expected"},
      {8, mexhost::char_array(2, 2, "abcd"), invalid, "1-by-n char array expected"},
      {9, mexhost::numeric_row<uint8_t>({65}), invalid, "1-by-n char array expected"},
      {9, mexhost::char_row(std::u16string(u"a\u20acb")), invalid, "character #2 does not fit in one byte"},
      {10, mexhost::numeric_row<int32_t>({1}), invalid, "1-by-n int16 array expected"},
      {11, mexhost::numeric(mxINT32_CLASS, 0, 0), invalid, "1-by-n int32 array expected"},
      {12, mexhost::numeric_row<double>({1}), invalid, "1-by-n single array expected"},
      {13, mexhost::numeric(mxDOUBLE_CLASS, 2, 3), invalid, "1-by-n double array expected"},
      {14, mexhost::numeric_row<int16_t>({1}), invalid, "1-by-n uint16 array expected"},
      {15, mexhost::numeric_row<int32_t>({1}), invalid, "1-by-n uint32 array expected"},
      {16, mxCreateCellMatrix(2, 1), invalid, "1-by-n cell array expected"},
      {16, mxCreateCellMatrix(1, 2), "internal error", "unexpected NULL cell"},
      {16, mexhost::cell_row({text("a"), mexhost::double_scalar(1)}), "internal error",
       "unexpected cell content (string expected)"},
      {17, s21, invalid, "1-by-1 struct array expected"},
      {18, s21, invalid, "1x1 struct array expected"},
      {17, mexhost::struct_1x1({{"svalue", mexhost::cell_row({})}}), invalid,
       "struct should contain a field named 'lvalue'"},
      {17, mexhost::struct_1x1({{"lvalue", mexhost::double_scalar(1)}}), invalid,
       "1-by-n int32 array expected for field 'lvalue'"},
      {17, mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({})}}), invalid,
       "struct should contain a field named 'svalue'"},
      {17, mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({})}, {"svalue", text("x")}}), invalid,
       "1-by-n cell array expected for field 'svalue'"},
      {18, mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({})}}), invalid,
       "struct should contain a field named 'dvalue'"},
      {18, mexhost::struct_1x1({{"dvalue", mexhost::numeric_row<int32_t>({})}}), invalid,
       "1-by-n double array expected for field 'dvalue'"},
      {18,
       mexhost::struct_1x1(
           {{"dvalue", mexhost::numeric_row<double>({})}, {"svalue", mexhost::cell_row({mexhost::double_scalar(1)})}}),
       "internal error", "unexpected cell content (string expected)"},
      // A sparse array holds only its nonzero entries: never read as numbers.
      {5, mexhost::sparse(1, 1, {2}), invalid, "1-by-1 double array expected (full, not sparse)"},
      {13, mexhost::sparse(1, 5, {1, 0, 0, 0, 2}), invalid, "1-by-n double array expected (full, not sparse)"},
      {18, mexhost::struct_1x1({{"dvalue", mexhost::sparse(1, 2, {0, 3})}, {"svalue", mexhost::cell_row({})}}), invalid,
       "1-by-n double array expected (full, not sparse) for field 'dvalue'"},
      {19, text("ON"), "internal error", "unsupported argin type (DEV_STATE)"},
      {20, text("x"), "internal error", "unsupported argin type (CONST_DEV_STRING)"},
      {23, mexhost::numeric_row<int64_t>({1}), "unknown TANGO data type", "unexpected TANGO data type for argin"},
      {99, mexhost::double_scalar(1), "unknown TANGO data type", "unexpected TANGO data type for argin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + ": " + c.desc);
    Tango::DeviceData argin;
    // Needed for the is_empty() expectation below, which would raise an exception on the empty
    // argument if the flag were still set.
    argin.reset_exceptions(Tango::DeviceData::isempty_flag);
    EXPECT_EQ(adapter()->encode_argin(device_.get(), cmd(c.code), c.value, argin), kError);
    EXPECT_EQ(only_entry(), (Entry{c.reason, c.desc, "DataAdapter::encode_argin", Tango::ERR}));
    // The refusal must come before any insertion. A struct whose numbers are good and whose texts
    // are not, like the last dvalue row with a number in its svalue cell, must not leave half an
    // argument behind.
    EXPECT_TRUE(argin.is_empty()) << "nothing inserted on failure";
    EXPECT_EQ(last_code(), -1);
  }
  Tango::DeviceData argin;
  // The value itself is a good array, so the null descriptor is what gets refused. The check has
  // to come before the index 0 is used to look anything up.
  EXPECT_EQ(adapter()->encode_argin(nullptr, 0, mexhost::double_scalar(1), argin), kError);
  EXPECT_EQ(only_entry(),
            (Entry{"internal error", "unexpected NULL argument", "DataAdapter::encode_argin", Tango::ERR}));
  EXPECT_EQ(mexhost::outstanding_mx_allocations(), 0u);
}

// Texts cross as bytes, character U+00b for byte b both ways: what MATLAB gives as U+00E9 reaches the
// device as the byte 0xE9, and a character with no byte is refused rather than sent as another.
TEST_F(Conversion, TextsCrossAsBytes) {
  // Six characters, two of them past ASCII, against the six bytes below. In UTF-8 the same text
  // would take eight bytes, so an encoding that slipped in would change the length as well as the
  // contents.
  const std::u16string latin = u"caf\u00e9 \u00ff";
  const std::string bytes = "caf\xe9 \xff";
  {
    Tango::DeviceData argin;
    ASSERT_EQ(adapter()->encode_argin(device_.get(), cmd(8), mexhost::char_row(latin), argin), kNoError);
    std::string sent;
    argin >> sent;
    EXPECT_EQ(sent, bytes);
  }
  {
    Tango::DeviceData argin;
    // The same text inside a cell, because the elements of a string array must follow the same
    // byte rule as a plain string.
    ASSERT_EQ(adapter()->encode_argin(device_.get(), cmd(16), mexhost::cell_row({mexhost::char_row(latin)}), argin),
              kNoError);
    std::vector<std::string> sent;
    argin >> sent;
    EXPECT_EQ(sent, std::vector<std::string>{bytes});
  }
  struct Case {
    int code;
    mxArray* value;
  };
  // One row for each way a text gets in: a plain string, an element of a cell after a good one,
  // and the svalue of a struct. U+0100 is the first character past the limit; keeping just its low
  // byte would send 0x00, and U+20AC would become 0xAC.
  const Case refused[] = {
      {8, mexhost::char_row(std::u16string(u"\u20ac"))},
      {16, mexhost::cell_row({text("a"), mexhost::char_row(std::u16string(u"x\u0100"))})},
      {17, mexhost::struct_1x1({{"lvalue", mexhost::numeric_row<int32_t>({1})},
                                {"svalue", mexhost::cell_row({mexhost::char_row(std::u16string(u"\u0100"))})}})},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.code);
    Tango::DeviceData argin;
    EXPECT_EQ(adapter()->encode_argin(device_.get(), cmd(c.code), c.value, argin), kError);
    EXPECT_EQ(only_entry(),
              (Entry{"invalid argin specified", "text holds a character past U+00FF, which a Tango string cannot carry",
                     "DataAdapter::encode_argin", Tango::ERR}));
  }
  // And back: each byte of a result is the character of its code.
  Tango::DeviceData result;
  std::string reply = bytes;
  result << reply;
  mxArray* value = nullptr;
  ASSERT_EQ(adapter()->decode_argout(device_.get(), cmd(8), result, value), kNoError);
  keep(value);
  // The length is settled first because the characters of an mxArray have no terminator. The
  // string below is built from the pointer and this count.
  ASSERT_EQ(mxGetN(value), latin.size());
  EXPECT_EQ(std::u16string(mxGetChars(value), mxGetN(value)), latin);
}

// ---- command results ---------------------------------------------------------------------------

struct Decoded {
  // Expected class and dimensions of a decoded array, m rows by n columns. The command results and
  // the attribute readings both use it.
  mxClassID cls;
  size_t m, n;
};

// The way back: a row fills a DeviceData as a device's answer would, decode_argout turns it into
// an array, and class, size and contents are compared. Booleans are expected as uint16 0 or 1,
// byte arrays as uint8 numbers, and states as their names.
TEST_F(Conversion, ArgoutValues) {
  using Fill = std::function<void(Tango::DeviceData&)>;
  using Check = std::function<void(const mxArray*)>;
  // The check may be null. The rows with an empty sequence use that, since a class and a 1-by-0
  // size leave no contents to compare.
  struct Case {
    int code;
    Fill fill;
    Decoded shape;
    Check check;
  };
  // Inserting a sequence by pointer hands it over to the DeviceData, which then deletes it. The
  // lambda made here holds one such pointer, so it may run once and no more.
  // OutOfMemoryOnEachCreation repeats its cases and therefore allocates inside the fill function.
  auto seq = [](auto* s) { return [s](Tango::DeviceData& d) { d << s; }; };
  const Case cases[] = {
      {1,
       [](Tango::DeviceData& d) { d << true; },
       {mxUINT16_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<uint16_t>(a), std::vector<uint16_t>{1}); }},
      {1,
       [](Tango::DeviceData& d) { d << false; },
       {mxUINT16_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<uint16_t>(a), std::vector<uint16_t>{0}); }},
      {2,
       [](Tango::DeviceData& d) { d << static_cast<short>(-3); },
       {mxINT16_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<int16_t>(a), std::vector<int16_t>{-3}); }},
      {3,
       [](Tango::DeviceData& d) { d << static_cast<Tango::DevLong>(-70000); },
       {mxINT32_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<int32_t>(a), std::vector<int32_t>{-70000}); }},
      {4,
       [](Tango::DeviceData& d) { d << 1.5f; },
       {mxSINGLE_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<float>(a), std::vector<float>{1.5f}); }},
      {5,
       [](Tango::DeviceData& d) { d << 2.5; },
       {mxDOUBLE_CLASS, 1, 1},
       [](const mxArray* a) {
         // Besides the value, the result must be a real array: a double created as complex would
         // compare equal in its real part and still behave differently in MATLAB.
         EXPECT_EQ(values<double>(a), std::vector<double>{2.5});
         EXPECT_FALSE(mxIsComplex(a));
       }},
      {6,
       [](Tango::DeviceData& d) { d << static_cast<unsigned short>(65535); },
       {mxUINT16_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<uint16_t>(a), std::vector<uint16_t>{65535}); }},
      {7,
       [](Tango::DeviceData& d) { d << static_cast<Tango::DevULong>(4000000000u); },
       {mxUINT32_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<uint32_t>(a), std::vector<uint32_t>{4000000000u}); }},
      {8,
       [](Tango::DeviceData& d) {
         std::string s = "hello";
         d << s;
       },
       {mxCHAR_CLASS, 1, 5},
       [](const mxArray* a) { EXPECT_EQ(to_string(a), "hello"); }},
      {9,
       seq(new Tango::DevVarCharArray(2, 2, new CORBA::Octet[2]{65, 66}, true)),
       {mxUINT8_CLASS, 1, 2},
       [](const mxArray* a) {
         EXPECT_EQ(values<uint8_t>(a), (std::vector<uint8_t>{65, 66}));
       }},
      {10,
       seq(new Tango::DevVarShortArray(3, 3, new CORBA::Short[3]{1, -2, 3}, true)),
       {mxINT16_CLASS, 1, 3},
       [](const mxArray* a) {
         EXPECT_EQ(values<int16_t>(a), (std::vector<int16_t>{1, -2, 3}));
       }},
      {11, seq(new Tango::DevVarLongArray()), {mxINT32_CLASS, 1, 0}, nullptr},
      {12,
       seq(new Tango::DevVarFloatArray(1, 1, new CORBA::Float[1]{0.25f}, true)),
       {mxSINGLE_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<float>(a), std::vector<float>{0.25f}); }},
      {13,
       seq(new Tango::DevVarDoubleArray(2, 2, new CORBA::Double[2]{1.5, -2.5}, true)),
       {mxDOUBLE_CLASS, 1, 2},
       [](const mxArray* a) {
         EXPECT_EQ(values<double>(a), (std::vector<double>{1.5, -2.5}));
       }},
      {14, seq(new Tango::DevVarUShortArray()), {mxUINT16_CLASS, 1, 0}, nullptr},
      {15,
       seq(new Tango::DevVarULongArray(1, 1, new CORBA::ULong[1]{7}, true)),
       {mxUINT32_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<uint32_t>(a), std::vector<uint32_t>{7}); }},
      {16,
       [](Tango::DeviceData& d) {
         std::vector<std::string> v{"a", "", "ccc"};
         d << v;
       },
       {mxCELL_CLASS, 1, 3},
       [](const mxArray* a) {
         EXPECT_EQ(to_string(mxGetCell(a, 0)), "a");
         // The empty text in the middle must still be a char array. A cell left unset would be
         // NULL in the C interface and show as [] in MATLAB.
         EXPECT_TRUE(mxIsChar(mxGetCell(a, 1)));
         EXPECT_EQ(to_string(mxGetCell(a, 2)), "ccc");
       }},
      {16, seq(new Tango::DevVarStringArray()), {mxCELL_CLASS, 1, 0}, nullptr},
      {17,
       [](Tango::DeviceData& d) {
         // svalue is never given a length and stays empty. The result must nevertheless have the
         // field, holding a 1-by-0 cell, so that a script can take its length without first asking
         // whether it exists.
         auto* v = new Tango::DevVarLongStringArray;
         v->lvalue.length(2);
         v->lvalue[0] = 4;
         v->lvalue[1] = 5;
         d << v;
       },
       {mxSTRUCT_CLASS, 1, 1},
       [](const mxArray* a) {
         // Number and order of the fields are fixed here because the values below are read by
         // position: 0 for the numbers, 1 for the texts.
         ASSERT_EQ(mxGetNumberOfFields(a), 2);
         EXPECT_STREQ(mxGetFieldNameByNumber(a, 0), "lvalue");
         EXPECT_STREQ(mxGetFieldNameByNumber(a, 1), "svalue");
         EXPECT_EQ(values<int32_t>(mxGetFieldByNumber(a, 0, 0)), (std::vector<int32_t>{4, 5}));
         const mxArray* s = mxGetFieldByNumber(a, 0, 1);
         EXPECT_TRUE(mxIsCell(s));
         EXPECT_EQ(mxGetM(s), 1u);
         EXPECT_EQ(mxGetN(s), 0u);
       }},
      {18,
       [](Tango::DeviceData& d) {
         auto* v = new Tango::DevVarDoubleStringArray;
         v->dvalue.length(1);
         v->dvalue[0] = 0.5;
         v->svalue.length(2);
         // The sequence takes over the pointer assigned to an element and frees it later, so it
         // has to be given a copy made by the ORB's own allocator and not a literal.
         v->svalue[0] = CORBA::string_dup("x");
         v->svalue[1] = CORBA::string_dup("y");
         d << v;
       },
       {mxSTRUCT_CLASS, 1, 1},
       [](const mxArray* a) {
         EXPECT_STREQ(mxGetFieldNameByNumber(a, 0), "dvalue");
         EXPECT_EQ(values<double>(mxGetFieldByNumber(a, 0, 0)), std::vector<double>{0.5});
         EXPECT_EQ(to_string(mxGetCell(mxGetFieldByNumber(a, 0, 1), 1)), "y");
       }},
      {19,
       [](Tango::DeviceData& d) { d << Tango::MOVING; },
       {mxCHAR_CLASS, 1, 6},
       [](const mxArray* a) { EXPECT_EQ(to_string(a), "MOVING"); }},
      // A code past the enumeration cannot be made here without undefined behaviour: the integration
      // tests send one over the wire (StateCode).
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type code " + std::to_string(c.code));
    Tango::DeviceData argout;
    c.fill(argout);
    // Starts as a pointer that is neither null nor usable, so a conversion must store its own
    // result. Started as null, an output that was never written could not be told from one set to
    // null.
    mxArray* value = reinterpret_cast<mxArray*>(1);
    ASSERT_EQ(adapter()->decode_argout(device_.get(), cmd(c.code), argout, value), kNoError)
        << ::testing::PrintToString(stack());
    // Handed over before the expectations, so the array is destroyed even when one of the fatal
    // assertions leaves the test early.
    keep(value);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(mxGetClassID(value), c.shape.cls);
    EXPECT_EQ(mxGetM(value), c.shape.m);
    EXPECT_EQ(mxGetN(value), c.shape.n);
    if (c.check) c.check(value);
  }
  Tango::DeviceData nothing;
  // The unusable start value matters most here: the null expected below has to be written by
  // decode_argout. The DeviceData is empty as well, so trying to extract something from it would
  // not succeed.
  mxArray* value = reinterpret_cast<mxArray*>(1);
  EXPECT_EQ(adapter()->decode_argout(device_.get(), cmd(0), nothing, value), kNoError);
  EXPECT_EQ(value, nullptr) << "DevVoid gives no array";
}

// Three kinds of failure: a type code that decode_argout does not handle, an extraction that the
// library refuses with an exception, and an extraction that fails quietly. Each of them must end
// in kError with an entry on the stack.
TEST_F(Conversion, ArgoutFailures) {
  struct Case {
    int code;
    const char* reason;
    const char* desc;
  };
  const Case cases[] = {
      {20, "unknown TANGO data type", "unexpected TANGO data type for argout"},
      {23, "unknown TANGO data type", "unexpected TANGO data type for argout"},
      {99, "unknown TANGO data type", "unexpected TANGO data type for argout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Tango::DeviceData argout;
    // The answer holds a proper double, so the row is refused because of the command's declared
    // type and not because there is nothing to extract.
    argout << 1.0;
    mxArray* value = nullptr;
    EXPECT_EQ(adapter()->decode_argout(device_.get(), cmd(c.code), argout, value), kError);
    EXPECT_EQ(only_entry(), (Entry{c.reason, c.desc, "DataAdapter::decode_argout", Tango::ERR}));
  }
  // What the library raises on a wrong or missing result is reported whole.
  for (int code : {2, 10, 16}) {
    SCOPED_TRACE(code);
    Tango::DeviceData argout;
    argout << std::string("not a number").c_str();
    mxArray* value = nullptr;
    EXPECT_EQ(adapter()->decode_argout(device_.get(), cmd(code), argout, value), kError);
    // Just the presence of an entry is checked. How many there are and what they say comes from
    // the library, and fixing that here would tie the test to its wording.
    EXPECT_FALSE(stack().empty());
    EXPECT_EQ(last_code(), -1);
  }
  // With the library's exceptions turned off, a failed extraction is still a failure.
  Tango::DeviceData quiet;
  quiet.reset_exceptions(Tango::DeviceData::isempty_flag);
  quiet.reset_exceptions(Tango::DeviceData::wrongtype_flag);
  for (auto [code, desc] : {std::pair{2, "could not extract DevShort from DeviceData"},
                            std::pair{13, "could not extract DevVarDoubleArray from DeviceData"},
                            std::pair{17, "could not extract DevVarLongStringArray from DeviceData"}}) {
    SCOPED_TRACE(code);
    mxArray* value = nullptr;
    EXPECT_EQ(adapter()->decode_argout(device_.get(), cmd(code), quiet, value), kError);
    EXPECT_EQ(only_entry(), (Entry{"internal error", desc, "DataAdapter::decode_argout", Tango::ERR}));
  }
  mxArray* value = nullptr;
  EXPECT_EQ(adapter()->decode_argout(nullptr, 0, quiet, value), kError);
  EXPECT_EQ(only_entry().desc, "unexpected NULL argument");
}

// ---- attribute values --------------------------------------------------------------------------

TEST_F(Conversion, AttributeReadShapes) {
  // The readings are called "a" whatever attribute is being decoded. The index into the descriptor
  // decides type, format and write type; the name inside the reading plays no part. It must
  // outlive the table, whose functions hold it by reference.
  std::string name = "a";
  struct Case {
    const char* attr;
    // A function and not a finished value, so each reading is made when its row runs, and the rows
    // can set dimensions that the constructor would not give.
    std::function<Tango::DeviceAttribute()> reading;
    Decoded shape;
    std::function<void(const mxArray*)> check;
  };
  const Case cases[] = {
      {"short_ro",
       [&] { return Tango::DeviceAttribute(name, static_cast<short>(5)); },
       {mxINT16_CLASS, 1, 1},
       [](const mxArray* a) { EXPECT_EQ(values<int16_t>(a), std::vector<int16_t>{5}); }},
      {"long_rw",
       [&] {
         // 7 is the read value and 8 the set value. Both are returned, in that order, which makes
         // the result 1-by-2 although the attribute is a scalar.
         std::vector<Tango::DevLong> v{7, 8};
         return Tango::DeviceAttribute(name, v);
       },
       {mxINT32_CLASS, 1, 2},
       [](const mxArray* a) {
         EXPECT_EQ(values<int32_t>(a), (std::vector<int32_t>{7, 8})) << "read value first";
       }},
      {"double_rww",
       [&] {
         std::vector<double> v{1.5, 2.5};
         return Tango::DeviceAttribute(name, v);
       },
       {mxDOUBLE_CLASS, 1, 2},
       [](const mxArray* a) {
         EXPECT_EQ(values<double>(a), (std::vector<double>{1.5, 2.5}));
       }},
      {"short_spectrum",
       [&] {
         std::vector<short> v{1, 2, 3, 4, 5};
         return Tango::DeviceAttribute(name, v);
       },
       {mxINT16_CLASS, 1, 5},
       [](const mxArray* a) {
         EXPECT_EQ(values<int16_t>(a), (std::vector<int16_t>{1, 2, 3, 4, 5}));
       }},
      {"long_spectrum_rw",
       [&] {
         std::vector<Tango::DevLong> v{1, 2, 9, 9, 9};
         auto d = Tango::DeviceAttribute(name, v);
         // Five numbers arrive and dim_x says that two of them were read. The result must stop
         // there, at 1 2, and the three 9s that follow must not be taken for further elements.
         d.dim_x = 2;
         return d;
       },
       {mxINT32_CLASS, 1, 2},
       [](const mxArray* a) {
         EXPECT_EQ(values<int32_t>(a), (std::vector<int32_t>{1, 2}));
       }},
      // A 3-by-2 image laid out row by row: 1 2 3 / 4 5 6, pixel (i, j) in row i, column j.
      {"long_image",
       [&] {
         std::vector<Tango::DevLong> v{1, 2, 3, 4, 5, 6};
         return Tango::DeviceAttribute(name, v, 3, 2);
       },
       {mxINT32_CLASS, 2, 3},
       [](const mxArray* a) {
         // MATLAB stores columns one after the other, so the rows 1 2 3 and 4 5 6 appear in memory
         // as 1 4, 2 5, 3 6.
         EXPECT_EQ(values<int32_t>(a), (std::vector<int32_t>{1, 4, 2, 5, 3, 6}));
       }},
      {"double_image",
       [&] {
         std::vector<double> v{1, 2, 3, 4, 5, 6};
         // Here dim_x is 2 and dim_y is 3, the reverse of the case above: rows 1 2, 3 4, 5 6,
         // giving the columns 1 3 5 and 2 4 6. With both orientations tested, swapped dimensions
         // cannot pass.
         return Tango::DeviceAttribute(name, v, 2, 3);
       },
       {mxDOUBLE_CLASS, 3, 2},
       [](const mxArray* a) {
         EXPECT_EQ(values<double>(a), (std::vector<double>{1, 3, 5, 2, 4, 6}));
       }},
      {"short_image",
       [&] {
         std::vector<short> v{1, 2, 3, 4, 5, 6};
         return Tango::DeviceAttribute(name, v, 3, 2);
       },
       {mxINT16_CLASS, 2, 3},
       [](const mxArray* a) {
         EXPECT_EQ(values<int16_t>(a), (std::vector<int16_t>{1, 4, 2, 5, 3, 6}));
       }},
      {"string_rw",
       [&] {
         std::string s = "text";
         return Tango::DeviceAttribute(name, s);
       },
       {mxCHAR_CLASS, 1, 4},
       [](const mxArray* a) { EXPECT_EQ(to_string(a), "text"); }},
      // Texts of a spectrum in a cell row, of an image where the device puts them: 2 rows of 3.
      {"string_spectrum",
       [&] {
         std::vector<std::string> v{"one", "", "three"};
         return Tango::DeviceAttribute(name, v);
       },
       {mxCELL_CLASS, 1, 3},
       [](const mxArray* a) {
         EXPECT_EQ(to_string(mxGetCell(a, 0)), "one");
         EXPECT_EQ(to_string(mxGetCell(a, 1)), "");
         EXPECT_EQ(to_string(mxGetCell(a, 2)), "three");
       }},
      {"string_image",
       [&] {
         std::vector<std::string> v{"a", "b", "c", "d", "e", "f"};
         return Tango::DeviceAttribute(name, v, 3, 2);
       },
       {mxCELL_CLASS, 2, 3},
       [](const mxArray* a) {
         // Cells are joined by linear index, which runs down the columns. The rows a b c and d e f
         // therefore read a d, b e, c f.
         std::string column_major;
         for (size_t k = 0; k < 6; ++k) column_major += to_string(mxGetCell(a, k));
         EXPECT_EQ(column_major, "adbecf");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    Tango::DeviceAttribute reading = c.reading();
    mxArray* value = nullptr;
    ASSERT_EQ(adapter()->decode_attr(device_.get(), attr(c.attr), reading, value), kNoError)
        << ::testing::PrintToString(stack());
    keep(value);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(mxGetClassID(value), c.shape.cls);
    EXPECT_EQ(mxGetM(value), c.shape.m);
    EXPECT_EQ(mxGetN(value), c.shape.n);
    c.check(value);
  }
}

// Refusals of a reading must leave the output null, so a caller is not handed half an array. Each
// row expects one entry, either for a data type that is not supported or for fewer elements than
// the shape calls for.
TEST_F(Conversion, AttributeReadFailures) {
  std::string name = "a";
  struct Case {
    const char* attr;
    std::function<Tango::DeviceAttribute()> reading;
    const char* reason;
    const char* desc;
  };
  const Case cases[] = {
      {"float_rw",
       [&] {
         // Two values, as a read-write scalar should have. The reading is complete, so the float
         // type is the sole ground for refusing it.
         std::vector<float> v{1, 2};
         return Tango::DeviceAttribute(name, v);
       },
       "unexpected TANGO data type", "unsupported attribute data type"},
      {"other1", [&] { return Tango::DeviceAttribute(name, true); }, "unexpected TANGO data type",
       "unsupported attribute data type"},
      {"other6", [&] { return Tango::DeviceAttribute(name, static_cast<unsigned short>(1)); },
       "unexpected TANGO data type", "unsupported attribute data type"},
      {"other7", [&] { return Tango::DeviceAttribute(name, static_cast<Tango::DevULong>(1)); },
       "unexpected TANGO data type", "unsupported attribute data type"},
      // A read-write scalar must carry its set value: an answer shorter than its shape is refused
      // instead of read past its end.
      {"long_rw", [&] { return Tango::DeviceAttribute(name, static_cast<Tango::DevLong>(1)); }, "internal error",
       "data extraction failed"},
      {"long_image",
       [&] {
         std::vector<Tango::DevLong> v{1, 2, 3};
         auto d = Tango::DeviceAttribute(name, v, 3, 1);
         // Raised after construction: the reading claims 3 by 2, six elements, and carries three.
         // The decoder has to compare the count with the dimensions before it copies, or it would
         // read past the end of the data.
         d.dim_y = 2;
         return d;
       },
       "internal error", "data extraction failed"},
      {"string_image",
       [&] {
         std::vector<std::string> v{"a", "b", "c"};
         auto d = Tango::DeviceAttribute(name, v, 3, 1);
         // The same false shape with texts, which take another path than numbers because each
         // element becomes a char array in a cell.
         d.dim_y = 2;
         return d;
       },
       "internal error", "data extraction failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    Tango::DeviceAttribute reading = c.reading();
    mxArray* value = nullptr;
    EXPECT_EQ(adapter()->decode_attr(device_.get(), attr(c.attr), reading, value), kError);
    EXPECT_EQ(only_entry(), (Entry{c.reason, c.desc, "DataAdapter::decode_attr", Tango::ERR}));
    EXPECT_EQ(value, nullptr);
  }
  // The library's own refusal (a valid reading without data) is reported whole; a reading of quality
  // INVALID without data is an answer with no value.
  Tango::DeviceAttribute empty;
  // Marked as valid although it holds nothing. With that quality the lack of data is an error, in
  // contrast to the readings marked INVALID below.
  empty.quality = Tango::ATTR_VALID;
  mxArray* value = nullptr;
  EXPECT_EQ(adapter()->decode_attr(device_.get(), attr("double_ro"), empty, value), kError);
  EXPECT_FALSE(stack().empty());
  // A scalar, an image and a text spectrum, since the rule for INVALID readings must hold before
  // the code splits by format and type.
  for (const char* a : {"double_ro", "long_image", "string_spectrum"}) {
    SCOPED_TRACE(a);
    Tango::DeviceAttribute invalid;
    invalid.quality = Tango::ATTR_INVALID;
    // Not null, so the null expected afterwards shows that the decoder wrote it.
    value = reinterpret_cast<mxArray*>(1);
    EXPECT_EQ(adapter()->decode_attr(device_.get(), attr(a), invalid, value), kNoError)
        << ::testing::PrintToString(stack());
    EXPECT_EQ(value, nullptr);
  }
  value = nullptr;
}

// Images of every numeric type and of shapes that cross the transposition's blocks (and none), each
// pixel against the device's row-major layout. The host fills new arrays with a pattern, so a pixel
// left unwritten shows.
TEST_F(Conversion, ImagesTransposedInPlace) {
  std::string name = "a";
  // Given as dim_x and dim_y. Single rows, single columns and one pixel are the shapes that need
  // no reordering, while 33 by 31 and 70 by 45 are not square and have sides that are no multiple
  // of 8 or 16, so partial blocks at the edges are exercised.
  const std::pair<int, int> shapes[] = {{3, 2}, {2, 3}, {1, 7}, {7, 1}, {1, 1}, {33, 31}, {70, 45}, {64, 64}};
  for (const auto& shape : shapes) {
    const int dim_x = shape.first, dim_y = shape.second;
    SCOPED_TRACE(std::to_string(dim_x) + "x" + std::to_string(dim_y));
    const size_t n = static_cast<size_t>(dim_x) * static_cast<size_t>(dim_y);
    std::vector<double> d(n);
    std::vector<short> sh(n);
    std::vector<Tango::DevLong> l(n);
    // Each pixel gets a number of its own, so a swapped pair cannot go unseen. The largest image
    // has 4096 pixels: the shorts run from -15000 to -10905 without repeating, and the longs reach
    // 409512285, beyond 16 bits and still below the modulus.
    for (size_t k = 0; k < n; ++k) {
      d[k] = 0.5 + static_cast<double>(k);
      sh[k] = static_cast<short>(k % 30000 - 15000);
      l[k] = static_cast<Tango::DevLong>(k * 100003 % 2000000011);
    }
    // The last parameter is there for its type alone, the element type of the MATLAB array, which
    // may differ in name from the Tango type in the source vector. The parameter attr hides the
    // fixture's method of that name, hence this->attr in the call.
    auto check = [&](const char* attr, Tango::DeviceAttribute reading, auto expected, auto type_tag) {
      using T = decltype(type_tag);
      SCOPED_TRACE(attr);
      mxArray* value = nullptr;
      ASSERT_EQ(adapter()->decode_attr(device_.get(), this->attr(attr), reading, value), kNoError)
          << ::testing::PrintToString(stack());
      keep(value);
      // Rows come from dim_y and columns from dim_x. The two sizes are settled before the loops,
      // because the index below is computed from them.
      ASSERT_EQ(mxGetM(value), static_cast<size_t>(dim_y));
      ASSERT_EQ(mxGetN(value), static_cast<size_t>(dim_x));
      const std::vector<T> got = values<T>(value);
      // Element (r, c) lies at c * dim_y + r in MATLAB and at r * dim_x + c in the device's data.
      // For dim_x 3, dim_y 2, r 1 and c 0 that compares got[1] with expected[3]. The fatal
      // assertion stops at the first wrong pixel and so avoids thousands of messages for one bad
      // image.
      for (int r = 0; r < dim_y; ++r)
        for (int c = 0; c < dim_x; ++c)
          ASSERT_EQ(got[c * dim_y + r], expected[r * dim_x + c]) << "row " << r << ", column " << c;
    };
    check("double_image", Tango::DeviceAttribute(name, d, dim_x, dim_y), d, double{});
    check("short_image", Tango::DeviceAttribute(name, sh, dim_x, dim_y), sh, int16_t{});
    check("long_image", Tango::DeviceAttribute(name, l, dim_x, dim_y), l, int32_t{});
  }
}

// encode_attr fills a whole DeviceAttribute, so name, quality, dimensions and time are checked
// along with the value. The second table holds what must be refused, by the array's class or shape
// or by the attribute's own format or type.
TEST_F(Conversion, AttributeWrite) {
  struct Case {
    const char* attr;
    mxArray* value;
    std::function<void(Tango::DeviceAttribute&)> check;
  };
  const Case cases[] = {
      {"long_rw", scalar<int32_t>(42),
       [](Tango::DeviceAttribute& a) {
         Tango::DevLong v = 0;
         a >> v;
         EXPECT_EQ(v, 42);
       }},
      {"short_rw", scalar<int16_t>(-4),
       [](Tango::DeviceAttribute& a) {
         short v = 0;
         a >> v;
         EXPECT_EQ(v, -4);
       }},
      {"double_rw", complex_double(2.5, 1),
       [](Tango::DeviceAttribute& a) {
         // The array was 2.5 with imaginary part 1; as with command arguments, the real part alone
         // is written.
         double v = 0;
         a >> v;
         EXPECT_EQ(v, 2.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    Tango::DeviceAttribute attr_value;
    // Taken just before the call as the reference for the time stamp that the conversion puts into
    // the value.
    struct timeval before;
    gettimeofday(&before, nullptr);
    ASSERT_EQ(adapter()->encode_attr(device_.get(), attr(c.attr), c.value, attr_value), kNoError)
        << ::testing::PrintToString(stack());
    EXPECT_EQ(attr_value.name, c.attr);
    EXPECT_EQ(attr_value.quality, Tango::ATTR_VALID);
    // A scalar is one element wide with no second dimension, so dim_y is 0 and not 1.
    EXPECT_EQ(attr_value.dim_x, 1);
    EXPECT_EQ(attr_value.dim_y, 0);
    // Whole seconds are compared with a tolerance of one, because the clock may pass to the next
    // second between the reading above and the one inside encode_attr.
    EXPECT_LE(std::abs(attr_value.time.tv_sec - before.tv_sec), 1);
    EXPECT_EQ(attr_value.time.tv_nsec, 0);
    c.check(attr_value);
  }

  // Within this test the local type hides the Refusal that the engine records test uses to fail an
  // item.
  struct Refusal {
    const char* attr;
    mxArray* value;
    const char* reason;
    std::string desc;
  };
  // The sparse row has the right class and size, 1-by-1 double, and is refused for its storage.
  // The spectrum row is given an int32 scalar that fits the attribute's data type, so its format
  // must be what decides, and the message names the attribute.
  const Refusal refusals[] = {
      {"long_rw", mexhost::double_scalar(42), "invalid argin specified", "1-by-1 int32 array expected"},
      {"short_rw", mexhost::numeric_row<int16_t>({1, 2}), "invalid argin specified", "1-by-1 int16 array expected"},
      {"double_rw", mexhost::numeric(mxDOUBLE_CLASS, 0, 0), "invalid argin specified", "1-by-1 double array expected"},
      {"double_rw", mexhost::sparse(1, 1, {0}), "invalid argin specified",
       "1-by-1 double array expected (full, not sparse)"},
      {"long_spectrum_rw", scalar<int32_t>(1), "unexpected TANGO data type",
       "unsupported TANGO data type for attribute <long_spectrum_rw>"},
      {"string_rw", text("x"), "unexpected TANGO data type", "unsupported TANGO data type for scalar attribute"},
      {"float_rw", scalar<float>(1), "unexpected TANGO data type", "unsupported TANGO data type for scalar attribute"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.attr);
    Tango::DeviceAttribute attr_value;
    EXPECT_EQ(adapter()->encode_attr(device_.get(), attr(c.attr), c.value, attr_value), kError);
    EXPECT_EQ(only_entry(), (Entry{c.reason, c.desc, "DataAdapter::encode_attr", Tango::ERR}));
  }
  Tango::DeviceAttribute attr_value;
  EXPECT_EQ(adapter()->encode_attr(nullptr, 0, mexhost::double_scalar(1), attr_value), kError);
  EXPECT_EQ(only_entry().desc, "unexpected NULL argument");
}

// ---- shape texts ---------------------------------------------------------------------------------

TEST(ShapeTexts, CommandTypesByDirectionAndAttributesByFormat) {
  struct Case {
    long code;
    const char* in;
    const char* out;
  };
  // Shared by both tables below: a string array has the same shape text as a command argument, as
  // a command result and as a spectrum attribute.
  const char* const cell = "1-by-n cell{1-by-n char}";
  // The texts are part of what a user sees, down to the two spaces after the comma in the struct
  // types. The code -1 lies below the table and 23 is not supported, so lookups must check their
  // range at both ends before indexing.
  const Case cases[] = {
      {0, "-", "-"},
      {1, "1-by-1 uint16", "1-by-1 uint16"},
      {2, "1-by-1 int16", "1-by-1 int16"},
      {3, "1-by-1 int32", "1-by-1 int32"},
      {4, "1-by-1 single", "1-by-1 single"},
      {5, "1-by-1 double", "1-by-1 double"},
      {6, "1-by-1 uint16", "1-by-1 uint16"},
      {7, "1-by-1 uint32", "1-by-1 uint32"},
      {8, "1-by-n char", "1-by-n char"},
      // Bytes are given as a char row and come back as uint8.
      {9, "1-by-n char", "1-by-n uint8"},
      {10, "1-by-n int16", "1-by-n int16"},
      {11, "1-by-n int32", "1-by-n int32"},
      {12, "1-by-n single", "1-by-n single"},
      {13, "1-by-n double", "1-by-n double"},
      {14, "1-by-n uint16", "1-by-n uint16"},
      {15, "1-by-n uint32", "1-by-n uint32"},
      {16, cell, cell},
      {17, "struct[lvalue: 1-by-n int32,  svalue: 1-by-n cell{1-by-n char}]",
       "struct[lvalue: 1-by-n int32,  svalue: 1-by-n cell{1-by-n char}]"},
      {18, "struct[dvalue: 1-by-n double,  svalue: 1-by-n cell{1-by-n char}]",
       "struct[dvalue: 1-by-n double,  svalue: 1-by-n cell{1-by-n char}]"},
      {19, "1-by-n char", "1-by-n char"},
      {20, "not supported", "not supported"},
      {23, "not supported", "not supported"},
      {-1, "not supported", "not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The functions return C strings, so contents are compared; comparing the pointers would say
    // nothing about the text.
    EXPECT_STREQ(DataAdapter::argin_shape(c.code), c.in);
    EXPECT_STREQ(DataAdapter::result_shape(c.code), c.out);
  }

  struct Attr {
    int format;
    long type;
    const char* shape;
  };
  // Formats 0, 1 and 2 are scalar, spectrum and image; 3 and -1 lie on either side and must be
  // refused before any lookup. A scalar string is "1-by-n char", where n is the text's length, and
  // not 1-by-1 like the numbers.
  const Attr attrs[] = {
      {0, 2, "1-by-1 int16"},
      {1, 2, "1-by-n int16"},
      {2, 2, "m-by-n int16"},
      {0, 3, "1-by-1 int32"},
      {1, 3, "1-by-n int32"},
      {2, 3, "m-by-n int32"},
      {0, 5, "1-by-1 double"},
      {1, 5, "1-by-n double"},
      {2, 5, "m-by-n double"},
      {0, 8, "1-by-n char"},
      {1, 8, cell},
      {2, 8, "m-by-n cell{1-by-n char}"},
      {0, 4, "not supported"},
      {1, 1, "not supported"},
      {3, 5, "not supported"},
      {-1, 2, "not supported"},
  };
  for (const Attr& a : attrs) {
    SCOPED_TRACE(std::to_string(a.format) + "/" + std::to_string(a.type));
    EXPECT_STREQ(DataAdapter::attribute_shape(a.format, a.type), a.shape);
  }
}

// ---- qualities -----------------------------------------------------------------------------------

TEST(Qualities, EveryTangoQualityHasItsCodeAndName) {
  struct Case {
    Tango::AttrQuality q;
    double code;
    const char* name;
  };
  // The code is the negative of the library's enumeration value, so ALARM, value 2, becomes -2,
  // and INVALID becomes -1. Scripts compare these numbers, so their order and sign must stay.
  const Case cases[] = {{Tango::ATTR_VALID, 0, "VALID"},
                        {Tango::ATTR_INVALID, -1, "INVALID"},
                        {Tango::ATTR_ALARM, -2, "ALARM"},
                        {Tango::ATTR_CHANGING, -3, "CHANGING"},
                        {Tango::ATTR_WARNING, -4, "WARNING"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DataAdapter::Quality q = DataAdapter::quality(c.q);
    ASSERT_TRUE(q.known);
    EXPECT_EQ(q.code, c.code);
    // Negating a floating-point 0 gives -0, and EXPECT_EQ treats the two as equal. The sign bit
    // has to be asked for separately.
    if (c.code == 0) {
      EXPECT_FALSE(std::signbit(q.code)) << "0, not -0: mat2str shows -0 and 1/q is -Inf";
    }
    EXPECT_STREQ(q.name, c.name);
  }
  // A code past them: the tag protocol leaves both fields empty, the engine shows ''.
  const DataAdapter::Quality past = DataAdapter::quality(static_cast<Tango::AttrQuality>(5));
  EXPECT_FALSE(past.known);
  EXPECT_STREQ(past.name, "");
}

// ---- every creation of a conversion made to fail ----------------------------------------------

TEST_F(Conversion, OutOfMemoryOnEachCreation) {
  std::string name = "a";
  struct Case {
    const char* what;
    std::function<int(mxArray*&)> run;
  };
  // Wraps a fill function and a type code into something that can be run repeatedly. Code and
  // function are captured by copy, because the lambda returned here outlives both parameters.
  auto argout = [&](int code, std::function<void(Tango::DeviceData&)> fill) {
    return [this, code, fill](mxArray*& value) {
      // A new DeviceData for each run, filled again. The runs must not depend on each other, and
      // the sequences inserted by pointer belong to the object that received them.
      Tango::DeviceData d;
      fill(d);
      return adapter()->decode_argout(device_.get(), cmd(code), d, value);
    };
  };
  auto reading = [&](const char* a, std::function<Tango::DeviceAttribute()> make) {
    return [this, a, make](mxArray*& value) {
      // The reading is likewise made again for each run, so no run can see data that an earlier
      // one has consumed.
      Tango::DeviceAttribute d = make();
      return adapter()->decode_attr(device_.get(), attr(a), d, value);
    };
  };
  const Case cases[] = {
      {"DevLong result", argout(3, [](Tango::DeviceData& d) { d << static_cast<Tango::DevLong>(1); })},
      {"DevString result", argout(8, [](Tango::DeviceData& d) { d << "x"; })},
      {"DevState result", argout(19, [](Tango::DeviceData& d) { d << Tango::ON; })},
      {"DevVarDoubleArray result", argout(13,
                                          [](Tango::DeviceData& d) {
                                            std::vector<double> v{1, 2};
                                            d << v;
                                          })},
      {"DevVarStringArray result", argout(16,
                                          [](Tango::DeviceData& d) {
                                            std::vector<std::string> v{"a", "b"};
                                            d << v;
                                          })},
      {"DevVarLongStringArray result", argout(17,
                                              [](Tango::DeviceData& d) {
                                                // Allocated inside the function, hence anew on each
                                                // run. Two texts are put in so that a failure can
                                                // strike when the numbers, the cell and the first
                                                // text are already there and have to be released.
                                                auto* v = new Tango::DevVarLongStringArray;
                                                v->lvalue.length(1);
                                                v->svalue.length(2);
                                                v->svalue[0] = CORBA::string_dup("a");
                                                v->svalue[1] = CORBA::string_dup("b");
                                                d << v;
                                              })},
      {"DevVarDoubleStringArray result", argout(18,
                                                [](Tango::DeviceData& d) {
                                                  auto* v = new Tango::DevVarDoubleStringArray;
                                                  v->svalue.length(1);
                                                  v->svalue[0] = CORBA::string_dup("a");
                                                  d << v;
                                                })},
      {"scalar reading", reading("long_rw",
                                 [&] {
                                   std::vector<Tango::DevLong> v{1, 2};
                                   return Tango::DeviceAttribute(name, v);
                                 })},
      {"string reading", reading("string_rw",
                                 [&] {
                                   std::string s = "x";
                                   return Tango::DeviceAttribute(name, s);
                                 })},
      {"image reading", reading("double_image",
                                [&] {
                                  std::vector<double> v{1, 2, 3, 4, 5, 6};
                                  return Tango::DeviceAttribute(name, v, 3, 2);
                                })},
      {"text spectrum reading", reading("string_spectrum",
                                        [&] {
                                          std::vector<std::string> v{"a", "b"};
                                          return Tango::DeviceAttribute(name, v);
                                        })},
      {"text image reading", reading("string_image",
                                     [&] {
                                       std::vector<std::string> v{"a", "b", "c", "d"};
                                       return Tango::DeviceAttribute(name, v, 2, 2);
                                     })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the first run. Arrays alive at this point belong to others and must be neither
    // freed nor counted as left behind.
    const size_t live = mexhost::live_arrays();
    mxArray* value = nullptr;
    mexhost::count_creations();
    ASSERT_EQ(c.run(value), kNoError);
    // Read straight after the run, before anything else can create an array. Measuring the number
    // keeps the test right when a conversion comes to need more or fewer arrays.
    const int creations = mexhost::creations_since_reset();
    // Without this the result of the counting run would still be alive and the comparison with the
    // starting count would fail in each round below.
    mxDestroyArray(value);
    // A count of 0 would skip the loop and let the case pass without testing anything.
    ASSERT_GT(creations, 0);
    for (int k = 1; k <= creations; ++k) {
      SCOPED_TRACE(k);
      mexhost::fail_creation_at(k);
      value = reinterpret_cast<mxArray*>(1);
      EXPECT_EQ(c.run(value), kError);
      // Fatal, because the next line indexes the stack. Exactly one entry also means that a
      // failure deep inside, say at a text in a cell in a struct, is not reported again by each
      // level above it.
      ASSERT_EQ(stack().size(), 1u);
      EXPECT_EQ(stack()[0].reason, "out of memory");
      EXPECT_EQ(mexhost::live_arrays(), live)
          << "nothing half-built is left behind: " << ::testing::PrintToString(mexhost::live_array_descriptions());
      // The fault is cleared at the end of the round, so it cannot strike in what runs afterwards.
      mexhost::reset_faults();
    }
  }
}

// The engine's records: the fields each names, in its order, a text like the element before's that
// element's value, and, when any creation fails, no struct and nothing left behind.
TEST_F(Conversion, EngineRecordsNameTheirFieldsAndLeaveNothingWhenACreationFails) {
  // Each case makes its records, then, once `now` has set the fault, the struct array.
  using Now = std::function<void()>;
  // The value's array is created before now() is called, so it is neither counted nor made to
  // fail: the fault covers what EngineRecords::from creates and nothing else. The other three
  // makers keep to the same order.
  const auto items = [](const Now& now) {
    std::vector<records::Item> list(3);
    for (records::Item& item : list) item.device = "sys/tg_test/1";
    // Elements 0 and 1 share a name and element 2 has another, so both paths run: a text taken
    // from the element before, and a text made new. The device is the same in all three.
    list[0].name = list[1].name = "a";
    list[0].value.reset(mexhost::double_scalar(1.5));
    list[0].quality = "VALID";
    list[0].timed = true;
    list[2].name = "b";
    // An item that failed carries its error text in place of a value, so this element goes through
    // the path that fills the error field.
    list[2].failed(Refusal("API_AttrNotFound", "b is not a valid attribute", "here"));
    now();
    return EngineRecords::from(list, 1, list.size());
  };
  // The three texts are the same in each element, which gives many repeats. Element 0 has a
  // configuration, element 1 a value and element 2 neither, so filled and unfilled fields are both
  // met.
  const auto events = [](const Now& now) {
    std::vector<records::Event> list(3);
    for (records::Event& e : list) e.device = e.name = e.kind = "x";
    list[0].config.reset(mexhost::double_scalar(1));
    list[0].configured = true;
    list[1].value.reset(mexhost::double_scalar(2));
    now();
    return EngineRecords::from(list);
  };
  // Entries are of two kinds, and the kind is passed along because it decides the fields: those of
  // a command have time, value and error but no quality. The first entry here has no error text,
  // the second has one.
  const auto entries = [](const Now& now) {
    std::vector<records::Entry> list(2);
    list[1].error = "e: failed";
    now();
    return EngineRecords::from(list, records::Entry::Of::kCommand);
  };
  // One property with two values and one with none, so an empty list goes through the same code as
  // a filled one.
  const auto properties = [](const Now& now) {
    std::vector<records::Property> list{{"p", {"1", "2"}}, {"q", {}}};
    now();
    return EngineRecords::from(list);
  };
  struct Case {
    const char* what;
    std::function<Made(const Now&)> make;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"items", items, {"device", "name", "value", "quality", "time", "error"}},
      {"events", events, {"device", "name", "kind", "value", "quality", "time", "error", "config"}},
      {"command history entries", entries, {"time", "value", "error"}},
      {"properties", properties, {"name", "value"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t live = mexhost::live_arrays();
    int creations = 0;
    {
      // The inner block makes sure that the struct and the records are gone before the live arrays
      // are counted below.
      Made m = c.make([] { mexhost::count_creations(); });
      creations = mexhost::creations_since_reset();
      ASSERT_TRUE(m.array);
      std::vector<std::string> fields;
      for (int f = 0; f < mxGetNumberOfFields(m.array.get()); ++f)
        fields.emplace_back(mxGetFieldNameByNumber(m.array.get(), f));
      // Names and order are both compared, since a script sees the order when it shows the struct
      // or lists its fields.
      EXPECT_EQ(fields, c.fields);
    }
    ASSERT_GT(creations, 0);
    for (int k = 1; k <= creations; ++k) {
      SCOPED_TRACE(k);
      {
        // The fault is set from within the maker, after the records' own arrays exist. Creation 1
        // is therefore the first that the conversion itself makes, in line with how they were
        // counted.
        Made m = c.make([k] { mexhost::fail_creation_at(k); });
        EXPECT_FALSE(m.array);
        // A failed conversion must also say which call failed, so that the caller can report it.
        EXPECT_NE(m.creation, nullptr);
      }
      // Compared after the block has closed, when the maker's local records and the empty result
      // have released what they held.
      EXPECT_EQ(mexhost::live_arrays(), live) << ::testing::PrintToString(mexhost::live_array_descriptions());
      mexhost::reset_faults();
    }
  }
  // A text like the element before's is its value; an item without a time has [] for one.
  std::vector<records::Item> list(2);
  list[0].device = list[1].device = "d";
  Made m = EngineRecords::from(list, 1, 2);
  ASSERT_TRUE(m.array);
  EXPECT_EQ(to_string(mxGetField(m.array.get(), 1, "device")), "d");
  EXPECT_TRUE(mxIsEmpty(mxGetField(m.array.get(), 1, "time")));
}

// A field repeated from an earlier element holds the same value; on the MEX interface a copy of its
// own, which the struct owns as it owns the others.
TEST_F(Conversion, RepeatedFieldsHoldTheSameValue) {
  const char* const fields[] = {"name", "time"};
  const size_t live = mexhost::live_arrays();
  {
    StructBuilder s(3, fields);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s.set_text(0, 0, "sys/tg_test/1"));
    // The arguments are the element to fill, the field's index and the element to take it from.
    // The next line copies from element 1, which is itself a copy, so a repeat may be built on a
    // repeat.
    EXPECT_TRUE(s.set_same(1, 0, 0));
    EXPECT_TRUE(s.set_same(2, 0, 1));
    EXPECT_TRUE(s.set_real(0, 1, 2.5));
    // Element 1's time was never set, so there is nothing to copy. The call must report that and
    // not store a null as if it were a value; the failure is named after the lookup that found
    // nothing.
    EXPECT_FALSE(s.set_same(2, 1, 1)) << "element 1 has no time to repeat";
    EXPECT_STREQ(s.failed_creation(), "mxGetFieldByNumber");
    // The source field exists this time, so the duplication is reached and is the creation that
    // fails. The name expected below differs from the previous one, which means that
    // failed_creation() speaks of the latest failure.
    mexhost::fail_creation_at(1);
    EXPECT_FALSE(s.set_same(1, 1, 0));
    EXPECT_STREQ(s.failed_creation(), "mxDuplicateArray");
    mexhost::reset_faults();
    ArrayPtr a = s.release();
    ASSERT_TRUE(a);
    for (mwIndex i = 0; i < 3; ++i) EXPECT_EQ(to_string(mxGetFieldByNumber(a.get(), i, 0)), "sys/tg_test/1") << i;
    // Destroying a struct destroys the arrays in its fields. Had two elements held the same
    // pointer, that array would be freed twice.
    EXPECT_NE(mxGetFieldByNumber(a.get(), 1, 0), mxGetFieldByNumber(a.get(), 0, 0));
    // The repeat that failed for element 1 must have left its field unset, not filled with
    // something half made.
    EXPECT_EQ(mxGetFieldByNumber(a.get(), 1, 1), nullptr);
  }
  EXPECT_EQ(mexhost::live_arrays(), live) << "the struct took its copies with it";
}

}  // namespace
