#include "gateway/MexFile.h"

#include "gateway/MexUtils.h"
#include "operations/Velmora.h"
#include "platform/mex_owner.h"

int MexFile::initialized = 0;
const char* const MexFile::kMEX_VERSION = "1.1.0";
MexArgs MexFile::args;

namespace {

constexpr int kFirstTag = -2;
constexpr int kLastTag = 42;

using Handler = int (Velmora::*)();

// Tags -1 and 2..42, indexed by tag - kFirstTag. -2, 0 and 1 are answered by the gateway itself. A
// null entry is a tag this build has no operation for: it takes the unknown-tag path rather than
// pretending to work.
const Handler lk_handlers[kLastTag - kFirstTag + 1] = {
    nullptr,                           // -2 MexFile::version
    &Velmora::tango_version,           // -1
    nullptr,                           //  0 MexUtils::error_code
    nullptr,                           //  1 MexUtils::error_stack
    &Velmora::open_device,             //  2
    &Velmora::close_device,            //  3
    &Velmora::command_in_out,          //  4
    &Velmora::read_attribute,          //  5
    &Velmora::read_attributes,         //  6
    &Velmora::write_attribute,         //  7
    &Velmora::write_attributes,        //  8
    nullptr,                           //  9 status
    nullptr,                           // 10 ping
    nullptr,                           // 11 info
    nullptr,                           // 12 state
    nullptr,                           // 13 description
    nullptr,                           // 14 admin_name
    nullptr,                           // 15 get_attr_config
    nullptr,                           // 16 set_attr_config
    nullptr,                           // 17 black_box
    &Velmora::command_list_query,      // 18
    &Velmora::command_query,           // 19
    nullptr,                           // 20 set_timeout
    nullptr,                           // 21 get_timeout
    nullptr,                           // 22 set_source
    nullptr,                           // 23 get_source
    nullptr,                           // 24 command_history
    &Velmora::get_attribute_list,      // 25
    nullptr,                           // 26 attribute_history
    nullptr,                           // 27 polling_status
    nullptr,                           // 28 is_command_polled
    nullptr,                           // 29 is_attribute_polled
    nullptr,                           // 30 poll_command
    nullptr,                           // 31 poll_attribute
    nullptr,                           // 32 stop_poll_command
    nullptr,                           // 33 stop_poll_attribute
    nullptr,                           // 34 get_command_poll_period
    nullptr,                           // 35 get_attribute_poll_period
    nullptr,                           // 36 get_idl_version
    nullptr,                           // 37 get_properties
    nullptr,                           // 38 put_properties
    nullptr,                           // 39 del_properties
    nullptr,                           // 40 get_property
    nullptr,                           // 41 put_property
    nullptr,                           // 42 del_property
};

void store_default_output() {
  if (MexFile::args.nlhs() != 0) MexFile::args.set_output_array(0, MexFile::args.default_prhs(), 1);
}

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
  if (tag < kFirstTag || tag > kLastTag || lk_handlers[tag - kFirstTag] == nullptr) {
    unknown_tag();
    return;
  }
  (Velmora::instance()->*lk_handlers[tag - kFirstTag])();
}

}  // namespace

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
  mxArray* version = mxCreateString(kMEX_VERSION);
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
