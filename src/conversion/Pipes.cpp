#include "conversion/Pipes.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "conversion/Guard.h"
#include "conversion/InputTexts.h"
#include "platform/Arrays.h"
#include "platform/StructBuilder.h"

using conversion::Refuser;

namespace {

const char* const kOrigin = "Velmora::pipe";

// A MATLAB field name for an element's name, not one taken already.
std::string field_name(const std::string& name, std::set<std::string>& taken) {
  std::string f;
  for (const char c : name) f += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
  if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0]))) f = "x" + f;
  f = f.substr(0, 60);
  std::string unique = f;
  for (int k = 2; taken.count(unique) != 0; ++k) unique = f + "_" + std::to_string(k);
  taken.insert(unique);
  return unique;
}

template <class T>
mxArray* numbers(const std::vector<T>& v, mxClassID cls) {
  mxArray* a = Arrays::unfilled(1, v.size(), cls);
  if (a != nullptr && !v.empty()) std::memcpy(mxGetData(a), v.data(), v.size() * sizeof(T));
  return a;
}

mxArray* logicals(const std::vector<bool>& v) {
  mxArray* a = Arrays::unfilled(1, v.size(), mxLOGICAL_CLASS);
  if (a == nullptr) return nullptr;
  mxLogical* to = static_cast<mxLogical*>(mxGetData(a));
  for (size_t i = 0; i < v.size(); ++i) to[i] = v[i] ? 1 : 0;
  return a;
}

mxArray* texts(const std::vector<std::string>& v) {
  CellBuilder cells(1, v.size());
  if (!cells) return nullptr;
  for (size_t i = 0; i < v.size(); ++i)
    if (!cells.set_text(i, v[i], Arrays::kValueText)) return nullptr;
  return cells.release().release();
}

const char* state_name(Tango::DevState s) {
  return s < Tango::UNKNOWN ? Tango::DevStateName[s] : Tango::DevStateName[Tango::UNKNOWN];
}

// One element, extracted (the next in the blob's order) as its type says; null with `why` set.
template <class T>
mxArray* one(Tango::DevicePipeBlob& blob, mxClassID cls) {
  T v{};
  blob >> v;
  return numbers(std::vector<T>{v}, cls);
}
template <class T>
mxArray* row(Tango::DevicePipeBlob& blob, mxClassID cls) {
  std::vector<T> v;
  blob >> v;
  return numbers(v, cls);
}

mxArray* element(Tango::DevicePipeBlob& blob, int type, const Refuser& r, bool& refused) {
  switch (type) {
    case Tango::DEV_BOOLEAN: {
      Tango::DevBoolean b = false;
      blob >> b;
      return logicals({b});
    }
    case Tango::DEV_SHORT: {
      std::vector<short> v;  // one short comes as a sequence of one
      blob >> v;
      return numbers(v, mxINT16_CLASS);
    }
    case Tango::DEV_LONG: return one<Tango::DevLong>(blob, mxINT32_CLASS);
    case Tango::DEV_LONG64: return one<Tango::DevLong64>(blob, mxINT64_CLASS);
    case Tango::DEV_FLOAT: return one<float>(blob, mxSINGLE_CLASS);
    case Tango::DEV_DOUBLE: return one<double>(blob, mxDOUBLE_CLASS);
    case Tango::DEV_UCHAR: return one<Tango::DevUChar>(blob, mxUINT8_CLASS);
    case Tango::DEV_USHORT: return one<Tango::DevUShort>(blob, mxUINT16_CLASS);
    case Tango::DEV_ULONG: return one<Tango::DevULong>(blob, mxUINT32_CLASS);
    case Tango::DEV_ULONG64: return one<Tango::DevULong64>(blob, mxUINT64_CLASS);
    case Tango::DEVVAR_BOOLEANARRAY: {
      std::vector<Tango::DevBoolean> v;
      blob >> v;
      return logicals(v);
    }
    case Tango::DEVVAR_SHORTARRAY: return row<short>(blob, mxINT16_CLASS);
    case Tango::DEVVAR_LONGARRAY: return row<Tango::DevLong>(blob, mxINT32_CLASS);
    case Tango::DEVVAR_LONG64ARRAY: return row<Tango::DevLong64>(blob, mxINT64_CLASS);
    case Tango::DEVVAR_FLOATARRAY: return row<float>(blob, mxSINGLE_CLASS);
    case Tango::DEVVAR_DOUBLEARRAY: return row<double>(blob, mxDOUBLE_CLASS);
    case Tango::DEVVAR_CHARARRAY: return row<Tango::DevUChar>(blob, mxUINT8_CLASS);
    case Tango::DEVVAR_USHORTARRAY: return row<Tango::DevUShort>(blob, mxUINT16_CLASS);
    case Tango::DEVVAR_ULONGARRAY: return row<Tango::DevULong>(blob, mxUINT32_CLASS);
    case Tango::DEVVAR_ULONG64ARRAY: return row<Tango::DevULong64>(blob, mxUINT64_CLASS);
    case Tango::DEV_STRING: {
      std::string s;
      blob >> s;
      return Arrays::text(s, Arrays::kValueText);
    }
    case Tango::DEVVAR_STRINGARRAY: {
      std::vector<std::string> v;
      blob >> v;
      return texts(v);
    }
    case Tango::DEV_STATE: {
      Tango::DevState s = Tango::UNKNOWN;
      blob >> s;
      return Arrays::text(state_name(s));
    }
    case Tango::DEVVAR_STATEARRAY: {
      std::vector<Tango::DevState> v;
      blob >> v;
      std::vector<std::string> names;
      for (Tango::DevState s : v) names.emplace_back(state_name(s));
      return texts(names);
    }
    case Tango::DEV_PIPE_BLOB: {
      Tango::DevicePipeBlob inner;
      blob >> inner;
      Converted c = Pipes::read(inner);
      if (c.failed()) {
        r.why() = c.refusal;
        refused = true;
        return nullptr;
      }
      return c.value.release();
    }
    default:
      refused = true;
      r.error("unexpected TANGO data type", "a pipe element of type " + std::to_string(type) + " is not converted");
      return nullptr;
  }
}

}  // namespace

Converted Pipes::read(Tango::DevicePipeBlob& blob) {
  Converted c;
  const Refuser r(kOrigin, c.refusal);
  conversion::guarded(r, c.refusal, [&] {
    const size_t n = blob.get_data_elt_nb();
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.push_back(field_name(blob.get_data_elt_name(i), taken));
    std::vector<const char*> fields;
    for (const std::string& f : names) fields.push_back(f.c_str());
    StructBuilder s(1, fields);
    if (!s) return r.out_of_memory("mxCreateStructArray");
    for (size_t i = 0; i < n; ++i) {
      bool refused = false;
      mxArray* v = element(blob, blob.get_data_elt_type(i), r, refused);
      if (refused) return false;
      if (!s.set(0, static_cast<int>(i), v, "mxCreateNumericArray")) return r.out_of_memory(s.failed_creation());
    }
    c.value = s.release();
    return c.value ? true : r.out_of_memory("mxCreateStructArray");
  });
  if (c.failed()) c.value.reset();
  return c;
}

namespace {

// The elements of a numeric or logical array, as a row, in MATLAB's order.
template <class T>
std::vector<T> elements(const mxArray* a) {
  const T* data = static_cast<const T*>(mxGetData(a));
  return std::vector<T>(data, data + mxGetNumberOfElements(a));
}

// One number as one element, several as a sequence. The blob keeps a sequence it is handed by
// pointer; one it is handed by reference it only points at, which must then outlive the write.
template <class Sequence, class T>
bool put_numbers(Tango::DevicePipeBlob& blob, const mxArray* a) {
  const std::vector<T> v = elements<T>(a);
  if (v.size() == 1) {
    T one = v[0];
    blob << one;
    return true;
  }
  auto seq = std::make_unique<Sequence>(static_cast<CORBA::ULong>(v.size()));
  seq->length(static_cast<CORBA::ULong>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) (*seq)[static_cast<CORBA::ULong>(i)] = v[i];
  blob << seq.release();
  return true;
}

bool put(const Refuser& r, Tango::DevicePipeBlob& blob, const std::string& name, const mxArray* a) {
  if (mxIsSparse(a) || mxIsComplex(a)) return r.invalid("element " + name + ": a full real array expected");
  const bool line = mxGetNumberOfDimensions(a) == 2 && (mxGetM(a) == 1 || mxGetN(a) == 1);
  switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: if (line) return put_numbers<Tango::DevVarDoubleArray, double>(blob, a); break;
    case mxSINGLE_CLASS: if (line) return put_numbers<Tango::DevVarFloatArray, float>(blob, a); break;
    case mxINT16_CLASS: if (line) return put_numbers<Tango::DevVarShortArray, short>(blob, a); break;
    case mxINT32_CLASS: if (line) return put_numbers<Tango::DevVarLongArray, Tango::DevLong>(blob, a); break;
    case mxINT64_CLASS: if (line) return put_numbers<Tango::DevVarLong64Array, Tango::DevLong64>(blob, a); break;
    case mxUINT8_CLASS: if (line) return put_numbers<Tango::DevVarUCharArray, Tango::DevUChar>(blob, a); break;
    case mxUINT16_CLASS: if (line) return put_numbers<Tango::DevVarUShortArray, Tango::DevUShort>(blob, a); break;
    case mxUINT32_CLASS: if (line) return put_numbers<Tango::DevVarULongArray, Tango::DevULong>(blob, a); break;
    case mxUINT64_CLASS: if (line) return put_numbers<Tango::DevVarULong64Array, Tango::DevULong64>(blob, a); break;
    case mxLOGICAL_CLASS:
      if (line) {
        const std::vector<mxLogical> v = elements<mxLogical>(a);
        if (v.size() == 1) {
          Tango::DevBoolean one = v[0] != 0;
          blob << one;
          return true;
        }
        auto seq = std::make_unique<Tango::DevVarBooleanArray>(static_cast<CORBA::ULong>(v.size()));
        seq->length(static_cast<CORBA::ULong>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) (*seq)[static_cast<CORBA::ULong>(i)] = v[i] != 0;
        blob << seq.release();
        return true;
      }
      break;
    case mxCHAR_CLASS: {
      std::string text;
      if (!InputTexts::text(a, "field", r.origin(), text, r.why(), Arrays::kValueText)) return false;
      blob << text;
      return true;
    }
    case mxCELL_CLASS: {
      const size_t n = mxGetNumberOfElements(a);
      auto texts = std::make_unique<Tango::DevVarStringArray>();
      texts->length(static_cast<CORBA::ULong>(n));
      bool shaped = true;
      const bool read = Arrays::each_cell(a, n, Arrays::kValueText, [&](size_t i, const Arrays::Cell& cell) {
        if (!cell.present || !cell.is_char || cell.rows > 1) return shaped = false;
        if (!InputTexts::gave_text(cell.read, "cell", r.origin(), r.why())) return false;
        (*texts)[static_cast<CORBA::ULong>(i)] = CORBA::string_dup(cell.text.c_str());
        return true;
      });
      if (!shaped) return r.invalid("element " + name + ": a cell of char rows expected");
      if (!read) return false;
      blob << texts.release();
      return true;
    }
    case mxSTRUCT_CLASS: {
      Tango::DevicePipeBlob inner(name);
      if (!Pipes::write(a, inner, r.why())) return false;
      blob << inner;
      return true;
    }
    default: break;
  }
  return r.invalid("element " + name + ": a number, a row of numbers, a text, a cell of texts or a struct expected");
}

}  // namespace

bool Pipes::write(const mxArray* value, Tango::DevicePipeBlob& blob, Refusal& why) {
  const Refuser r(kOrigin, why);
  return conversion::guarded(r, why, [&] {
    if (!mxIsStruct(value) || mxGetNumberOfElements(value) != 1) return r.invalid("1-by-1 struct expected");
    const int n = mxGetNumberOfFields(value);
    std::vector<std::string> names;
    for (int f = 0; f < n; ++f) names.emplace_back(mxGetFieldNameByNumber(value, f));
    blob.set_data_elt_names(names);
    for (int f = 0; f < n; ++f) {
      const mxArray* a = mxGetFieldByNumber(value, 0, f);
      if (a == nullptr) return r.invalid("element " + names[static_cast<size_t>(f)] + " has no value");
      if (!put(r, blob, names[static_cast<size_t>(f)], a)) return false;
    }
    return true;
  });
}
