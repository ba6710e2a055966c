// One trait per Tango type code: the C++ scalar or sequence type, the MATLAB class it crosses as and
// the names used in messages. Encoding and decoding are generic over these; DataAdapter's switches
// only map a runtime code to its trait.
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

template <int Code> struct Trait;

// Scalars: `Value` is what the Tango library inserts and extracts, `Matlab` what a 1-by-1 array holds.
#define VELMORA_SCALAR(CODE, VALUE, CLASS, CLASS_NAME, TANGO_NAME)                    \
  template <> struct Trait<CODE> {                                                    \
    using Value = VALUE;                                                              \
    static constexpr mxClassID kClass = CLASS;                                        \
    using Matlab = MatlabElement<CLASS>::type;                                        \
    static constexpr const char* kClassName = CLASS_NAME;                             \
    static constexpr const char* kTangoName = TANGO_NAME;                             \
  }

VELMORA_SCALAR(Tango::DEV_BOOLEAN, bool, mxUINT16_CLASS, "uint16", "DevBoolean");
VELMORA_SCALAR(Tango::DEV_SHORT, Tango::DevShort, mxINT16_CLASS, "int16", "DevShort");
VELMORA_SCALAR(Tango::DEV_LONG, Tango::DevLong, mxINT32_CLASS, "int32", "DevLong");
VELMORA_SCALAR(Tango::DEV_FLOAT, Tango::DevFloat, mxSINGLE_CLASS, "single", "DevFloat");
VELMORA_SCALAR(Tango::DEV_DOUBLE, Tango::DevDouble, mxDOUBLE_CLASS, "double", "DevDouble");
VELMORA_SCALAR(Tango::DEV_USHORT, Tango::DevUShort, mxUINT16_CLASS, "uint16", "DevUShort");
VELMORA_SCALAR(Tango::DEV_ULONG, Tango::DevULong, mxUINT32_CLASS, "uint32", "DevULong");
#undef VELMORA_SCALAR

// Numeric sequences: one block copy each way, so the element layouts must agree.
#define VELMORA_SEQUENCE(CODE, SEQ, ELEM, CLASS, CLASS_NAME)                                 \
  template <> struct Trait<CODE> {                                                           \
    using Sequence = Tango::SEQ;                                                             \
    using Element = ELEM;                                                                    \
    static constexpr mxClassID kClass = CLASS;                                               \
    static constexpr const char* kClassName = CLASS_NAME;                                    \
    static constexpr const char* kTangoName = #SEQ;                                          \
    static_assert(sizeof(Element) == sizeof(MatlabElement<CLASS>::type), "layout differs"); \
  }

VELMORA_SEQUENCE(Tango::DEVVAR_CHARARRAY, DevVarCharArray, Tango::DevUChar, mxUINT8_CLASS, "char");
VELMORA_SEQUENCE(Tango::DEVVAR_SHORTARRAY, DevVarShortArray, Tango::DevShort, mxINT16_CLASS, "int16");
VELMORA_SEQUENCE(Tango::DEVVAR_LONGARRAY, DevVarLongArray, Tango::DevLong, mxINT32_CLASS, "int32");
VELMORA_SEQUENCE(Tango::DEVVAR_FLOATARRAY, DevVarFloatArray, Tango::DevFloat, mxSINGLE_CLASS, "single");
VELMORA_SEQUENCE(Tango::DEVVAR_DOUBLEARRAY, DevVarDoubleArray, Tango::DevDouble, mxDOUBLE_CLASS, "double");
VELMORA_SEQUENCE(Tango::DEVVAR_USHORTARRAY, DevVarUShortArray, Tango::DevUShort, mxUINT16_CLASS, "uint16");
VELMORA_SEQUENCE(Tango::DEVVAR_ULONGARRAY, DevVarULongArray, Tango::DevULong, mxUINT32_CLASS, "uint32");
#undef VELMORA_SEQUENCE

// The two compound types: a number part of the trait's class, and a string part.
template <> struct Trait<Tango::DEVVAR_LONGSTRINGARRAY> {
  using Sequence = Tango::DevVarLongStringArray;
  using Numbers = Trait<Tango::DEVVAR_LONGARRAY>;
  static constexpr const char* kNumberField = "lvalue";
  static constexpr const char* kTangoName = "DevVarLongStringArray";
  static Tango::DevVarLongArray& numbers(Sequence& s) { return s.lvalue; }
  static const Tango::DevVarLongArray& numbers(const Sequence& s) { return s.lvalue; }
};
template <> struct Trait<Tango::DEVVAR_DOUBLESTRINGARRAY> {
  using Sequence = Tango::DevVarDoubleStringArray;
  using Numbers = Trait<Tango::DEVVAR_DOUBLEARRAY>;
  static constexpr const char* kNumberField = "dvalue";
  static constexpr const char* kTangoName = "DevVarDoubleStringArray";
  static Tango::DevVarDoubleArray& numbers(Sequence& s) { return s.dvalue; }
  static const Tango::DevVarDoubleArray& numbers(const Sequence& s) { return s.dvalue; }
};

// Attribute values: read as one sequence of this type, written as one scalar.
template <int Code> struct AttrTrait;
template <> struct AttrTrait<Tango::DEV_SHORT> {
  using Sequence = Tango::DevVarShortArray;
  using Scalar = Trait<Tango::DEV_SHORT>;
};
template <> struct AttrTrait<Tango::DEV_LONG> {
  using Sequence = Tango::DevVarLongArray;
  using Scalar = Trait<Tango::DEV_LONG>;
};
template <> struct AttrTrait<Tango::DEV_DOUBLE> {
  using Sequence = Tango::DevVarDoubleArray;
  using Scalar = Trait<Tango::DEV_DOUBLE>;
};

}  // namespace traits

#endif
