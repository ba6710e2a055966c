// The engine's entry, the MEX file the named functions call: the tag protocol's tags (-2 to 42) and
// its own (Engine.h), its texts by character and every Tango type in both hosts, names in any
// letter case. Tags 102 to 142 are tags 2 to 42 whose failure is raised as an identified MATLAB
// error; tags from 200 on always raise. Tags 250, 253 and 255 are the named functions' common forms.
#include <algorithm>
#include <optional>
#include <string>

#include "call/Failure.h"
#include "call/MexUtils.h"
#include "conversion/InputShape.h"
#include "engine/Engine.h"
#include "engine/EngineNames.h"
#include "gateway/MexFile.h"
#include "operations/Velmora.h"
#include "platform/Arrays.h"
#include "registry/DatabaseClient.h"

namespace {

constexpr TagTable engine_tags() {
  TagTable table;
  Velmora::enter_tags(table);
  Engine::enter_tags(table);
  return table;
}

constexpr TagTable lk_tags = engine_tags();
static_assert(lk_tags.valid(), "a handler has a tag out of range, taken twice or the gateway's own");

constexpr int kRaised = 100;

// What a call asks for: the operation of `tag`, its failure answered with the default output or
// raised as an identified MATLAB error.
struct Call {
  int tag;
  bool raises;
};

Call call_of(int tag) {
  if (tag >= 2 + kRaised && tag <= 42 + kRaised) return {tag - kRaised, true};
  return {tag, tag >= 200};
}

// ---- the common forms -----------------------------------------------------------------------------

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

std::optional<int> plain_read(int nlhs, int nrhs, const mxArray** prhs) {
  if (nrhs != 3) return std::nullopt;
  if (is_device_name(prhs[1])) {
    if (is_name(prhs[2])) return 200;
    if (nlhs <= 1 && is_name_row(prhs[2])) return 201;
    return std::nullopt;
  }
  // Several devices (their patterns expanded by tag 202 itself).
  if (nlhs <= 1 && is_name_row(prhs[1]) && (is_name(prhs[2]) || is_name_row(prhs[2]))) return 202;
  return std::nullopt;
}

// The tag a common form runs (any other tag stands for itself); none when the arguments are in
// another form.
std::optional<int> plain_form(int tag, int nlhs, int nrhs, const mxArray** prhs) {
  switch (tag) {
    case kPlainRead: return plain_read(nlhs, nrhs, prhs);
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

// ---- raised failures ------------------------------------------------------------------------------

const char* named_word(Named named) {
  switch (named) {
    case Named::kCommand: return "command";
    case Named::kAttribute: return "attribute";
    case Named::kPipe: return "pipe";
    case Named::kProperty: return "property";
    case Named::kNothing: break;
  }
  return nullptr;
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
    const TagRow* row = lk_tags.find(call.tag);
    const char* kind = row != nullptr ? named_word(row->named) : nullptr;
    if (kind != nullptr && text_at(2, object)) message += std::string(", ") + kind + " " + object;
    message += ": ";
  }
  message += Failure::message(errors);
  platform::raise(identifier.c_str(), message.c_str());
}

// Whether a raising call's device-property work waits as long as the engine's database calls.
bool waits_for_client(const Call& call) {
  const TagRow* row = lk_tags.find(call.tag);
  return call.raises && row != nullptr && row->waits == Waits::kDatabaseClient;
}

// ---- tags by name ---------------------------------------------------------------------------------

// The tag of a call: the functions name it (a char row, EngineNames.h), tests may give its number.
// An unknown name ends the call with a MATLAB error that leaves the error stack as it was.
int tag_of_call(int nrhs, const mxArray** prhs) {
  if (nrhs == 0 || !mxIsChar(prhs[0])) return MexFile::tag_of(nrhs, prhs);
  MexFile::start();
  const mxChar* name = static_cast<const mxChar*>(mxGetData(prhs[0]));
  const size_t n = mxGetNumberOfElements(prhs[0]);
  const int tag = name == nullptr ? engine_names::kNone : engine_names::tag_of(name, n);
  if (tag == engine_names::kNone) {
    static std::string message;
    std::string given;
    message = "no call of the engine is named '";
    if (Arrays::read(prhs[0], given) == Arrays::Text::kRead) message += given;
    message += "'";
    platform::raise("velmora:unknown_call", message.c_str());
  }
  return tag;
}

const MexFile::Entry kEngine{lk_tags, Texts::Rule::kCharacters, conversion::Rules::Set::kEngine,
                             DevRepository::Names::kAnyCase, DevRepository::Attributes::kExtended};

}  // namespace

const MexFile::Entry& MexFile::entry() { return kEngine; }

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const std::optional<int> form = plain_form(tag_of_call(nrhs, prhs), nlhs, nrhs, prhs);
  if (!form) platform::raise(kOtherForm, "arguments of another form: the general path takes them");
  const Call call = call_of(*form);
  int status = kNoError;
  {
    std::optional<DatabaseClient::DeviceDatabases> databases;
    if (waits_for_client(call)) databases.emplace();
    status = MexFile::run(call.tag, call.raises, nlhs, plhs, nrhs, prhs);
  }
  // Outside every try block, with nothing of the call's left to destroy: the host unwinds from here.
  if (status == kError && call.raises) raise_failure(call);
}
