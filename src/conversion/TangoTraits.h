// One trait per Tango type code: what kind of value it is, its Tango name, the C++ scalar or sequence type, the MATLAB
// class it crosses as and the texts used in messages and shape descriptions. Encoding, decoding and
// the shape texts are generic over these; `visit` and `visit_attribute` are the only places that map
// a runtime code to its trait.
//
// Each list below is the one place a type is added: the same row makes the trait and its case in the
// visitor, so a type is there whole or not at all.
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

#define VELMORA_CELL_OF_TEXTS "1-by-n cell{1-by-n char}"

// ---- command arguments and results ------------------------------------------------------------------
//
// ROW(code, kind, ...) with, by kind:
//   Void      (in shape, out shape)
//   State, ConstString        (code name, in shape, out shape): never an argument
//   Scalar    (value type, MATLAB class, class name, Tango name, refusal note)
//   String, Strings           (Tango name, shape)
//   Chars, Numbers            (sequence, element, MATLAB class, class name, in shape)
//   Compound  (sequence, number code, number field, its member, its class name, refusal text)
#define VELMORA_COMMAND_TYPES(ROW)                                                                                \
  ROW(Tango::DEV_VOID, Void, "-", "-")                                                                            \
  ROW(Tango::DEV_BOOLEAN, Scalar, bool, mxUINT16_CLASS, "uint16", "DevBoolean", " (boolean mapping)")              \
  ROW(Tango::DEV_SHORT, Scalar, Tango::DevShort, mxINT16_CLASS, "int16", "DevShort", "")                          \
  ROW(Tango::DEV_LONG, Scalar, Tango::DevLong, mxINT32_CLASS, "int32", "DevLong", "")                             \
  ROW(Tango::DEV_FLOAT, Scalar, Tango::DevFloat, mxSINGLE_CLASS, "single", "DevFloat", "")                        \
  ROW(Tango::DEV_DOUBLE, Scalar, Tango::DevDouble, mxDOUBLE_CLASS, "double", "DevDouble", "")                     \
  ROW(Tango::DEV_USHORT, Scalar, Tango::DevUShort, mxUINT16_CLASS, "uint16", "DevUShort", "")                     \
  ROW(Tango::DEV_ULONG, Scalar, Tango::DevULong, mxUINT32_CLASS, "uint32", "DevULong", "")                        \
  ROW(Tango::DEV_STRING, String, "DevString", "1-by-n char")                                                      \
  /* bytes go in as the characters of a char row and come back as a uint8 row */                                  \
  ROW(Tango::DEVVAR_CHARARRAY, Chars, DevVarCharArray, Tango::DevUChar, mxUINT8_CLASS, "uint8", "1-by-n char")    \
  ROW(Tango::DEVVAR_SHORTARRAY, Numbers, DevVarShortArray, Tango::DevShort, mxINT16_CLASS, "int16", "1-by-n int16") \
  ROW(Tango::DEVVAR_LONGARRAY, Numbers, DevVarLongArray, Tango::DevLong, mxINT32_CLASS, "int32", "1-by-n int32")  \
  ROW(Tango::DEVVAR_FLOATARRAY, Numbers, DevVarFloatArray, Tango::DevFloat, mxSINGLE_CLASS, "single",             \
      "1-by-n single")                                                                                            \
  ROW(Tango::DEVVAR_DOUBLEARRAY, Numbers, DevVarDoubleArray, Tango::DevDouble, mxDOUBLE_CLASS, "double",          \
      "1-by-n double")                                                                                            \
  ROW(Tango::DEVVAR_USHORTARRAY, Numbers, DevVarUShortArray, Tango::DevUShort, mxUINT16_CLASS, "uint16",          \
      "1-by-n uint16")                                                                                            \
  ROW(Tango::DEVVAR_ULONGARRAY, Numbers, DevVarULongArray, Tango::DevULong, mxUINT32_CLASS, "uint32",             \
      "1-by-n uint32")                                                                                            \
  ROW(Tango::DEVVAR_STRINGARRAY, Strings, "DevVarStringArray", VELMORA_CELL_OF_TEXTS)                             \
  ROW(Tango::DEVVAR_LONGSTRINGARRAY, Compound, DevVarLongStringArray, Tango::DEVVAR_LONGARRAY, "lvalue", lvalue,  \
      "int32", "1-by-1 struct array expected")                                                                    \
  /* its refusal text is not the long one's ("1x1"): MATLAB code may compare them, so it stays */                 \
  ROW(Tango::DEVVAR_DOUBLESTRINGARRAY, Compound, DevVarDoubleStringArray, Tango::DEVVAR_DOUBLEARRAY, "dvalue",    \
      dvalue, "double", "1x1 struct array expected")                                                              \
  ROW(Tango::DEV_STATE, State, "DEV_STATE", "1-by-n char", "1-by-n char")                                         \
  ROW(Tango::CONST_DEV_STRING, ConstString, "CONST_DEV_STRING", "not supported", "not supported")

#define VELMORA_SHAPE_TEXTS(IN, OUT)               \
  static constexpr const char* kArginShape = IN;  \
  static constexpr const char* kResultShape = OUT

template <int Code> struct Trait;

#define VELMORA_TRAIT_Void(CODE, IN, OUT)                  \
  template <> struct Trait<CODE> {                         \
    static constexpr Kind kKind = Kind::kVoid;             \
    static constexpr const char* kTangoName = "DevVoid";   \
    VELMORA_SHAPE_TEXTS(IN, OUT);                          \
  };

// Scalars: `Value` is what the Tango library inserts and extracts, `Matlab` what a 1-by-1 array holds.
#define VELMORA_TRAIT_Scalar(CODE, VALUE, CLASS, CLASS_NAME, TANGO_NAME, NOTE) \
  template <> struct Trait<CODE> {                                             \
    static constexpr Kind kKind = Kind::kScalar;                               \
    using Value = VALUE;                                                       \
    static constexpr mxClassID kClass = CLASS;                                 \
    using Matlab = MatlabElement<CLASS>::type;                                 \
    static constexpr const char* kClassName = CLASS_NAME;                      \
    static constexpr const char* kTangoName = TANGO_NAME;                      \
    static constexpr const char* kNote = NOTE;                                 \
    VELMORA_SHAPE_TEXTS("1-by-1 " CLASS_NAME, "1-by-1 " CLASS_NAME);           \
  };

#define VELMORA_TRAIT_String(CODE, TANGO_NAME, SHAPE)    \
  template <> struct Trait<CODE> {                       \
    static constexpr Kind kKind = Kind::kString;         \
    static constexpr const char* kTangoName = TANGO_NAME; \
    VELMORA_SHAPE_TEXTS(SHAPE, SHAPE);                   \
  };

#define VELMORA_TRAIT_Strings(CODE, TANGO_NAME, SHAPE)   \
  template <> struct Trait<CODE> {                       \
    static constexpr Kind kKind = Kind::kStrings;        \
    static constexpr const char* kTangoName = TANGO_NAME; \
    VELMORA_SHAPE_TEXTS(SHAPE, SHAPE);                   \
  };

// Numeric sequences: one block copy each way, so the element layouts must agree.
#define VELMORA_TRAIT_SEQUENCE(CODE, KIND, SEQ, ELEM, CLASS, CLASS_NAME, IN)                    \
  template <> struct Trait<CODE> {                                                           \
    static constexpr Kind kKind = KIND;                                                      \
    using Sequence = Tango::SEQ;                                                             \
    using Element = ELEM;                                                                    \
    static constexpr mxClassID kClass = CLASS;                                               \
    static constexpr const char* kClassName = CLASS_NAME;                                    \
    static constexpr const char* kTangoName = #SEQ;                                          \
    VELMORA_SHAPE_TEXTS(IN, "1-by-n " CLASS_NAME);                                           \
    static_assert(sizeof(Element) == sizeof(MatlabElement<CLASS>::type), "layout differs"); \
  };
#define VELMORA_TRAIT_Chars(CODE, ...) VELMORA_TRAIT_SEQUENCE(CODE, Kind::kChars, __VA_ARGS__)
#define VELMORA_TRAIT_Numbers(CODE, ...) VELMORA_TRAIT_SEQUENCE(CODE, Kind::kNumbers, __VA_ARGS__)

// The compound types: a number part of the trait's class, and a string part.
#define VELMORA_TRAIT_Compound(CODE, SEQ, NUMBERS, FIELD, MEMBER, CLASS_NAME, EXPECTED)                 \
  template <> struct Trait<CODE> {                                                                    \
    static constexpr Kind kKind = Kind::kCompound;                                                    \
    using Sequence = Tango::SEQ;                                                                      \
    using Numbers = Trait<NUMBERS>;                                                                   \
    static constexpr const char* kNumberField = FIELD;                                                \
    static constexpr const char* kTangoName = #SEQ;                                                   \
    static constexpr const char* kStructExpected = EXPECTED;                                          \
    static typename Numbers::Sequence& numbers(Sequence& s) { return s.MEMBER; }                     \
    static const typename Numbers::Sequence& numbers(const Sequence& s) { return s.MEMBER; }         \
    VELMORA_SHAPE_TEXTS("struct[" FIELD ": 1-by-n " CLASS_NAME ",  svalue: " VELMORA_CELL_OF_TEXTS "]", \
                        "struct[" FIELD ": 1-by-n " CLASS_NAME ",  svalue: " VELMORA_CELL_OF_TEXTS "]"); \
  };

#define VELMORA_TRAIT_UNSUPPORTED_ARGIN(CODE, KIND, NAME, IN, OUT)                   \
  template <> struct Trait<CODE> {                                                 \
    static constexpr Kind kKind = KIND;                                            \
    static constexpr const char* kUnsupportedArgin = "unsupported argin type (" NAME ")"; \
    static constexpr const char* kTangoName = NAME;                                \
    VELMORA_SHAPE_TEXTS(IN, OUT);                                                  \
  };
#define VELMORA_TRAIT_State(CODE, ...) VELMORA_TRAIT_UNSUPPORTED_ARGIN(CODE, Kind::kState, __VA_ARGS__)
#define VELMORA_TRAIT_ConstString(CODE, ...) VELMORA_TRAIT_UNSUPPORTED_ARGIN(CODE, Kind::kConstString, __VA_ARGS__)

#define VELMORA_DEFINE_TRAIT(CODE, KIND, ...) VELMORA_TRAIT_##KIND(CODE, __VA_ARGS__)
VELMORA_COMMAND_TYPES(VELMORA_DEFINE_TRAIT)
#undef VELMORA_DEFINE_TRAIT

// Every code without a row above (64-bit integers and later types).
struct NoTrait {
  static constexpr Kind kKind = Kind::kNone;
  static constexpr const char* kTangoName = "unknown type";
  VELMORA_SHAPE_TEXTS("not supported", "not supported");
};

// Calls f(Trait<Code>{}) for the trait of `code`, f(NoTrait{}) for a code without one. Every call
// of f must return the same type.
template <class F>
decltype(auto) visit(long code, F&& f) {
  switch (code) {
#define VELMORA_VISIT(CODE, ...) \
  case CODE: return f(Trait<CODE>{});
    VELMORA_COMMAND_TYPES(VELMORA_VISIT)
#undef VELMORA_VISIT
    default: return f(NoTrait{});
  }
}

// ---- attribute values -----------------------------------------------------------------------------

// Numbers are read as one sequence of the trait's type and written as one scalar; texts are read as
// a list and never written. The shape texts describe the value read, by data format.
enum class AttrKind { kNone, kNumbers, kTexts };

// ROW(code, kind, ...): Numbers (sequence, class name), Texts (scalar, spectrum, image shapes).
#define VELMORA_ATTRIBUTE_TYPES(ROW)                          \
  ROW(Tango::DEV_SHORT, Numbers, DevVarShortArray, "int16")   \
  ROW(Tango::DEV_LONG, Numbers, DevVarLongArray, "int32")     \
  ROW(Tango::DEV_DOUBLE, Numbers, DevVarDoubleArray, "double") \
  ROW(Tango::DEV_STRING, Texts, "1-by-n char", VELMORA_CELL_OF_TEXTS, "m-by-n cell{1-by-n char}")

template <int Code> struct AttrTrait;

#define VELMORA_ATTR_Numbers(CODE, SEQ, CLASS_NAME)                                                   \
  template <> struct AttrTrait<CODE> {                                                               \
    static constexpr AttrKind kKind = AttrKind::kNumbers;                                             \
    using Sequence = Tango::SEQ;                                                                     \
    using Scalar = Trait<CODE>;                                                                      \
    static constexpr const char* kShapes[3] = {"1-by-1 " CLASS_NAME, "1-by-n " CLASS_NAME,            \
                                               "m-by-n " CLASS_NAME};                                \
  };
#define VELMORA_ATTR_Texts(CODE, SCALAR, SPECTRUM, IMAGE)                       \
  template <> struct AttrTrait<CODE> {                                         \
    static constexpr AttrKind kKind = AttrKind::kTexts;                         \
    static constexpr const char* kShapes[3] = {SCALAR, SPECTRUM, IMAGE};        \
  };

#define VELMORA_DEFINE_ATTR_TRAIT(CODE, KIND, ...) VELMORA_ATTR_##KIND(CODE, __VA_ARGS__)
VELMORA_ATTRIBUTE_TYPES(VELMORA_DEFINE_ATTR_TRAIT)
#undef VELMORA_DEFINE_ATTR_TRAIT

struct NoAttrTrait {
  static constexpr AttrKind kKind = AttrKind::kNone;
};

// Calls f(AttrTrait<Code>{}) for an attribute data type with a trait, f(NoAttrTrait{}) otherwise.
template <class F>
decltype(auto) visit_attribute(long type, F&& f) {
  switch (type) {
#define VELMORA_VISIT_ATTRIBUTE(CODE, ...) \
  case CODE: return f(AttrTrait<CODE>{});
    VELMORA_ATTRIBUTE_TYPES(VELMORA_VISIT_ATTRIBUTE)
#undef VELMORA_VISIT_ATTRIBUTE
    default: return f(NoAttrTrait{});
  }
}

}  // namespace traits

#endif
