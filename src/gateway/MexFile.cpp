#include "gateway/MexFile.h"

#include "call/HostUnwind.h"
#include "call/MexUtils.h"
#include "operations/Velmora.h"
#include "platform/Arrays.h"
#include "platform/mex_owner.h"

int MexFile::initialized = 0;
const char* const MexFile::kMEX_VERSION = "1.1.0";
MexArgs& MexFile::args = MexArgs::current();

namespace {

void store_default_output() { MexFile::args.set_output_array(0, MexFile::args.default_prhs(), 1); }

void unknown_tag() {
  MexUtils::instance()->set_error("invalid command tag specified", "unknown command tag", "mexFunction", Tango::ERR);
}

// The operation of `tag`, or the gateway's own answer for -2, 0 and 1. A tag without an operation in
// this MEX file takes the unknown-tag path rather than pretending to work.
int dispatch(int tag, bool raises) {
  switch (tag) {
    case -2: MexFile::version(); return kNoError;
    case 0: return MexUtils::instance()->error_code();
    case 1: return MexUtils::instance()->error_stack();
    default: break;
  }
  const TagRow* row = MexFile::entry().tags.find(tag);
  if (row == nullptr) {
    unknown_tag();
    if (!raises) store_default_output();
    return kError;
  }
  // A handler that fails has written why; the default output is stored here, for every one of them.
  const int status = row->handler();
  if (status == kError && !raises) store_default_output();
  return status;
}

}  // namespace

bool MexFile::answers(int tag) {
  if (tag == -2 || tag == 0 || tag == 1) return true;
  return entry().tags.find(tag) != nullptr;
}

int MexFile::init() {
  if (initialized == 1) return kNoError;
  const Entry& e = entry();
  Texts::set_rule(e.texts);
  conversion::Rules::set(e.conversions);
  if (MexUtils::init() == kError) return kError;
  if (Velmora::init(e.names, e.attributes) == kError) {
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
    MexUtils::instance()->set_error("out of memory", "mxCreateString failed", "MexFile::version", Tango::ERR);
    store_default_output();
    return;
  }
  if (args.set_output_array(0, version, 1) != kNoError) mxDestroyArray(version);
}

void MexFile::start() {
  // mexErrMsgTxt does not return; it is never called inside a try block, which could swallow the
  // host's unwinding.
  if (initialized == 0 && init() == kError) mexErrMsgTxt("initialization failed");
}

int MexFile::tag_of(int nrhs, const mxArray** prhs) {
  start();
  if (nrhs == 0) mexErrMsgTxt("no input argument specified");
  if (!mxIsInt16(prhs[0])) mexErrMsgTxt("first mex function argument must be a 16 bits integer");
  if (mxGetNumberOfElements(prhs[0]) == 0) mexErrMsgTxt("command tag missing: empty int16 array");
  return *static_cast<const int16_t*>(mxGetData(prhs[0]));
}

int MexFile::run(int tag, bool raises, int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
  platform::begin_call(nrhs, prhs);
  args.set(nlhs, plhs, nrhs, prhs);
  if (tag != 0 && tag != 1) MexUtils::instance()->reset_error();
  // The named functions' calls take a name only as a char row and a whole number only whole.
  args.set_names_in_rows(raises);
  args.set_whole_numbers(raises);

  // Handlers catch what the Tango library throws; this is the last line for anything else (a
  // std::bad_alloc from a string, say), so that no C++ exception of ours ever reaches the host. The
  // host's own ending of the call goes on through it (HostUnwind).
  try {
    return dispatch(tag, raises);
  } catch (const Tango::DevFailed& e) {
    MexUtils::instance()->set_error(e);
  } catch (...) {
    HostUnwind::let_through();
    MexUtils::instance()->set_error("unknown error", "unknown exception caught", "mexFunction", Tango::ERR);
  }
  if (!raises) store_default_output();
  return kError;
}
