#include "gateway/MexFile.h"

#include "call/MexUtils.h"
#include "operations/Velmora.h"
#include "platform/Arrays.h"
#include "platform/mex_owner.h"

int MexFile::initialized = 0;
const char* const MexFile::kMEX_VERSION = "1.1.0";
MexArgs& MexFile::args = MexArgs::current();

namespace {

constexpr int kFirstTag = -2;
constexpr int kLastTag = 42;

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
    VELMORA_HANDLERS(VELMORA_ENTER)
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
  store_default_output();
}

void dispatch(int tag) {
  switch (tag) {
    case -2: MexFile::version(); return;
    case 0: MexUtils::instance()->error_code(); return;
    case 1: MexUtils::instance()->error_stack(); return;
    default: break;
  }
  if (tag < kFirstTag || tag > kLastTag || lk_handlers.at[tag - kFirstTag] == nullptr) {
    unknown_tag();
    return;
  }
  // A handler that fails has written why; the default output is stored here, for every one of them.
  if ((Velmora::instance()->*lk_handlers.at[tag - kFirstTag])() == kError) store_default_output();
}

}  // namespace

bool MexFile::answers(int tag) {
  if (tag == -2 || tag == 0 || tag == 1) return true;
  return tag >= kFirstTag && tag <= kLastTag && lk_handlers.at[tag - kFirstTag] != nullptr;
}

int MexFile::init() {
  if (initialized == 1) return kNoError;
  if (MexUtils::init() == kError) return kError;
  if (Velmora::init() == kError) {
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

  const int tag = *static_cast<const int16_t*>(mxGetData(prhs[0]));
  platform::begin_call(nrhs, prhs);
  args.set(nlhs, plhs, nrhs, prhs);
  if (tag != 0 && tag != 1) MexUtils::instance()->reset_error();

  // Handlers catch what the Tango library throws; this is the last line for anything else (a
  // std::bad_alloc from a string, say), so that no C++ exception ever reaches the host.
  try {
    dispatch(tag);
  } catch (const Tango::DevFailed& e) {
    MexUtils::instance()->set_error(e);
    store_default_output();
  } catch (...) {
    MexUtils::instance()->set_error("unknown error", "unknown exception caught", "mexFunction",
                                    Tango::ERR);
    store_default_output();
  }
}
