// A MEX file for Octave that waits in slices and returns when the user interrupts (Ctrl-C, or SIGINT
// sent to octave-cli): the proof that a wait of ours can notice it. Returns [seconds, why, slices]
// (why: 0 the wait ran out, 1 octave_signal_caught, 2 octave_interrupt_state).
//   interrupt_probe(SECONDS, SLICE_MS)                 sleeps in slices
//   interrupt_probe(SECONDS, SLICE_MS, DEVICE, ATTR)   read_attribute_asynch, then its reply in slices
//                                                      (read_attribute_reply(id, SLICE_MS))
// Built as the project builds its Octave MEX files (Octave's include root, never its octave/ folder,
// whose utils.h hides the Tango library's):
//   g++ -std=c++17 -fPIC -shared -I/usr/include/octave-7.3.0 $(pkg-config --cflags tango) \
//       interrupt_probe.cpp -o interrupt_probe.mex $(pkg-config --libs octinterp tango) -Wl,-Bsymbolic
#include <octave/mex.h>
#include <octave/quit.h>
#include <tango.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

int why_interrupted() {
  if (octave_signal_caught != 0) return 1;
  if (octave_interrupt_state > 0) return 2;
  return 0;
}

std::string text(const mxArray* a) {
  char* c = mxArrayToString(a);
  std::string s(c != nullptr ? c : "");
  mxFree(c);
  return s;
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const double seconds = mxGetScalar(prhs[0]);
  const int slice = static_cast<int>(mxGetScalar(prhs[1]));
  const auto t0 = std::chrono::steady_clock::now();
  const auto until = t0 + std::chrono::duration<double>(seconds);
  int why = 0;
  double slices = 0;
  if (nrhs == 4) {
    omni_thread::ensure_self self;
    static Tango::DeviceProxy* proxy = nullptr;  // kept: opened before the server is frozen
    try {
      std::string device = text(prhs[2]);
      std::string attr = text(prhs[3]);
      if (proxy == nullptr) proxy = new Tango::DeviceProxy(device);
      proxy->set_timeout_millis(static_cast<int>(seconds * 1000));
      const long id = proxy->read_attribute_asynch(attr);
      for (;;) {
        try {
          delete proxy->read_attribute_reply(id, slice);
          break;
        } catch (const Tango::AsynReplyNotArrived&) {
          ++slices;
          if ((why = why_interrupted()) != 0) break;  // the request is left to the library: its reply is dropped
        }
      }
    } catch (const Tango::DevFailed& e) {
      mexPrintf("failed: %s\n", e.errors[e.errors.length() - 1].desc.in());
    }
  } else {
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(slice));
      ++slices;
      if ((why = why_interrupted()) != 0) break;
    }
  }
  plhs[0] = mxCreateDoubleMatrix(1, 3, mxREAL);
  double* out = mxGetPr(plhs[0]);
  out[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out[1] = why;
  out[2] = slices;
  // Printed too: Octave acts on the interrupt once we return, and the caller's next line never runs.
  mexPrintf("returned after %.3f s, why %d, %.0f slices\n", out[0], why, slices);
}
