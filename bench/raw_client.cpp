// The baseline: what a C++ program pays for the benchmark's operations through a plain
// Tango::DeviceProxy. Each call ends with the value in the client's hands, as the gateway's and
// PyTango's do; arrays are taken over as the library's own sequences, without a copy, which is the
// cheapest a C++ client gets.
//
// Usage: velmora_raw_client DEVICE OUT_DIR ITERATIONS WARMUP OP...
// Operations as in bench/octave_client.m. Appends to OUT_DIR/raw.OP.txt, one time per call in
// microseconds a line, so that several rounds pool their samples; peak_N appends the memory of one
// round trip instead ("peak held" in bytes, see peak_of), and is run alone in a fresh process.
#include <tango.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping work whose result is otherwise unused.
volatile double sink = 0;

// Fewer calls for the large arrays, the same rule in every client.
void counts(const std::string& op, int& iterations, int& warmup) {
  const long elements = op.rfind("array_", 0) == 0 ? std::atol(op.c_str() + 6) : 0;
  if (elements > 65536) {
    iterations = std::max(20, iterations / 20);
    warmup = std::max(3, warmup / 20);
  }
}

void run(const std::string& out_dir, const std::string& op, int iterations, int warmup,
         const std::function<void()>& call) {
  counts(op, iterations, warmup);
  for (int i = 0; i < warmup; ++i) call();
  std::vector<double> us(iterations);
  for (int i = 0; i < iterations; ++i) {
    const auto t0 = Clock::now();
    call();
    const auto t1 = Clock::now();
    us[i] = std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  std::ofstream out(out_dir + "/raw." + op + ".txt", std::ios::app);
  out.precision(9);
  for (double t : us) out << t << '\n';
  if (!out) throw std::runtime_error("cannot write samples to " + out_dir);
}

template <class Sequence>
void take(Tango::DeviceAttribute& a) {
  Sequence* raw = nullptr;
  a >> raw;
  std::unique_ptr<Sequence> seq(raw);
  if (!seq || seq->length() == 0) throw std::runtime_error(a.name + " came back empty");
  sink = (*seq)[0];
}

// The value of a reading of the benchmark's types, taken over.
void take_value(Tango::DeviceAttribute& a) {
  switch (a.get_type()) {
    case Tango::DEV_SHORT: take<Tango::DevVarShortArray>(a); break;
    case Tango::DEV_LONG: take<Tango::DevVarLongArray>(a); break;
    default: take<Tango::DevVarDoubleArray>(a); break;
  }
}

// A field of /proc/self/status in bytes (VmRSS, VmHWM).
long status_bytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1) * 1024;
  throw std::runtime_error("no " + key + " in /proc/self/status");
}

// One round trip of `x`, its result held as the library's own sequence: the high-water mark during
// the call (reset just before it) and what is still resident with the result in hand, both above
// the resident size before the call, which holds the argument.
void peak_of(Tango::DeviceProxy& proxy, std::vector<double>& x, long& peak, long& held) {
  const size_t n = x.size();
  const long base = status_bytes("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";
  Tango::DeviceData in;
  in << new Tango::DevVarDoubleArray(n, n, x.data(), false);
  Tango::DeviceData out = proxy.command_inout("DevVarDoubleArray", in);
  const Tango::DevVarDoubleArray* r = nullptr;
  out >> r;
  if (r == nullptr || r->length() != n) throw std::runtime_error("DevVarDoubleArray did not echo");
  peak = status_bytes("VmHWM") - base;
  held = status_bytes("VmRSS") - base;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s DEVICE OUT_DIR ITERATIONS WARMUP OP...\n", argv[0]);
    return 2;
  }
  std::string device = argv[1];  // DeviceProxy takes a non-const reference
  const std::string out_dir = argv[2];
  const int iterations = std::atoi(argv[3]);
  const int warmup = std::atoi(argv[4]);
  std::vector<std::string> ten{"double_scalar", "double_scalar_rww", "long_scalar", "long_scalar_rww",
                               "short_scalar", "short_scalar_ro", "short_scalar_rww", "double_spectrum_ro",
                               "long_spectrum_ro", "short_spectrum_ro"};
  try {
    Tango::DeviceProxy proxy(device);
    for (int k = 5; k < argc; ++k) {
      const std::string op = argv[k];
      if (op == "scalar") {
        run(out_dir, op, iterations, warmup, [&] {
          Tango::DeviceAttribute a = proxy.read_attribute("double_scalar");
          take_value(a);
        });
      } else if (op == "image" || op.rfind("image_", 0) == 0) {
        const char* attr = op == "image" ? "double_image_ro" : "double_image";
        run(out_dir, op, iterations, warmup, [&] {
          Tango::DeviceAttribute a = proxy.read_attribute(attr);
          take_value(a);
        });
      } else if (op == "ten") {
        run(out_dir, op, iterations, warmup, [&] {
          std::unique_ptr<std::vector<Tango::DeviceAttribute>> r(proxy.read_attributes(ten));
          for (Tango::DeviceAttribute& a : *r) take_value(a);
        });
      } else if (op == "ten_single") {
        run(out_dir, op, iterations, warmup, [&] {
          for (std::string& name : ten) {
            Tango::DeviceAttribute a = proxy.read_attribute(name);
            take_value(a);
          }
        });
      } else if (op == "write") {
        std::string name = "double_scalar_w";
        run(out_dir, op, iterations, warmup, [&] {
          Tango::DeviceAttribute a(name, 1.5);
          proxy.write_attribute(a);
        });
      } else if (op.rfind("peak_", 0) == 0) {
        std::vector<double> x(static_cast<size_t>(std::atol(op.c_str() + 5)), 0.25);
        std::vector<double> few(10, 0.25);
        Tango::DeviceData warm;
        warm << few;
        proxy.command_inout("DevVarDoubleArray", warm);
        long peak = 0;
        long held = 0;
        peak_of(proxy, x, peak, held);
        std::ofstream out(out_dir + "/raw." + op + ".txt", std::ios::app);
        out << peak << ' ' << held << '\n';
        if (!out) throw std::runtime_error("cannot write samples to " + out_dir);
      } else if (op.rfind("array_", 0) == 0) {
        const size_t n = static_cast<size_t>(std::atol(op.c_str() + 6));
        std::vector<double> x(n, 0.25);
        run(out_dir, op, iterations, warmup, [&] {
          // The argument is sent from the client's own buffer, as the gateway sends it from MATLAB's.
          Tango::DeviceData in;
          in << new Tango::DevVarDoubleArray(n, n, x.data(), false);
          Tango::DeviceData out = proxy.command_inout("DevVarDoubleArray", in);
          const Tango::DevVarDoubleArray* r = nullptr;
          out >> r;
          if (r == nullptr || r->length() != n) throw std::runtime_error("DevVarDoubleArray did not echo");
          sink = n != 0 ? (*r)[0] : 0;
        });
      } else {
        throw std::runtime_error("unknown operation " + op);
      }
    }
  } catch (const Tango::DevFailed& e) {
    Tango::Except::print_exception(e);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_raw_client: %s\n", e.what());
    return 1;
  }
  return 0;
}
