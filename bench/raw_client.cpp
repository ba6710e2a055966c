// The baseline: what a C++ program pays for the same calls through a plain Tango::DeviceProxy.
// Each call ends with the value in the client's hands, as the gateway's and PyTango's do; the image
// is taken over as the library's own sequence, without a copy, which is the cheapest a C++ client gets.
//
// Usage: velmora_raw_client DEVICE OUT_DIR [ITERATIONS [WARMUP]]
// Appends to OUT_DIR/raw.<operation>.txt, one time per call in microseconds a line, so that
// several rounds pool their samples.
#include <tango.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping work whose result is otherwise unused.
volatile double sink = 0;

void run(const std::string& out_dir, const char* name, int iterations, int warmup,
         const std::function<void()>& call) {
  for (int i = 0; i < warmup; ++i) call();
  std::vector<double> us(iterations);
  for (int i = 0; i < iterations; ++i) {
    const auto t0 = Clock::now();
    call();
    const auto t1 = Clock::now();
    us[i] = std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  std::ofstream out(out_dir + "/raw." + name + ".txt", std::ios::app);
  out.precision(9);
  for (double t : us) out << t << '\n';
  if (!out) throw std::runtime_error("cannot write samples to " + out_dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DEVICE OUT_DIR [ITERATIONS [WARMUP]]\n", argv[0]);
    return 2;
  }
  std::string device = argv[1];  // DeviceProxy takes a non-const reference
  const std::string out_dir = argv[2];
  const int iterations = argc > 3 ? std::atoi(argv[3]) : 1000;
  const int warmup = argc > 4 ? std::atoi(argv[4]) : 100;
  try {
    Tango::DeviceProxy proxy(device);

    run(out_dir, "read_double_scalar", iterations, warmup, [&] {
      Tango::DeviceAttribute a = proxy.read_attribute("double_scalar");
      double v = 0;
      a >> v;
      sink = v;
    });

    std::size_t image_length = 0;
    run(out_dir, "read_double_image_ro", iterations, warmup, [&] {
      Tango::DeviceAttribute a = proxy.read_attribute("double_image_ro");
      Tango::DevVarDoubleArray* raw = nullptr;
      a >> raw;
      std::unique_ptr<Tango::DevVarDoubleArray> seq(raw);
      image_length = seq->length();
      sink = (*seq)[0];
    });
    if (image_length == 0) throw std::runtime_error("double_image_ro came back empty");

    run(out_dir, "command_DevDouble", iterations, warmup, [&] {
      Tango::DeviceData in;
      in << 3.5;
      Tango::DeviceData out = proxy.command_inout("DevDouble", in);
      double v = 0;
      out >> v;
      sink = v;
    });
  } catch (const Tango::DevFailed& e) {
    Tango::Except::print_exception(e);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_raw_client: %s\n", e.what());
    return 1;
  }
  return 0;
}
