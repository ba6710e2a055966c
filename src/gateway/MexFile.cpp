#include "gateway/MexFile.h"

#include "call/Failure.h"
#include "call/HostUnwind.h"
#include "call/MexUtils.h"
#include "operations/Velmora.h"
#include "platform/Arrays.h"
#include "platform/mex_owner.h"
#if defined(VELMORA_ENGINE)
#include <algorithm>
#include <optional>

#include "conversion/InputShape.h"
#include "registry/DatabaseClient.h"
#endif
#include "conversion/Rules.h"

int MexFile::initialized = 0;
const char* const MexFile::kMEX_VERSION = "1.1.0";
MexArgs& MexFile::args = MexArgs::current();

namespace {

constexpr int kFirstTag = -2;
#if defined(VELMORA_ENGINE)
// The engine's own tags go up to 299; tags 102 to 142 are those of 2 to 42 with their failure
// raised (see `raises`). Its texts cross by character, as the named functions promise in both hosts.
constexpr int kLastTag = 299;
constexpr int kRaised = 100;
constexpr Texts::Rule kTextRule = Texts::Rule::kCharacters;
constexpr conversion::Rules::Set kConversions = conversion::Rules::Set::kEngine;
constexpr DevRepository::Names kNames = DevRepository::Names::kAnyCase;
constexpr DevRepository::Attributes kAttributes = DevRepository::Attributes::kExtended;
#else
// The tag protocol's texts cross as the host's bytes, as they always have.
constexpr int kLastTag = 42;
constexpr Texts::Rule kTextRule = Texts::Rule::kHostBytes;
constexpr conversion::Rules::Set kConversions = conversion::Rules::Set::kProtocol;
constexpr DevRepository::Names kNames = DevRepository::Names::kExact;
constexpr DevRepository::Attributes kAttributes = DevRepository::Attributes::kPlain;
#endif

using Handler = int (Velmora::*)();
constexpr int kTagCount = kLastTag - kFirstTag + 1;

// Tags -1 and 2..42, indexed by tag - kFirstTag, from the operations object's own list. -2, 0 and 1
// are answered by the gateway itself. A null entry is a tag this build has no operation for: it takes
// the unknown-tag path rather than pretending to work.
struct HandlerTable {
  Handler at[kTagCount] = {};
  bool valid = true;  // every tag in range, none twice, none of the gateway's own

  constexpr HandlerTable() {
#define VELMORA_ENTER(tag, name) enter(tag, &Velmora::name);
    VELMORA_ALL_HANDLERS(VELMORA_ENTER)
#undef VELMORA_ENTER
  }
  constexpr void enter(int tag, Handler h) {
    if (tag < kFirstTag || tag > kLastTag || tag == -2 || tag == 0 || tag == 1 ||
        at[tag - kFirstTag] != nullptr) {
      valid = false;
      return;
    }
    at[tag - kFirstTag] = h;
  }
};

constexpr HandlerTable lk_handlers;
static_assert(lk_handlers.valid, "a handler has a tag out of range, taken twice or the gateway's own");

void store_default_output() { MexFile::args.set_output_array(0, MexFile::args.default_prhs(), 1); }

void unknown_tag() {
  MexUtils::instance()->set_error("invalid command tag specified", "unknown command tag",
                                  "mexFunction", Tango::ERR);
}

// What a call asks for: the operation of `tag`, its failure answered with the default output or, in
// the engine, raised as an identified MATLAB error.
struct Call {
  int tag;
  bool raises;
};

#if defined(VELMORA_ENGINE)
// Tags 250, 253 and 255 are the named functions' common forms, tried before their general path:
// the read, write and command of tags 200/201/202, 203 and 205 when every argument is already in the
// form those take (names as char rows, a value as an array of numbers, logicals or characters). For
// any other form they raise velmora:other_form without touching anything, and the function goes on
// to its own checks. The M-function then makes one call where it made a dozen checks first.
constexpr int kPlainRead = 250;
constexpr int kPlainWrite = 253;
constexpr int kPlainCommand = 255;
constexpr const char* kOtherForm = "velmora:other_form";

bool is_name(const mxArray* a) { return InputShape::is_row(a, mxCHAR_CLASS) && mxGetNumberOfDimensions(a) == 2; }

bool is_device_name(const mxArray* a) {
  if (!is_name(a)) return false;
  const mxChar* c = static_cast<const mxChar*>(mxGetData(a));
  const size_t n = mxGetN(a);
  // A name with '*' is a pattern of the database's: the general path expands it.
  return n == 0 || (c != nullptr && std::find(c, c + n, static_cast<mxChar>('*')) == c + n);
}

bool is_name_row(const mxArray* a) {
  if (!InputShape::is_row(a, mxCELL_CLASS) || mxGetNumberOfDimensions(a) != 2) return false;
  const size_t n = mxGetN(a);
  for (size_t i = 0; i < n; ++i) {
    const mxArray* e = mxGetCell(a, static_cast<mwIndex>(i));
    if (e == nullptr || !is_name(e)) return false;
  }
  return true;
}

bool is_plain_value(const mxArray* a) { return mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a); }

// The tag a common form runs (any other tag stands for itself); none when the arguments are in
// another form.
std::optional<int> plain_form(int tag, int nlhs, int nrhs, const mxArray** prhs) {
  switch (tag) {
    case kPlainRead:
      if (nrhs != 3) return std::nullopt;
      if (is_device_name(prhs[1])) {
        if (is_name(prhs[2])) return 200;
        if (nlhs <= 1 && is_name_row(prhs[2])) return 201;
        return std::nullopt;
      }
      // Several devices (their patterns expanded by tag 202 itself).
      if (nlhs <= 1 && is_name_row(prhs[1]) && (is_name(prhs[2]) || is_name_row(prhs[2]))) return 202;
      return std::nullopt;
    case kPlainWrite:
      if (nrhs == 4 && is_device_name(prhs[1]) && is_name(prhs[2]) && is_plain_value(prhs[3])) return 203;
      return std::nullopt;
    case kPlainCommand:
      if ((nrhs == 3 || (nrhs == 4 && is_plain_value(prhs[3]))) && is_device_name(prhs[1]) && is_name(prhs[2])) return 205;
      return std::nullopt;
    default:
      return tag;
  }
}
#endif

Call call_of(int tag) {
#if defined(VELMORA_ENGINE)
  if (tag >= 2 + kRaised && tag <= 42 + kRaised) return {tag - kRaised, true};
  if (tag >= 200) return {tag, true};
#endif
  return {tag, false};
}

int dispatch(const Call& call) {
  switch (call.tag) {
    case -2: MexFile::version(); return kNoError;
    case 0: return MexUtils::instance()->error_code();
    case 1: return MexUtils::instance()->error_stack();
    default: break;
  }
  if (call.tag < kFirstTag || call.tag > kLastTag || lk_handlers.at[call.tag - kFirstTag] == nullptr) {
    unknown_tag();
    if (!call.raises) store_default_output();
    return kError;
  }
  // A handler that fails has written why; the default output is stored here, for every one of them.
  const int status = (Velmora::instance()->*lk_handlers.at[call.tag - kFirstTag])();
  if (status == kError && !call.raises) store_default_output();
  return status;
}

#if defined(VELMORA_ENGINE)
// What the object named at position 2 is for a tag (after the device at 1), for the messages.
const char* object_kind(int tag) {
  switch (tag) {
    case 4: case 19: case 24: case 28: case 30: case 32: case 34: case 205: case 210: return "command";
    case 5: case 7: case 26: case 29: case 31: case 33: case 35: case 200: case 203: case 209: case 211:
    case 238: case 239: case 240: return "attribute";
    case 206: case 207: return "pipe";
    case 40: case 41: case 42: return "property";
    default: return nullptr;
  }
}

// The text at position `pos`, when there is one.
bool text_at(int pos, std::string& out) {
  return pos < MexFile::args.nrhs() && Arrays::read(MexFile::args.prhs()[pos], out) == Arrays::Text::kRead;
}

// The failure of the call of `call` (written in the stack) as an identified MATLAB error, its message
// naming the device and the object: "sys/tg_test/1, attribute no_such: ...". Kept in buffers of
// their own: the host takes the texts while it unwinds, and does not return.
void raise_failure(const Call& call) {
  static std::string identifier;
  static std::string message;
  const Tango::DevErrorList& errors = MexUtils::instance()->errors();
  identifier = Failure::identifier(errors);
  message.clear();
  std::string device;
  std::string object;
  if (text_at(1, device)) {
    message = device;
    const char* kind = object_kind(call.tag);
    if (kind != nullptr && text_at(2, object)) message += std::string(", ") + kind + " " + object;
    message += ": ";
  }
  message += Failure::message(errors);
  platform::raise(identifier.c_str(), message.c_str());
}
#endif

}  // namespace

bool MexFile::answers(int tag) {
  if (tag == -2 || tag == 0 || tag == 1) return true;
  return tag >= kFirstTag && tag <= kLastTag && lk_handlers.at[tag - kFirstTag] != nullptr;
}

int MexFile::init() {
  if (initialized == 1) return kNoError;
  Texts::set_rule(kTextRule);
  conversion::Rules::set(kConversions);
  if (MexUtils::init() == kError) return kError;
  if (Velmora::init(kNames, kAttributes) == kError) {
    mexPrintf("%s", "mexFunction::Velmora initialization failed");
    return kError;
  }
  mexAtExit(MexFile::cleanup);
  initialized = 1;
  return kNoError;
}

void MexFile::cleanup() {
  if (initialized != 1) return;
  Velmora::cleanup();
  MexUtils::cleanup();
  initialized = 0;
}

void MexFile::version() {
  mxArray* version = Arrays::text(kMEX_VERSION);
  if (version == nullptr) {
    MexUtils::instance()->set_error("out of memory", "mxCreateString failed", "MexFile::version",
                                    Tango::ERR);
    store_default_output();
    return;
  }
  if (args.set_output_array(0, version, 1) != kNoError) mxDestroyArray(version);
}

void MexFile::exec(int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
  // The three checks end the call with a MATLAB error and so leave the previous error state as it is.
  // mexErrMsgTxt does not return; it is never called inside a try block, which could swallow the
  // host's unwinding.
  if (initialized == 0 && init() == kError) mexErrMsgTxt("initialization failed");
  if (nrhs == 0) mexErrMsgTxt("no input argument specified");
  if (!mxIsInt16(prhs[0])) mexErrMsgTxt("first mex function argument must be a 16 bits integer");
  if (mxGetNumberOfElements(prhs[0]) == 0) mexErrMsgTxt("command tag missing: empty int16 array");

#if defined(VELMORA_ENGINE)
  const std::optional<int> form = plain_form(*static_cast<const int16_t*>(mxGetData(prhs[0])), nlhs, nrhs, prhs);
  if (!form) platform::raise(kOtherForm, "arguments of another form: the general path takes them");
  const int tag = *form;
#else
  const int tag = *static_cast<const int16_t*>(mxGetData(prhs[0]));
#endif
  platform::begin_call(nrhs, prhs);
  args.set(nlhs, plhs, nrhs, prhs);
  if (tag != 0 && tag != 1) MexUtils::instance()->reset_error();

  // Handlers catch what the Tango library throws; this is the last line for anything else (a
  // std::bad_alloc from a string, say), so that no C++ exception of ours ever reaches the host. The
  // host's own ending of the call goes on through it (HostUnwind).
  const Call call = call_of(tag);
  args.set_names_in_rows(call.raises);
  args.set_whole_numbers(call.raises);
  int status = kNoError;
  {
#if defined(VELMORA_ENGINE)
    // The engine's device-property calls wait as long as its database calls.
    std::optional<DatabaseClient::DeviceDatabases> databases;
    if ((tag >= 137 && tag <= 142) || tag == 241) databases.emplace();
#endif
    try {
      status = dispatch(call);
    } catch (const Tango::DevFailed& e) {
      MexUtils::instance()->set_error(e);
      status = kError;
      if (!call.raises) store_default_output();
    } catch (...) {
      HostUnwind::let_through();
      MexUtils::instance()->set_error("unknown error", "unknown exception caught", "mexFunction",
                                      Tango::ERR);
      status = kError;
      if (!call.raises) store_default_output();
    }
  }
#if defined(VELMORA_ENGINE)
  // Outside every try block, with nothing of the call's left to destroy: the host unwinds from here.
  if (status == kError && call.raises) raise_failure(call);
#else
  (void)status;
#endif
}
