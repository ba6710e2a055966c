// One trait per Tango type code: what kind of value it is, its Tango name, the C++ scalar or sequence type, the MATLAB
// class it crosses as and the texts used in messages and shape descriptions. Encoding, decoding and
// the shape texts are generic over these; `visit`, `visit_attribute` and the pipes' `visit_pipe` and
// `visit_pipe_class` are the only places that map a runtime code to its trait.
//
// Each list below is the one place a type is added: the same row makes the trait and its case in the
// visitor, so a type is there whole or not at all. Each table has two lists, the tag protocol's and
// the engine's own rows; a visit under the engine's rules (Rules.h) dispatches over both.
#ifndef VELMORA_CONVERSION_TANGOTRAITS_H
#define VELMORA_CONVERSION_TANGOTRAITS_H

#include <tango.h>

#include <cstdint>
#include <type_traits>

#include "conversion/Rules.h"
#include "platform/mex_api.h"

namespace traits {

// The MATLAB class of each element type, so that layouts can be checked at compile time.
// clang-format off
template <mxClassID C> struct MatlabElement;
template <> struct MatlabElement<mxDOUBLE_CLASS> { using type = double; };
template <> struct MatlabElement<mxSINGLE_CLASS> { using type = float; };
template <> struct MatlabElement<mxUINT8_CLASS> { using type = uint8_t; };
template <> struct MatlabElement<mxINT16_CLASS> { using type = int16_t; };
template <> struct MatlabElement<mxUINT16_CLASS> { using type = uint16_t; };
template <> struct MatlabElement<mxINT32_CLASS> { using type = int32_t; };
template <> struct MatlabElement<mxUINT32_CLASS> { using type = uint32_t; };
template <> struct MatlabElement<mxINT64_CLASS> { using type = int64_t; };
template <> struct MatlabElement<mxUINT64_CLASS> { using type = uint64_t; };
template <> struct MatlabElement<mxLOGICAL_CLASS> { using type = mxLogical; };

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
  kBooleans,     // a 1-by-n logical array, element by element (the engine)
  kEncoded,      // a 1-by-1 struct of a format text and a uint8 row of data (the engine)
  kByRules,      // a row whose trait the rules pick (DevBoolean's class): never visited as itself
};

#define VELMORA_CELL_OF_TEXTS "1-by-n cell{1-by-n char}"

// ---- command arguments and results ------------------------------------------------------------------
//
// ROW(code, kind, ...) with, by kind:
//   Void      (in shape, out shape)
//   State, ConstString        (code name, in shape, out shape): never an argument
//   Scalar    (value type, MATLAB class, class name, Tango name, refusal note)
//   Boolean   (value type, Tango name, the uint16 class's refusal note): a scalar of the rules' class
//   String, Strings           (Tango name, shape)
//   Chars, Numbers            (sequence, element, MATLAB class, class name, in shape)
//   Compound  (sequence, number code, number field, its member, its class name, refusal text)
//   Booleans  (sequence, shape); Encoded (Tango name, shape)
#define VELMORA_COMMAND_TYPES(ROW)                                                                                \
  ROW(Tango::DEV_VOID, Void, "-", "-")                                                                            \
  ROW(Tango::DEV_BOOLEAN, Boolean, bool, "DevBoolean", " (boolean mapping)")                                      \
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

// What the engine converts beyond the tag protocol's table.
#define VELMORA_ENGINE_COMMAND_TYPES(ROW)                                                                         \
  ROW(Tango::DEV_LONG64, Scalar, Tango::DevLong64, mxINT64_CLASS, "int64", "DevLong64", "")                      \
  ROW(Tango::DEV_ULONG64, Scalar, Tango::DevULong64, mxUINT64_CLASS, "uint64", "DevULong64", "")                 \
  ROW(Tango::DEVVAR_BOOLEANARRAY, Booleans, DevVarBooleanArray, "1-by-n logical")                                 \
  ROW(Tango::DEVVAR_LONG64ARRAY, Numbers, DevVarLong64Array, Tango::DevLong64, mxINT64_CLASS, "int64",           \
      "1-by-n int64")                                                                                             \
  ROW(Tango::DEVVAR_ULONG64ARRAY, Numbers, DevVarULong64Array, Tango::DevULong64, mxUINT64_CLASS, "uint64",      \
      "1-by-n uint64")                                                                                            \
  ROW(Tango::DEV_ENCODED, Encoded, "DevEncoded", "struct[format: 1-by-n char,  data: 1-by-n uint8]")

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
#define VELMORA_SCALAR_MEMBERS(VALUE, CLASS, CLASS_NAME, TANGO_NAME, NOTE) \
  static constexpr Kind kKind = Kind::kScalar;                             \
  using Value = VALUE;                                                     \
  static constexpr mxClassID kClass = CLASS;                               \
  using Matlab = MatlabElement<CLASS>::type;                               \
  static constexpr const char* kClassName = CLASS_NAME;                    \
  static constexpr const char* kTangoName = TANGO_NAME;                    \
  static constexpr const char* kNote = NOTE;                               \
  VELMORA_SHAPE_TEXTS("1-by-1 " CLASS_NAME, "1-by-1 " CLASS_NAME)
#define VELMORA_TRAIT_Scalar(CODE, ...) \
  template <> struct Trait<CODE> {      \
    VELMORA_SCALAR_MEMBERS(__VA_ARGS__); \
  };

// DevBoolean: a scalar of the class the rules name, logical or (the tag protocol's) uint16, whose
// refusal says so. The visit hands over the one the rules pick.
#define VELMORA_TRAIT_Boolean(CODE, VALUE, TANGO_NAME, UINT16_NOTE)                                   \
  template <> struct Trait<CODE> {                                                                  \
    static constexpr Kind kKind = Kind::kByRules;                                                   \
    struct AsLogical {                                                                              \
      VELMORA_SCALAR_MEMBERS(VALUE, mxLOGICAL_CLASS, "logical", TANGO_NAME, "");                    \
    };                                                                                              \
    struct AsUint16 {                                                                               \
      VELMORA_SCALAR_MEMBERS(VALUE, mxUINT16_CLASS, "uint16", TANGO_NAME, UINT16_NOTE);             \
    };                                                                                              \
    template <class Rules>                                                                          \
    using Under = std::conditional_t<Rules::kLogicalBooleans, AsLogical, AsUint16>;                 \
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

#define VELMORA_TRAIT_Booleans(CODE, SEQ, SHAPE)                    \
  template <> struct Trait<CODE> {                                  \
    static constexpr Kind kKind = Kind::kBooleans;                  \
    using Sequence = Tango::SEQ;                                    \
    static constexpr const char* kTangoName = #SEQ;                 \
    VELMORA_SHAPE_TEXTS(SHAPE, SHAPE);                              \
  };
#define VELMORA_TRAIT_Encoded(CODE, TANGO_NAME, SHAPE)        \
  template <> struct Trait<CODE> {                            \
    static constexpr Kind kKind = Kind::kEncoded;             \
    static constexpr const char* kTangoName = TANGO_NAME;     \
    VELMORA_SHAPE_TEXTS(SHAPE, SHAPE);                        \
  };

#define VELMORA_DEFINE_TRAIT(CODE, KIND, ...) VELMORA_TRAIT_##KIND(CODE, __VA_ARGS__)
VELMORA_COMMAND_TYPES(VELMORA_DEFINE_TRAIT)
VELMORA_ENGINE_COMMAND_TYPES(VELMORA_DEFINE_TRAIT)
#undef VELMORA_DEFINE_TRAIT

// Every code without a row in the rules' lists (the tag protocol's: the 64-bit integers and later
// types).
struct NoTrait {
  static constexpr Kind kKind = Kind::kNone;
  static constexpr const char* kTangoName = "unknown type";
  VELMORA_SHAPE_TEXTS("not supported", "not supported");
};

// f of the trait `T` stands for under `Rules`: itself, or the one the rules pick of a row by rules.
template <class Rules, class T, class F>
decltype(auto) visit_row(F&& f) {
  if constexpr (T::kKind == Kind::kByRules) return f(typename T::template Under<Rules>{});
  else return f(T{});
}

// Calls f(Trait<Code>{}) for the trait of `code` under `Rules` (the engine's rows first when the rules
// have them), f(NoTrait{}) for a code without one. Every call of f must return the same type.
#define VELMORA_VISIT(CODE, ...) \
  case CODE: return visit_row<Rules, Trait<CODE>>(f);
template <class Rules, class F>
decltype(auto) visit(long code, F&& f) {
  if constexpr (Rules::kEngineRows) {
    switch (code) {
      VELMORA_ENGINE_COMMAND_TYPES(VELMORA_VISIT)
      default: break;
    }
  }
  switch (code) {
    VELMORA_COMMAND_TYPES(VELMORA_VISIT)
    default: return f(NoTrait{});
  }
}
#undef VELMORA_VISIT

// ---- attribute values -----------------------------------------------------------------------------

// A reading holds one sequence: numbers of the trait's type (written as such), texts, and, in the
// engine, booleans, state codes, enumeration indices (shown by their labels) and encoded values. The
// shape texts describe the value read, by data format.
enum class AttrKind { kNone, kNumbers, kTexts, kBooleans, kStates, kEnums, kEncoded };

// ROW(code, kind, ...): Numbers (sequence, value type, MATLAB class, class name); Texts, States, Enums
// (scalar, spectrum, image shapes); Booleans (sequence); Encoded (shape of one).
#define VELMORA_ATTRIBUTE_TYPES(ROW)                                                               \
  ROW(Tango::DEV_SHORT, Numbers, DevVarShortArray, Tango::DevShort, mxINT16_CLASS, "int16")         \
  ROW(Tango::DEV_LONG, Numbers, DevVarLongArray, Tango::DevLong, mxINT32_CLASS, "int32")            \
  ROW(Tango::DEV_DOUBLE, Numbers, DevVarDoubleArray, Tango::DevDouble, mxDOUBLE_CLASS, "double")    \
  ROW(Tango::DEV_STRING, Texts, "1-by-n char", VELMORA_CELL_OF_TEXTS, "m-by-n cell{1-by-n char}")

// What the engine reads and writes beyond the tag protocol's table.
#define VELMORA_ENGINE_ATTRIBUTE_TYPES(ROW)                                                        \
  ROW(Tango::DEV_BOOLEAN, Booleans, DevVarBooleanArray)                                            \
  ROW(Tango::DEV_FLOAT, Numbers, DevVarFloatArray, Tango::DevFloat, mxSINGLE_CLASS, "single")      \
  ROW(Tango::DEV_USHORT, Numbers, DevVarUShortArray, Tango::DevUShort, mxUINT16_CLASS, "uint16")   \
  ROW(Tango::DEV_ULONG, Numbers, DevVarULongArray, Tango::DevULong, mxUINT32_CLASS, "uint32")      \
  ROW(Tango::DEV_UCHAR, Numbers, DevVarCharArray, Tango::DevUChar, mxUINT8_CLASS, "uint8")         \
  ROW(Tango::DEV_LONG64, Numbers, DevVarLong64Array, Tango::DevLong64, mxINT64_CLASS, "int64")     \
  ROW(Tango::DEV_ULONG64, Numbers, DevVarULong64Array, Tango::DevULong64, mxUINT64_CLASS, "uint64") \
  ROW(Tango::DEV_STATE, States, "1-by-n char", VELMORA_CELL_OF_TEXTS, "m-by-n cell{1-by-n char}") \
  ROW(Tango::DEV_ENUM, Enums, "1-by-n char", VELMORA_CELL_OF_TEXTS, "m-by-n cell{1-by-n char}")  \
  ROW(Tango::DEV_ENCODED, Encoded, "struct[format: 1-by-n char,  data: 1-by-n uint8]")

template <int Code> struct AttrTrait;

#define VELMORA_ATTR_Numbers(CODE, SEQ, VALUE, CLASS, CLASS_NAME)                                     \
  template <> struct AttrTrait<CODE> {                                                               \
    static constexpr AttrKind kKind = AttrKind::kNumbers;                                             \
    using Sequence = Tango::SEQ;                                                                     \
    using Value = VALUE;                                                                             \
    static constexpr mxClassID kClass = CLASS;                                                       \
    using Matlab = MatlabElement<CLASS>::type;                                                       \
    static constexpr const char* kClassName = CLASS_NAME;                                            \
    static constexpr const char* kShapes[3] = {"1-by-1 " CLASS_NAME, "1-by-n " CLASS_NAME,            \
                                               "m-by-n " CLASS_NAME};                                \
    static_assert(sizeof(Value) == sizeof(Matlab), "layout differs");                                \
  };
#define VELMORA_ATTR_LISTED(CODE, KIND, SCALAR, SPECTRUM, IMAGE)              \
  template <> struct AttrTrait<CODE> {                                         \
    static constexpr AttrKind kKind = KIND;                                     \
    static constexpr const char* kShapes[3] = {SCALAR, SPECTRUM, IMAGE};        \
  };
#define VELMORA_ATTR_Texts(CODE, ...) VELMORA_ATTR_LISTED(CODE, AttrKind::kTexts, __VA_ARGS__)
#define VELMORA_ATTR_States(CODE, ...) VELMORA_ATTR_LISTED(CODE, AttrKind::kStates, __VA_ARGS__)
#define VELMORA_ATTR_Enums(CODE, ...) VELMORA_ATTR_LISTED(CODE, AttrKind::kEnums, __VA_ARGS__)
#define VELMORA_ATTR_Booleans(CODE, SEQ)                                                               \
  template <> struct AttrTrait<CODE> {                                                                \
    static constexpr AttrKind kKind = AttrKind::kBooleans;                                             \
    using Sequence = Tango::SEQ;                                                                      \
    static constexpr const char* kShapes[3] = {"1-by-1 logical", "1-by-n logical", "m-by-n logical"}; \
  };
#define VELMORA_ATTR_Encoded(CODE, ONE)                                              \
  template <> struct AttrTrait<CODE> {                                              \
    static constexpr AttrKind kKind = AttrKind::kEncoded;                            \
    static constexpr const char* kShapes[3] = {ONE, "1-by-n " ONE, "m-by-n " ONE};   \
  };

#define VELMORA_DEFINE_ATTR_TRAIT(CODE, KIND, ...) VELMORA_ATTR_##KIND(CODE, __VA_ARGS__)
VELMORA_ATTRIBUTE_TYPES(VELMORA_DEFINE_ATTR_TRAIT)
VELMORA_ENGINE_ATTRIBUTE_TYPES(VELMORA_DEFINE_ATTR_TRAIT)
#undef VELMORA_DEFINE_ATTR_TRAIT

struct NoAttrTrait {
  static constexpr AttrKind kKind = AttrKind::kNone;
};

// Calls f(AttrTrait<Code>{}) for an attribute data type with a trait under `Rules`, f(NoAttrTrait{})
// otherwise.
#define VELMORA_VISIT_ATTRIBUTE(CODE, ...) \
  case CODE: return f(AttrTrait<CODE>{});
template <class Rules, class F>
decltype(auto) visit_attribute(long type, F&& f) {
  if constexpr (Rules::kEngineRows) {
    switch (type) {
      VELMORA_ENGINE_ATTRIBUTE_TYPES(VELMORA_VISIT_ATTRIBUTE)
      default: break;
    }
  }
  switch (type) {
    VELMORA_ATTRIBUTE_TYPES(VELMORA_VISIT_ATTRIBUTE)
    default: return f(NoAttrTrait{});
  }
}
#undef VELMORA_VISIT_ATTRIBUTE

// ---- pipe blob elements -----------------------------------------------------------------------------

// A pipe has no declared types: an element read crosses as its own type (one, or a row of them), one
// written as its MATLAB class.
enum class PipeKind { kNone, kNumbers, kTexts, kStates, kBlob };

// ROW(kind, one's code, ...): Numbers (a row's code, value type, its sequence, MATLAB class, whether
// one comes as a row of one); Texts, States (a row's code); Blob (nothing more). Texts are written
// from a char row (one) or a cell of them (a row), an inner blob from a struct; states are only read.
#define VELMORA_PIPE_TYPES(ROW)                                                                                          \
  ROW(Numbers, Tango::DEV_BOOLEAN, Tango::DEVVAR_BOOLEANARRAY, Tango::DevBoolean, DevVarBooleanArray, mxLOGICAL_CLASS, false) \
  /* the library extracts no single short from a blob: one comes as a row of one */                                   \
  ROW(Numbers, Tango::DEV_SHORT, Tango::DEVVAR_SHORTARRAY, Tango::DevShort, DevVarShortArray, mxINT16_CLASS, true)     \
  ROW(Numbers, Tango::DEV_LONG, Tango::DEVVAR_LONGARRAY, Tango::DevLong, DevVarLongArray, mxINT32_CLASS, false)        \
  ROW(Numbers, Tango::DEV_LONG64, Tango::DEVVAR_LONG64ARRAY, Tango::DevLong64, DevVarLong64Array, mxINT64_CLASS, false) \
  ROW(Numbers, Tango::DEV_FLOAT, Tango::DEVVAR_FLOATARRAY, Tango::DevFloat, DevVarFloatArray, mxSINGLE_CLASS, false)   \
  ROW(Numbers, Tango::DEV_DOUBLE, Tango::DEVVAR_DOUBLEARRAY, Tango::DevDouble, DevVarDoubleArray, mxDOUBLE_CLASS, false) \
  ROW(Numbers, Tango::DEV_UCHAR, Tango::DEVVAR_CHARARRAY, Tango::DevUChar, DevVarUCharArray, mxUINT8_CLASS, false)     \
  ROW(Numbers, Tango::DEV_USHORT, Tango::DEVVAR_USHORTARRAY, Tango::DevUShort, DevVarUShortArray, mxUINT16_CLASS, false) \
  ROW(Numbers, Tango::DEV_ULONG, Tango::DEVVAR_ULONGARRAY, Tango::DevULong, DevVarULongArray, mxUINT32_CLASS, false)   \
  ROW(Numbers, Tango::DEV_ULONG64, Tango::DEVVAR_ULONG64ARRAY, Tango::DevULong64, DevVarULong64Array, mxUINT64_CLASS,  \
      false)                                                                                                           \
  ROW(Texts, Tango::DEV_STRING, Tango::DEVVAR_STRINGARRAY)                                                             \
  ROW(States, Tango::DEV_STATE, Tango::DEVVAR_STATEARRAY)                                                              \
  ROW(Blob, Tango::DEV_PIPE_BLOB)

template <int Code> struct PipeTrait;

#define VELMORA_PIPE_Numbers(ONE, ROW_CODE, VALUE, SEQ, CLASS, ONE_AS_ROW)                 \
  template <> struct PipeTrait<ONE> {                                                       \
    static constexpr PipeKind kKind = PipeKind::kNumbers;                                   \
    using Value = VALUE;                                                                    \
    using Sequence = Tango::SEQ;                                                            \
    static constexpr mxClassID kClass = CLASS;                                              \
    using Matlab = MatlabElement<CLASS>::type;                                              \
    static constexpr bool kOneAsRow = ONE_AS_ROW;                                           \
  };
#define VELMORA_PIPE_LISTED(ONE, KIND)               \
  template <> struct PipeTrait<ONE> {                \
    static constexpr PipeKind kKind = PipeKind::KIND; \
  };
#define VELMORA_PIPE_Texts(ONE, ROW_CODE) VELMORA_PIPE_LISTED(ONE, kTexts)
#define VELMORA_PIPE_States(ONE, ROW_CODE) VELMORA_PIPE_LISTED(ONE, kStates)
#define VELMORA_PIPE_Blob(ONE) VELMORA_PIPE_LISTED(ONE, kBlob)

#define VELMORA_DEFINE_PIPE_TRAIT(KIND, ...) VELMORA_PIPE_##KIND(__VA_ARGS__)
VELMORA_PIPE_TYPES(VELMORA_DEFINE_PIPE_TRAIT)
#undef VELMORA_DEFINE_PIPE_TRAIT

struct NoPipeTrait {
  static constexpr PipeKind kKind = PipeKind::kNone;
};

// Calls f(PipeTrait<one's code>{}, one) for an element's type code (one: true for the one's code,
// false for a row's), f(NoPipeTrait{}, true) for a code without a row.
#define VELMORA_READ_ONE_OR_ROW(ONE, ROW_CODE) \
  case ONE: return f(PipeTrait<ONE>{}, true);   \
  case ROW_CODE: return f(PipeTrait<ONE>{}, false);
#define VELMORA_READ_Numbers(ONE, ROW_CODE, ...) VELMORA_READ_ONE_OR_ROW(ONE, ROW_CODE)
#define VELMORA_READ_Texts(ONE, ROW_CODE) VELMORA_READ_ONE_OR_ROW(ONE, ROW_CODE)
#define VELMORA_READ_States(ONE, ROW_CODE) VELMORA_READ_ONE_OR_ROW(ONE, ROW_CODE)
#define VELMORA_READ_Blob(ONE) \
  case ONE: return f(PipeTrait<ONE>{}, true);
#define VELMORA_VISIT_PIPE(KIND, ...) VELMORA_READ_##KIND(__VA_ARGS__)
template <class F>
decltype(auto) visit_pipe(long code, F&& f) {
  switch (code) {
    VELMORA_PIPE_TYPES(VELMORA_VISIT_PIPE)
    default: return f(NoPipeTrait{}, true);
  }
}
#undef VELMORA_VISIT_PIPE

// The same by the MATLAB class of a value to write: f(PipeTrait<...>{}, one) with one true for a char
// row (Texts), f(NoPipeTrait{}, true) for a class no element is written from.
#define VELMORA_CLASS_Numbers(ONE, ROW_CODE, VALUE, SEQ, CLASS, ONE_AS_ROW) \
  case CLASS: return f(PipeTrait<ONE>{}, true);
#define VELMORA_CLASS_Texts(ONE, ROW_CODE)        \
  case mxCHAR_CLASS: return f(PipeTrait<ONE>{}, true); \
  case mxCELL_CLASS: return f(PipeTrait<ONE>{}, false);
#define VELMORA_CLASS_States(ONE, ROW_CODE)
#define VELMORA_CLASS_Blob(ONE) \
  case mxSTRUCT_CLASS: return f(PipeTrait<ONE>{}, true);
#define VELMORA_VISIT_PIPE_CLASS(KIND, ...) VELMORA_CLASS_##KIND(__VA_ARGS__)
template <class F>
decltype(auto) visit_pipe_class(mxClassID cls, F&& f) {
  switch (cls) {
    VELMORA_PIPE_TYPES(VELMORA_VISIT_PIPE_CLASS)
    default: return f(NoPipeTrait{}, true);
  }
}
#undef VELMORA_VISIT_PIPE_CLASS

// clang-format on
}  // namespace traits

#endif
