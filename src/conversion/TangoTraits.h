// One trait per Tango type code: what kind of value it is, the C++ scalar or sequence type, the MATLAB
// class it crosses as and the texts used in messages and shape descriptions. Encoding, decoding and the
// shape texts are generic over these; `visit` and `visit_attribute` are the only places that map a
// runtime code to its trait.
#ifndef VELMORA_CONVERSION_TANGOTRAITS_H
#define VELMORA_CONVERSION_TANGOTRAITS_H

#include <tango.h>

#include <cstdint>

#include "platform/mex_api.h"

namespace traits {

// The MATLAB class of each element type, so that layouts can be checked at compile time.
template <mxClassID C> struct MatlabElement;
template <> struct MatlabElement<mxDOUBLE_CLASS> { using type = double; };
template <> struct MatlabElement<mxSINGLE_CLASS> { using type = float; };
template <> struct MatlabElement<mxUINT8_CLASS> { using type = uint8_t; };
template <> struct MatlabElement<mxINT16_CLASS> { using type = int16_t; };
template <> struct MatlabElement<mxUINT16_CLASS> { using type = uint16_t; };
template <> struct MatlabElement<mxINT32_CLASS> { using type = int32_t; };
template <> struct MatlabElement<mxUINT32_CLASS> { using type = uint32_t; };

// How a command argument or result of a type crosses the boundary.
enum class Kind {
  kNone,         // no conversion: a code without a trait
  kVoid,         // nothing
  kScalar,       // a 1-by-1 numeric array
  kString,       // a char row
  kChars,        // a char row in, a uint8 row out
  kNumbers,      // a 1-by-n numeric array, one block copy each way
  kStrings,      // a 1-by-n cell of char rows
  kCompound,     // a 1-by-1 struct of a number row and a cell of char rows
  kState,        // out only: the state's name
  kConstString,  // neither way
};

#define VELMORA_SHAPE_TEXTS(IN, OUT)               \
  static constexpr const char* kArginShape = IN;  \
  static constexpr const char* kResultShape = OUT

template <int Code> struct Trait;

template <> struct Trait<Tango::DEV_VOID> {
  static constexpr Kind kKind = Kind::kVoid;
  VELMORA_SHAPE_TEXTS("-", "-");
};

// Scalars: `Value` is what the Tango library inserts and extracts, `Matlab` what a 1-by-1 array holds.
#define VELMORA_SCALAR(CODE, VALUE, CLASS, CLASS_NAME, TANGO_NAME, NOTE) \
  template <> struct Trait<CODE> {                                     \
    static constexpr Kind kKind = Kind::kScalar;                       \
    using Value = VALUE;                                               \
    static constexpr mxClassID kClass = CLASS;                         \
    using Matlab = MatlabElement<CLASS>::type;                         \
    static constexpr const char* kClassName = CLASS_NAME;              \
    static constexpr const char* kTangoName = TANGO_NAME;              \
    static constexpr const char* kNote = NOTE;                         \
    VELMORA_SHAPE_TEXTS("1-by-1 " CLASS_NAME, "1-by-1 " CLASS_NAME);   \
  }

VELMORA_SCALAR(Tango::DEV_BOOLEAN, bool, mxUINT16_CLASS, "uint16", "DevBoolean", " (boolean mapping)");
VELMORA_SCALAR(Tango::DEV_SHORT, Tango::DevShort, mxINT16_CLASS, "int16", "DevShort", "");
VELMORA_SCALAR(Tango::DEV_LONG, Tango::DevLong, mxINT32_CLASS, "int32", "DevLong", "");
VELMORA_SCALAR(Tango::DEV_FLOAT, Tango::DevFloat, mxSINGLE_CLASS, "single", "DevFloat", "");
VELMORA_SCALAR(Tango::DEV_DOUBLE, Tango::DevDouble, mxDOUBLE_CLASS, "double", "DevDouble", "");
VELMORA_SCALAR(Tango::DEV_USHORT, Tango::DevUShort, mxUINT16_CLASS, "uint16", "DevUShort", "");
VELMORA_SCALAR(Tango::DEV_ULONG, Tango::DevULong, mxUINT32_CLASS, "uint32", "DevULong", "");
#undef VELMORA_SCALAR

template <> struct Trait<Tango::DEV_STRING> {
  static constexpr Kind kKind = Kind::kString;
  static constexpr const char* kTangoName = "DevString";
  VELMORA_SHAPE_TEXTS("1-by-n char", "1-by-n char");
};

// Numeric sequences: one block copy each way, so the element layouts must agree.
#define VELMORA_SEQUENCE(CODE, KIND, SEQ, ELEM, CLASS, CLASS_NAME, IN)                       \
  template <> struct Trait<CODE> {                                                           \
    static constexpr Kind kKind = KIND;                                                      \
    using Sequence = Tango::SEQ;                                                             \
    using Element = ELEM;                                                                    \
    static constexpr mxClassID kClass = CLASS;                                               \
    static constexpr const char* kClassName = CLASS_NAME;                                    \
    static constexpr const char* kTangoName = #SEQ;                                          \
    VELMORA_SHAPE_TEXTS(IN, "1-by-n " CLASS_NAME);                                           \
    static_assert(sizeof(Element) == sizeof(MatlabElement<CLASS>::type), "layout differs"); \
  }

// Bytes go in as characters of a char row and come back as a uint8 row.
VELMORA_SEQUENCE(Tango::DEVVAR_CHARARRAY, Kind::kChars, DevVarCharArray, Tango::DevUChar, mxUINT8_CLASS,
                 "uint8", "1-by-n char");
VELMORA_SEQUENCE(Tango::DEVVAR_SHORTARRAY, Kind::kNumbers, DevVarShortArray, Tango::DevShort,
                 mxINT16_CLASS, "int16", "1-by-n int16");
VELMORA_SEQUENCE(Tango::DEVVAR_LONGARRAY, Kind::kNumbers, DevVarLongArray, Tango::DevLong, mxINT32_CLASS,
                 "int32", "1-by-n int32");
VELMORA_SEQUENCE(Tango::DEVVAR_FLOATARRAY, Kind::kNumbers, DevVarFloatArray, Tango::DevFloat,
                 mxSINGLE_CLASS, "single", "1-by-n single");
VELMORA_SEQUENCE(Tango::DEVVAR_DOUBLEARRAY, Kind::kNumbers, DevVarDoubleArray, Tango::DevDouble,
                 mxDOUBLE_CLASS, "double", "1-by-n double");
VELMORA_SEQUENCE(Tango::DEVVAR_USHORTARRAY, Kind::kNumbers, DevVarUShortArray, Tango::DevUShort,
                 mxUINT16_CLASS, "uint16", "1-by-n uint16");
VELMORA_SEQUENCE(Tango::DEVVAR_ULONGARRAY, Kind::kNumbers, DevVarULongArray, Tango::DevULong,
                 mxUINT32_CLASS, "uint32", "1-by-n uint32");
#undef VELMORA_SEQUENCE

#define VELMORA_CELL_OF_TEXTS "1-by-n cell{1-by-n char}"

template <> struct Trait<Tango::DEVVAR_STRINGARRAY> {
  static constexpr Kind kKind = Kind::kStrings;
  static constexpr const char* kTangoName = "DevVarStringArray";
  VELMORA_SHAPE_TEXTS(VELMORA_CELL_OF_TEXTS, VELMORA_CELL_OF_TEXTS);
};

// The two compound types: a number part of the trait's class, and a string part.

template <> struct Trait<Tango::DEVVAR_LONGSTRINGARRAY> {
  static constexpr Kind kKind = Kind::kCompound;
  using Sequence = Tango::DevVarLongStringArray;
  using Numbers = Trait<Tango::DEVVAR_LONGARRAY>;
  static constexpr const char* kNumberField = "lvalue";
  static constexpr const char* kTangoName = "DevVarLongStringArray";
  static constexpr const char* kStructExpected = "1-by-1 struct array expected";
  static Tango::DevVarLongArray& numbers(Sequence& s) { return s.lvalue; }
  static const Tango::DevVarLongArray& numbers(const Sequence& s) { return s.lvalue; }
  VELMORA_SHAPE_TEXTS("struct[lvalue: 1-by-n int32,  svalue: " VELMORA_CELL_OF_TEXTS "]",
                      "struct[lvalue: 1-by-n int32,  svalue: " VELMORA_CELL_OF_TEXTS "]");
};
// Its refusal text is not the long one's ("1x1"): MATLAB code may compare them, so it stays.
template <> struct Trait<Tango::DEVVAR_DOUBLESTRINGARRAY> {
  static constexpr Kind kKind = Kind::kCompound;
  using Sequence = Tango::DevVarDoubleStringArray;
  using Numbers = Trait<Tango::DEVVAR_DOUBLEARRAY>;
  static constexpr const char* kNumberField = "dvalue";
  static constexpr const char* kTangoName = "DevVarDoubleStringArray";
  static constexpr const char* kStructExpected = "1x1 struct array expected";
  static Tango::DevVarDoubleArray& numbers(Sequence& s) { return s.dvalue; }
  static const Tango::DevVarDoubleArray& numbers(const Sequence& s) { return s.dvalue; }
  VELMORA_SHAPE_TEXTS("struct[dvalue: 1-by-n double,  svalue: " VELMORA_CELL_OF_TEXTS "]",
                      "struct[dvalue: 1-by-n double,  svalue: " VELMORA_CELL_OF_TEXTS "]");
};

template <> struct Trait<Tango::DEV_STATE> {
  static constexpr Kind kKind = Kind::kState;
  static constexpr const char* kUnsupportedArgin = "unsupported argin type (DEV_STATE)";
  VELMORA_SHAPE_TEXTS("1-by-n char", "1-by-n char");
};

template <> struct Trait<Tango::CONST_DEV_STRING> {
  static constexpr Kind kKind = Kind::kConstString;
  static constexpr const char* kUnsupportedArgin = "unsupported argin type (CONST_DEV_STRING)";
  VELMORA_SHAPE_TEXTS("not supported", "not supported");
};

// Every code without a row above (64-bit integers and later types).
struct NoTrait {
  static constexpr Kind kKind = Kind::kNone;
  VELMORA_SHAPE_TEXTS("not supported", "not supported");
};

// Calls f(Trait<Code>{}) for the trait of `code`, f(NoTrait{}) for a code without one. Every call
// of f must return the same type.
template <class F>
decltype(auto) visit(long code, F&& f) {
  switch (code) {
#define VELMORA_VISIT(CODE) \
  case CODE: return f(Trait<CODE>{})
    VELMORA_VISIT(Tango::DEV_VOID);
    VELMORA_VISIT(Tango::DEV_BOOLEAN);
    VELMORA_VISIT(Tango::DEV_SHORT);
    VELMORA_VISIT(Tango::DEV_LONG);
    VELMORA_VISIT(Tango::DEV_FLOAT);
    VELMORA_VISIT(Tango::DEV_DOUBLE);
    VELMORA_VISIT(Tango::DEV_USHORT);
    VELMORA_VISIT(Tango::DEV_ULONG);
    VELMORA_VISIT(Tango::DEV_STRING);
    VELMORA_VISIT(Tango::DEVVAR_CHARARRAY);
    VELMORA_VISIT(Tango::DEVVAR_SHORTARRAY);
    VELMORA_VISIT(Tango::DEVVAR_LONGARRAY);
    VELMORA_VISIT(Tango::DEVVAR_FLOATARRAY);
    VELMORA_VISIT(Tango::DEVVAR_DOUBLEARRAY);
    VELMORA_VISIT(Tango::DEVVAR_USHORTARRAY);
    VELMORA_VISIT(Tango::DEVVAR_ULONGARRAY);
    VELMORA_VISIT(Tango::DEVVAR_STRINGARRAY);
    VELMORA_VISIT(Tango::DEVVAR_LONGSTRINGARRAY);
    VELMORA_VISIT(Tango::DEVVAR_DOUBLESTRINGARRAY);
    VELMORA_VISIT(Tango::DEV_STATE);
    VELMORA_VISIT(Tango::CONST_DEV_STRING);
#undef VELMORA_VISIT
    default: return f(NoTrait{});
  }
}

// ---- attribute values -----------------------------------------------------------------------------

// Numbers are read as one sequence of the trait's type and written as one scalar; texts are read as
// a list and never written. The shape texts describe the value read, by data format.
enum class AttrKind { kNone, kNumbers, kTexts };

template <int Code> struct AttrTrait;
#define VELMORA_ATTR_NUMBERS(CODE, SEQ, CLASS_NAME)                                                   \
  template <> struct AttrTrait<CODE> {                                                               \
    static constexpr AttrKind kKind = AttrKind::kNumbers;                                             \
    using Sequence = Tango::SEQ;                                                                     \
    using Scalar = Trait<CODE>;                                                                      \
    static constexpr const char* kShapes[3] = {"1-by-1 " CLASS_NAME, "1-by-n " CLASS_NAME,            \
                                               "m-by-n " CLASS_NAME};                                \
  }
VELMORA_ATTR_NUMBERS(Tango::DEV_SHORT, DevVarShortArray, "int16");
VELMORA_ATTR_NUMBERS(Tango::DEV_LONG, DevVarLongArray, "int32");
VELMORA_ATTR_NUMBERS(Tango::DEV_DOUBLE, DevVarDoubleArray, "double");
#undef VELMORA_ATTR_NUMBERS

template <> struct AttrTrait<Tango::DEV_STRING> {
  static constexpr AttrKind kKind = AttrKind::kTexts;
  static constexpr const char* kShapes[3] = {"1-by-n char", VELMORA_CELL_OF_TEXTS,
                                             "m-by-n cell{1-by-n char}"};
};

struct NoAttrTrait {
  static constexpr AttrKind kKind = AttrKind::kNone;
};

// Calls f(AttrTrait<Code>{}) for an attribute data type with a trait, f(NoAttrTrait{}) otherwise.
template <class F>
decltype(auto) visit_attribute(long type, F&& f) {
  switch (type) {
    case Tango::DEV_SHORT: return f(AttrTrait<Tango::DEV_SHORT>{});
    case Tango::DEV_LONG: return f(AttrTrait<Tango::DEV_LONG>{});
    case Tango::DEV_DOUBLE: return f(AttrTrait<Tango::DEV_DOUBLE>{});
    case Tango::DEV_STRING: return f(AttrTrait<Tango::DEV_STRING>{});
    default: return f(NoAttrTrait{});
  }
}

#undef VELMORA_CELL_OF_TEXTS
#undef VELMORA_SHAPE_TEXTS

}  // namespace traits

#endif
