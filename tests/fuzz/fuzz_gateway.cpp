// Fuzz target over mexFunction on our own MEX host, against the local control system (the device
// names come from the environment scripts/up writes). Each input is read as one call: a first
// argument (mostly an int16 tag from -5 to 50), then up to five arguments of any class and shape —
// numeric of every class, complex, sparse, logical, char rows and matrices (NUL included), empty,
// cells and structs nested two deep — with device, attribute and command names from the control
// system's own lists as often as random ones. After the call: no host error but the gateway's own
// three, no misuse of the host, every array the call made either returned or freed, code -1 exactly
// when the stack holds entries, each with texts.
//
//   velmora_fuzz -seed=1 -max_total_time=60 -detect_leaks=0     (scripts/fuzz runs it)
//
// Linked with the engine's entry it runs over the engine (velmora_engine_fuzz): its further tags too,
// and the identified errors its raising tags end with are its documented answers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "call/MexUtils.h"
#include "engine/EngineNames.h"
#include "gateway/MexFile.h"
#include "mexhost.h"

namespace {

std::vector<std::string> devices;  // from the environment, then one that nothing answers
// Whether the entry linked in is the engine's: it answers the engine's own tags.
bool engine = false;

const char* const kAttributes[] = {"double_scalar",
                                   "short_scalar",
                                   "long_scalar",
                                   "double_scalar_w",
                                   "short_scalar_ro",
                                   "double_spectrum",
                                   "long_spectrum",
                                   "double_image",
                                   "short_image_ro",
                                   "string_scalar",
                                   "string_spectrum_ro",
                                   "float_scalar",
                                   "boolean_scalar",
                                   "State",
                                   "Status",
                                   "throw_exception",
                                   "no_value",
                                   "valid_scalar",
                                   "alarm_scalar",
                                   "invalid_scalar",
                                   "long_image_ro",
                                   "big_double_image",
                                   "string_image_ro",
                                   "refused_w",
                                   "kept_w",
                                   ""};
// Commands that change nothing lasting: never TangoTest's crash or Init commands, nor the fixture's
// Sleep, which would hold its device up.
const char* const kCommands[] = {"DevVoid",
                                 "DevBoolean",
                                 "DevShort",
                                 "DevLong",
                                 "DevFloat",
                                 "DevDouble",
                                 "DevUShort",
                                 "DevULong",
                                 "DevString",
                                 "DevVarCharArray",
                                 "DevVarShortArray",
                                 "DevVarLongArray",
                                 "DevVarFloatArray",
                                 "DevVarDoubleArray",
                                 "DevVarUShortArray",
                                 "DevVarULongArray",
                                 "DevVarStringArray",
                                 "DevVarLongStringArray",
                                 "DevVarDoubleStringArray",
                                 "DevLong64",
                                 "State",
                                 "Status",
                                 "StateCode",
                                 "SetStateCode",
                                 "DevState"};
const char* const kRefused[] = {
    "CrashFromDevelopperThread", "CrashFromOmniThread", "Init", "Sleep", "SwitchStates", "Kill", "Restart"};
const char* const kFields[] = {"name",      "value",     "lvalue",        "svalue",       "dvalue", "description",
                               "label",     "unit",      "standard_unit", "display_unit", "format", "min_value",
                               "max_value", "min_alarm", "max_alarm",     "extensions",   "x"};

template <size_t N>
const char* pick(FuzzedDataProvider& in, const char* const (&list)[N]) {
  return list[in.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

std::string random_text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(24); }

const mxClassID kNumeric[] = {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT8_CLASS,   mxUINT8_CLASS,
                              mxINT16_CLASS,  mxUINT16_CLASS, mxINT32_CLASS,  mxUINT32_CLASS,
                              mxINT64_CLASS,  mxUINT64_CLASS, mxLOGICAL_CLASS};

mxArray* value(FuzzedDataProvider& in, int depth);

mxArray* numeric(FuzzedDataProvider& in) {
  const mxClassID cls = kNumeric[in.ConsumeIntegralInRange<size_t>(0, std::size(kNumeric) - 1)];
  const mwSize m = in.ConsumeIntegralInRange<mwSize>(0, 3);
  const mwSize n = in.ConsumeIntegralInRange<mwSize>(0, in.ConsumeBool() ? 4 : 300);
  const bool complex = cls != mxLOGICAL_CLASS && in.ConsumeIntegralInRange<int>(0, 7) == 0;
  std::vector<uint8_t> re(m * n * 8), im;
  for (uint8_t& b : re) b = in.ConsumeIntegral<uint8_t>();
  if (complex) im.assign(re.rbegin(), re.rend());
  return mexhost::numeric(cls, m, n, re.data(), complex ? im.data() : nullptr);
}

mxArray* cell(FuzzedDataProvider& in, int depth) {
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, 4);
  std::vector<mxArray*> items;
  for (size_t i = 0; i < n; ++i) items.push_back(value(in, depth + 1));
  if (in.ConsumeBool() || items.empty()) return mexhost::cell_row(items);
  // A column or an unfilled slot now and then.
  mxArray* c = mxCreateCellMatrix(items.size(), 1);
  for (size_t i = 0; i < items.size(); ++i)
    if (in.ConsumeIntegralInRange<int>(0, 5) != 0)
      mxSetCell(c, i, items[i]);
    else
      mxDestroyArray(items[i]);
  return c;
}

mxArray* structure(FuzzedDataProvider& in, int depth) {
  const size_t fields = in.ConsumeIntegralInRange<size_t>(0, 5);
  std::vector<std::string> names;
  for (size_t f = 0; f < fields; ++f) {
    const std::string name = pick(in, kFields);
    bool seen = false;
    for (const std::string& s : names) seen = seen || s == name;
    if (!seen) names.push_back(name);
  }
  const mwSize n = in.ConsumeIntegralInRange<mwSize>(0, 3);
  const bool column = in.ConsumeIntegralInRange<int>(0, 4) == 0;
  std::vector<const char*> cnames;
  for (const std::string& name : names) cnames.push_back(name.c_str());
  mxArray* s = mxCreateStructMatrix(column ? n : 1, column ? 1 : n, static_cast<int>(cnames.size()), cnames.data());
  for (size_t i = 0; i < mxGetNumberOfElements(s); ++i)
    for (size_t f = 0; f < names.size(); ++f)
      if (in.ConsumeIntegralInRange<int>(0, 4) != 0)
        mxSetFieldByNumber(s, i, static_cast<int>(f), value(in, depth + 1));
  return s;
}

mxArray* value(FuzzedDataProvider& in, int depth) {
  switch (in.ConsumeIntegralInRange<int>(0, depth < 2 ? 11 : 8)) {
    case 0: return mexhost::char_row(pick(in, kAttributes));
    case 1: return mexhost::char_row(pick(in, kCommands));
    case 2: return mexhost::char_row(random_text(in));
    case 3: return mexhost::char_row(devices[in.ConsumeIntegralInRange<size_t>(0, devices.size() - 1)]);
    case 4: return mexhost::double_scalar(in.ConsumeFloatingPoint<double>());
    case 5: return mexhost::double_scalar(in.ConsumeIntegralInRange<int>(-3, 300));
    case 6: {
      std::vector<double> v(in.ConsumeIntegralInRange<size_t>(0, 6));
      for (double& x : v) x = in.ConsumeBool() ? 0 : in.ConsumeFloatingPoint<double>();
      return mexhost::sparse(1, v.size(), v);
    }
    case 7: {
      const std::string t = random_text(in);
      const mwSize rows = t.size() % 2 == 0 && !t.empty() ? 2 : 1;
      return mexhost::char_array(rows, t.size() / rows, t.substr(0, rows * (t.size() / rows)));
    }
    case 8: return numeric(in);
    case 9: return cell(in, depth);
    case 10: return structure(in, depth);
    default:
      return mexhost::cell_row({mexhost::char_row(pick(in, kAttributes)), mexhost::char_row(pick(in, kAttributes))});
  }
}

// A call that could change a server for good, or stop it: left out.
bool harmful(int tag, const std::vector<mxArray*>& args) {
  auto text = [&](size_t k) -> std::string {
    if (k >= args.size() || !mxIsChar(args[k])) return "";
    char* t = mxArrayToString(args[k]);
    std::string s = t != nullptr ? t : "";
    mxFree(t);
    return s;
  };
  if (tag == 4)
    for (const char* c : kRefused)
      if (text(2).find(c) != std::string::npos) return true;
  // A server started without the database dies on set_attribute_config.
  if (tag == 16 && text(1).find("dbase=no") != std::string::npos) return true;
  if (!engine) return false;
  const int base = tag >= 102 && tag <= 142 ? tag - 100 : tag;
  if ((base == 16 || tag == 218) && text(1).find("dbase=no") != std::string::npos) return true;
  if (base == 4 || tag == 205 || tag == 217)
    for (const char* c : kRefused)
      if (text(2).find(c) != std::string::npos) return true;
  // TangoTest dies of a write to long_image; the engine writes images.
  if (base == 7 || base == 8 || tag == 203 || tag == 204 || tag == 216)
    for (size_t k = 2; k < args.size(); ++k)
      if (text(k).find("long_image") != std::string::npos) return true;
  // Subscriptions would pile up over the run; their own tests cover them.
  return tag == 211;
}

// The engine's name of `tag`, if it has one.
const char* name_of(int tag) {
  for (const engine_names::TagName& row : engine_names::kNames)
    if (row.tag == tag) return row.name;
  return nullptr;
}

const char* const kGatewayErrors[] = {"initialization failed", "no input argument specified",
                                      "first mex function argument must be a 16 bits integer",
                                      "command tag missing: empty int16 array"};

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine = MexFile::answers(200);
  for (const char* var :
       {"VELMORA_TT_NODB", "VELMORA_FIX_NODB", "VELMORA_TT_DB", "VELMORA_FIX_DB", "VELMORA_BROKEN_NODB"})
    if (const char* v = std::getenv(var)) devices.push_back(v);
  devices.push_back("tango://127.0.0.1:1/nothing/here/1#dbase=no");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  mexhost::Scope scope;
  std::vector<mxArray*> args;
  int tag = 0;
  switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: args.push_back(value(in, 0)); break;  // a first argument of any class
    case 1: break;                                // none at all
    default:
      tag = in.ConsumeIntegralInRange<int>(-5, 50);
      // The raising tags and the engine's own, as often as the others.
      if (engine && in.ConsumeBool()) tag = in.ConsumeBool() ? tag + 100 : in.ConsumeIntegralInRange<int>(198, 220);
      // The engine's calls by name, as the functions make them, as often as by number.
      if (const char* name = engine && in.ConsumeBool() ? name_of(tag) : nullptr)
        args.push_back(mexhost::char_row(name));
      else
        args.push_back(mexhost::int16_scalar(static_cast<int16_t>(tag)));
  }
  if (!args.empty()) {
    const size_t more = in.ConsumeIntegralInRange<size_t>(0, 5);
    for (size_t k = 1; k <= more; ++k) {
      // The device name: one of the control system's, or anything but free text (a random host name
      // would wait for a name lookup).
      if (k == 1 && in.ConsumeIntegralInRange<int>(0, 5) != 0)
        args.push_back(mexhost::char_row(devices[in.ConsumeIntegralInRange<size_t>(0, devices.size() - 1)]));
      else if (k == 1)
        args.push_back(in.ConsumeBool() ? numeric(in) : cell(in, 0));
      else
        args.push_back(value(in, 0));
    }
  }
  // A first argument of any class may be an int16 holding any tag.
  if (!args.empty() && mxIsInt16(args[0]) && mxGetNumberOfElements(args[0]) != 0)
    tag = *static_cast<const int16_t*>(mxGetData(args[0]));
  // The engine takes a char first argument as a name: its tag's, or refused as no name.
  const bool named = engine && !args.empty() && mxIsChar(args[0]);
  if (named) tag = engine_names::tag_of(static_cast<const mxChar*>(mxGetData(args[0])), mxGetNumberOfElements(args[0]));
  if (harmful(tag, args)) return 0;

  const int nlhs = in.ConsumeIntegralInRange<int>(0, 2);
  std::vector<const mxArray*> inputs(args.begin(), args.end());
  mexhost::CallResult r = mexhost::call(nlhs, inputs);
  if (r.raised) {
    bool documented = false;
    for (const char* e : kGatewayErrors) documented = documented || r.error == e;
    documented = documented || (named && tag == engine_names::kNone && r.error_id == "velmora:unknown_call");
    // A raising tag's failure: an identifier of its own and a message.
    const bool raising = engine && ((tag >= 102 && tag <= 142) || tag >= 200);
    documented = documented ||
                 (raising && r.error_id.rfind("velmora:", 0) == 0 && r.error_id.size() > 8 && !r.error.empty());
    check(documented, ("an undocumented host error: " + r.error_id + " " + r.error).c_str());
  } else if (MexFile::initialized == 1) {
    const Tango::DevErrorList& stack = MexUtils::instance()->errors();
    mexhost::CallResult code = mexhost::call(1, {mexhost::int16_scalar(0)});
    const double c = code.outputs[0] != nullptr ? *mxGetPr(code.outputs[0]) : 99;
    mexhost::destroy_outputs(code);
    if (tag != 0 && tag != 1) check((c == -1) == (stack.length() != 0), "code and stack disagree");
    for (CORBA::ULong i = 0; i < stack.length(); ++i)
      check(*stack[i].reason.in() != '\0' && *stack[i].desc.in() != '\0' && *stack[i].origin.in() != '\0',
            "an entry with an empty text");
  }
  if (!r.reclaimed.empty()) {
    std::string left = "tag " + std::to_string(tag) + " left arrays to the host:";
    for (const std::string& a : r.reclaimed) left += " " + a;
    check(false, left.c_str());
  }
  check(mexhost::violations().empty(), "the host was misused");
  mexhost::destroy_outputs(r);
  return 0;
}
