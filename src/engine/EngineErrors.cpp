// The engine's error stack is the one velmora_last_error shows: a refusal the functions make
// themselves, before the engine is asked (mfiles/private/refuse.m), is recorded here as the engine's
// own failures are, so that the stack is the last failure's whichever side refused.
#include <string>

#include "call/MexUtils.h"
#include "engine/Engine.h"
#include "gateway/MexFile.h"
#include "platform/Arrays.h"

namespace {

// The text at `pos`; a text that is not one the stack can hold in full (a NUL character in it) is
// kept as its bytes, so that recording a refusal never fails in its place.
std::string text_at(int pos) {
  std::string out;
  const mxArray* a = MexFile::args.prhs()[pos];
  if (mxIsChar(a) && Arrays::read(a, out) != Arrays::Text::kRead) Arrays::bytes(a, out);
  return out;
}

}  // namespace

int Engine::set_error_stack() {
  if (MexFile::args.nrhs() != 4) {
    MexUtils::instance()->set_error("invalid argin specified", "a reason, a description and an origin expected",
                                    "Engine::set_error_stack", Tango::ERR);
    return kError;
  }
  MexUtils::instance()->set_error(text_at(1), text_at(2), text_at(3), Tango::ERR);
  return kNoError;
}
