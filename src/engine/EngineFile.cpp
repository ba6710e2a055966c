// The engine's entry, the MEX file the named functions call: the tag protocol's tags (-2 to 42) and
// its own (Engine.h), its texts by character and every Tango type in both hosts, names in any
// letter case. Tags 102 to 142 are tags 2 to 42 whose failure is raised as an identified MATLAB
// error; tags from 200 on always raise. Tags 250, 253 and 255 are the named functions' common forms
// (CommonForms.h).
#include <optional>
#include <string>

#include "call/Failure.h"
#include "call/MexUtils.h"
#include "engine/CommonForms.h"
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

// What a call raises, kept in buffers of their own: the host takes the texts while it unwinds.
std::string lk_identifier;
std::string lk_message;

// The failure of the call of `call` (written in the stack) as an identified MATLAB error, its message
// naming the device and the object: "sys/tg_test/1, attribute no_such: ...".
void make_failure(const Call& call) {
  std::string& identifier = lk_identifier;
  std::string& message = lk_message;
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
    std::string& message = lk_message;
    std::string given;
    message = "no call of the engine is named '";
    if (Arrays::read(prhs[0], given) == Arrays::Text::kRead) message += given;
    message += "'";
    platform::raise("velmora:unknown_call", message.c_str());
  }
  return tag;
}

// ---- a call ---------------------------------------------------------------------------------------

constexpr const char* kOtherForm = "velmora:other_form";

enum class Outcome { kDone, kAnotherForm, kFailed };

// Runs the call of `tag` in the form its inputs take; a failure to raise is left in lk_identifier and
// lk_message, and every array the form made is gone before the host is told.
Outcome run_call(int tag, int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
  CommonForms::Call form;
  CommonForms::decide(tag, nlhs, nrhs, prhs, form);
  if (!form.taken) return Outcome::kAnotherForm;
  const Call call = call_of(form.tag);
  std::optional<DatabaseClient::DeviceDatabases> databases;
  if (waits_for_client(call)) databases.emplace();
  const int status = MexFile::run(call.tag, call.raises, nlhs, plhs, form.nrhs, form.inputs);
  if (status != kError || !call.raises) return Outcome::kDone;
  make_failure(call);
  return Outcome::kFailed;
}

const MexFile::Entry kEngine{lk_tags, Texts::Rule::kCharacters, conversion::Rules::Set::kEngine,
                             DevRepository::Names::kAnyCase, DevRepository::Attributes::kExtended};

}  // namespace

const MexFile::Entry& MexFile::entry() { return kEngine; }

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Outside every try block, with nothing of the call's left to destroy: the host unwinds from here.
  switch (run_call(tag_of_call(nrhs, prhs), nlhs, plhs, nrhs, prhs)) {
    case Outcome::kDone: return;
    case Outcome::kAnotherForm:
      platform::raise(kOtherForm, "arguments of another form: the general path takes them");
      return;
    case Outcome::kFailed: platform::raise(lk_identifier.c_str(), lk_message.c_str()); return;
  }
}
