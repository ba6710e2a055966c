#include "conversion/Pipes.h"

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "conversion/Guard.h"
#include "conversion/InputTexts.h"
#include "conversion/TangoTraits.h"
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

using traits::PipeKind;

// One element (`one`) or a row of them, of the numbers of trait P: a 1-by-n array of its class.
template <class P>
mxArray* numbers(Tango::DevicePipeBlob& blob, bool one) {
  std::vector<typename P::Value> v;
  if (one && !P::kOneAsRow) {
    typename P::Value x{};
    blob >> x;
    v.push_back(x);
  } else {
    blob >> v;
  }
  mxArray* a = Arrays::unfilled(1, v.size(), P::kClass);
  if (a == nullptr) return nullptr;
  auto* to = static_cast<typename P::Matlab*>(mxGetData(a));
  for (size_t i = 0; i < v.size(); ++i) to[i] = static_cast<typename P::Matlab>(v[i]);
  return a;
}

mxArray* texts(const std::vector<std::string>& v, Arrays::Coding coding) {
  CellBuilder cells(1, v.size());
  if (!cells) return nullptr;
  for (size_t i = 0; i < v.size(); ++i)
    if (!cells.set_text(i, v[i], coding)) return nullptr;
  return cells.release().release();
}

// A text as a char row, texts as a cell of them.
mxArray* texts(Tango::DevicePipeBlob& blob, bool one) {
  std::vector<std::string> v(1);
  if (one)
    blob >> v[0];
  else
    blob >> v;
  return one ? Arrays::text(v[0], Arrays::kValueText) : texts(v, Arrays::kValueText);
}

// States by name, as texts are.
mxArray* states(Tango::DevicePipeBlob& blob, bool one) {
  std::vector<Tango::DevState> v(1, Tango::UNKNOWN);
  if (one)
    blob >> v[0];
  else
    blob >> v;
  std::vector<std::string> names;
  for (Tango::DevState s : v) names.emplace_back(Tango::DevStateName[s < Tango::UNKNOWN ? s : Tango::UNKNOWN]);
  return one ? Arrays::text(names[0]) : texts(names, Arrays::Coding::kUtf8);
}

// The next element, extracted (the blob's order) as its type says; null with `refused` and the
// refusal set, or null alone when memory is short.
mxArray* element(Tango::DevicePipeBlob& blob, int type, const Refuser& r, bool& refused) {
  return traits::visit_pipe(type, [&](auto trait, bool one) -> mxArray* {
    using P = decltype(trait);
    if constexpr (P::kKind == PipeKind::kNumbers)
      return numbers<P>(blob, one);
    else if constexpr (P::kKind == PipeKind::kTexts)
      return texts(blob, one);
    else if constexpr (P::kKind == PipeKind::kStates)
      return states(blob, one);
    else if constexpr (P::kKind == PipeKind::kBlob) {
      Tango::DevicePipeBlob inner;
      blob >> inner;
      Converted c = Pipes::read(inner);
      refused = c.failed();
      if (refused) r.why() = c.refusal;
      return c.value.release();
    } else {
      refused = true;
      r.error("unexpected TANGO data type", "a pipe element of type " + std::to_string(type) + " is not converted");
      return nullptr;
    }
  });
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

// One number as one element, several as a sequence of trait P's. The blob keeps a sequence it is
// handed by pointer; one it is handed by reference it only points at, which must then outlive the
// write.
template <class P>
void put_numbers(Tango::DevicePipeBlob& blob, const mxArray* a) {
  using Value = typename P::Value;
  const auto* from = static_cast<const typename P::Matlab*>(mxGetData(a));
  const size_t n = mxGetNumberOfElements(a);
  if (n == 1) {
    Value one = static_cast<Value>(from[0]);
    blob << one;
    return;
  }
  auto seq = std::make_unique<typename P::Sequence>(static_cast<CORBA::ULong>(n));
  seq->length(static_cast<CORBA::ULong>(n));
  for (size_t i = 0; i < n; ++i) (*seq)[static_cast<CORBA::ULong>(i)] = static_cast<Value>(from[i]);
  blob << seq.release();
}

bool put_texts(const Refuser& r, Tango::DevicePipeBlob& blob, const std::string& name, const mxArray* a) {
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

// Element `name` from `a`, by its MATLAB class; false once refused.
bool put(const Refuser& r, Tango::DevicePipeBlob& blob, const std::string& name, const mxArray* a) {
  if (mxIsSparse(a) || mxIsComplex(a)) return r.invalid("element " + name + ": a full real array expected");
  const bool line = mxGetNumberOfDimensions(a) == 2 && (mxGetM(a) == 1 || mxGetN(a) == 1);
  const auto unexpected = [&] {
    return r.invalid("element " + name + ": a number, a row of numbers, a text, a cell of texts or a struct expected");
  };
  return traits::visit_pipe_class(mxGetClassID(a), [&](auto trait, bool one) -> bool {
    using P = decltype(trait);
    if constexpr (P::kKind == PipeKind::kNumbers) {
      if (!line) return unexpected();
      put_numbers<P>(blob, a);
      return true;
    } else if constexpr (P::kKind == PipeKind::kTexts) {
      if (!one) return put_texts(r, blob, name, a);
      std::string text;
      if (!InputTexts::text(a, "field", r.origin(), text, r.why(), Arrays::kValueText)) return false;
      blob << text;
      return true;
    } else if constexpr (P::kKind == PipeKind::kBlob) {
      Tango::DevicePipeBlob inner(name);
      if (!Pipes::write(a, inner, r.why())) return false;
      blob << inner;
      return true;
    } else {
      return unexpected();
    }
  });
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
