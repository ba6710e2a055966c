// The baseline: what a C++ program pays for the benchmark's operations through a plain
// Tango::DeviceProxy. Each call ends with the value in the client's hands, as the gateway's and
// PyTango's do; arrays are taken over as the library's own sequences, without a copy, which is the
// cheapest a C++ client gets.
//
// Usage: velmora_raw_client PREFIX OUT_DIR DEVICE FIXTURE SCALE_FILE
// A long-lived client of the driver (bench/driver.py): it reads "OP N W" lines on standard input,
// runs W untimed calls of OP then N timed ones, and answers "ok" (or "error TEXT") on standard
// output. Times go to OUT_DIR/PREFIX.OP.txt, one per call in microseconds a line, so that the
// rounds pool their samples; the minor page faults of the timed calls (getrusage, every thread of
// the process) to PREFIX.OP.faults.txt, "faults calls" a line. FIXTURE is the fixture's device in
// the database (its events), SCALE_FILE a file of device names one a line; "-" for none.
// Operations as in bench/octave_client.m, and devices_seq_N / devices_async_N (short_scalar_ro of
// the first N devices of SCALE_FILE, one after another, or every request sent before any reply is
// waited for).
#include <sys/resource.h>
#include <tango.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the compiler from dropping work whose result is otherwise unused.
volatile double sink = 0;

std::string out_dir;
std::string prefix;

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Processor time of every thread of the process, in microseconds.
double cpu_us() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

void append(const std::string& name, const std::vector<double>& values) {
  std::ofstream out(out_dir + "/" + prefix + "." + name + ".txt", std::ios::app);
  out.precision(9);
  for (double v : values) out << v << '\n';
  if (!out) throw std::runtime_error("cannot write samples to " + out_dir);
}

void append_faults(const std::string& op, long faults, long calls) {
  std::ofstream out(out_dir + "/" + prefix + "." + op + ".faults.txt", std::ios::app);
  out << faults << ' ' << calls << '\n';
  if (!out) throw std::runtime_error("cannot write samples to " + out_dir);
}

void run(const std::string& op, int iterations, int warmup, const std::function<void()>& call) {
  for (int i = 0; i < warmup; ++i) call();
  std::vector<double> us(iterations);
  const long faults = minor_faults();
  for (int i = 0; i < iterations; ++i) {
    const auto t0 = Clock::now();
    call();
    const auto t1 = Clock::now();
    us[i] = std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  append_faults(op, minor_faults() - faults, iterations);
  append(op, us);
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

long number_after(const std::string& op, const std::string& head) { return std::atol(op.c_str() + head.size()); }
bool starts(const std::string& op, const std::string& head) { return op.rfind(head, 0) == 0; }

// The events of the fixture's `pushed`, pulled from the library's queue of a subscription of its own.
class Events {
 public:
  Events(Tango::DeviceProxy& fixture, int queue) : fixture_(fixture) {
    id_ = fixture_.subscribe_event("pushed", Tango::CHANGE_EVENT, queue, filters_, false);
    // The library reads the attribute when subscribing: that first event is not part of a burst.
    // That event is read, not sent: the channel the pushed ones come through may not be joined yet
    // (what is pushed before is lost). One pushed event that arrives says it is; a late copy of the
    // first value (a process's first subscription may be given it twice) goes with it.
    wait_for(1);
    Tango::EventDataList taken;
    fixture_.get_events(id_, taken);
    for (int tries = 0;; ++tries) {
      push(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (fixture_.event_queue_size(id_) >= 1) break;
      if (tries == 50) throw std::runtime_error("no pushed event arrives");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    taken.clear();
    fixture_.get_events(id_, taken);
  }
  ~Events() {
    try {
      fixture_.unsubscribe_event(id_);
    } catch (...) {
    }
  }
  Events(const Events&) = delete;
  Events& operator=(const Events&) = delete;

  void push(long n) {
    Tango::DeviceData in;
    in << static_cast<Tango::DevLong>(n);
    fixture_.command_inout("PushCount", in);
  }
  // Until the queue holds n events.
  void wait_for(long n) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (fixture_.event_queue_size(id_) < n) {
      if (Clock::now() > deadline)
        throw std::runtime_error(
            "the fixture's events did not arrive: " + std::to_string(fixture_.event_queue_size(id_)) + " of " +
            std::to_string(n) + " in the queue");
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // Takes what the queue holds, each value in hand; returns how many, the last value in `last`.
  long drain(double& last) {
    Tango::EventDataList list;
    fixture_.get_events(id_, list);
    for (Tango::EventData* e : list) {
      if (e->err || e->attr_value == nullptr)
        throw std::runtime_error("an error event: " + std::string(e->errors[0].desc.in()));
      Tango::DevDouble v = 0;
      *e->attr_value >> v;
      last = v;
    }
    return static_cast<long>(list.size());
  }

 private:
  Tango::DeviceProxy& fixture_;
  std::vector<std::string> filters_;
  int id_ = 0;
};

class Client {
 public:
  Client(const std::string& device, const std::string& fixture, const std::string& scale_file)
      : device_(device), fixture_name_(fixture), scale_file_(scale_file) {}

  void op(const std::string& op, int n, int w) {
    if (op == "empty") {
      run(op, n, w, [] {});
    } else if (op == "scalar") {
      run(op, n, w, [&] {
        Tango::DeviceAttribute a = main().read_attribute("double_scalar");
        take_value(a);
      });
    } else if (op == "image" || starts(op, "image_")) {
      const char* attr = op == "image" ? "double_image_ro" : "double_image";
      run(op, n, w, [&] {
        Tango::DeviceAttribute a = main().read_attribute(attr);
        take_value(a);
      });
    } else if (op == "ten") {
      run(op, n, w, [&] {
        std::unique_ptr<std::vector<Tango::DeviceAttribute>> r(main().read_attributes(ten_));
        for (Tango::DeviceAttribute& a : *r) take_value(a);
      });
    } else if (op == "ten_single") {
      run(op, n, w, [&] {
        for (std::string& name : ten_) {
          Tango::DeviceAttribute a = main().read_attribute(name);
          take_value(a);
        }
      });
    } else if (op == "write") {
      std::string name = "double_scalar_w";
      run(op, n, w, [&] {
        Tango::DeviceAttribute a(name, 1.5);
        main().write_attribute(a);
      });
    } else if (op == "command") {
      run(op, n, w, [&] {
        Tango::DeviceData in;
        in << 1.5;
        Tango::DeviceData out = main().command_inout("DevDouble", in);
        Tango::DevDouble v = 0;
        out >> v;
        sink = v;
      });
    } else if (starts(op, "peak_")) {
      std::vector<double> x(static_cast<size_t>(number_after(op, "peak_")), 0.25);
      std::vector<double> few(10, 0.25);
      Tango::DeviceData warm;
      warm << few;
      main().command_inout("DevVarDoubleArray", warm);
      long peak = 0;
      long held = 0;
      peak_of(main(), x, peak, held);
      std::ofstream out(out_dir + "/" + prefix + "." + op + ".txt", std::ios::app);
      out << peak << ' ' << held << '\n';
      if (!out) throw std::runtime_error("cannot write samples to " + out_dir);
    } else if (starts(op, "array_")) {
      const size_t count = static_cast<size_t>(number_after(op, "array_"));
      std::vector<double> x(count, 0.25);
      run(op, n, w, [&] {
        // The argument is sent from the client's own buffer, as the gateway sends it from MATLAB's.
        Tango::DeviceData in;
        in << new Tango::DevVarDoubleArray(count, count, x.data(), false);
        Tango::DeviceData out = main().command_inout("DevVarDoubleArray", in);
        const Tango::DevVarDoubleArray* r = nullptr;
        out >> r;
        if (r == nullptr || r->length() != count) throw std::runtime_error("DevVarDoubleArray did not echo");
        sink = count != 0 ? (*r)[0] : 0;
      });
    } else if (starts(op, "strings_")) {
      const size_t count = static_cast<size_t>(number_after(op, "strings_"));
      std::vector<std::string> texts(count);
      for (size_t i = 0; i < count; ++i) texts[i] = "text " + std::to_string(i + 1);
      run(op, n, w, [&] {
        // Copied into the library's sequence on every call, as a program holding its texts must.
        Tango::DeviceData in;
        in << texts;
        Tango::DeviceData out = main().command_inout("DevVarStringArray", in);
        const Tango::DevVarStringArray* r = nullptr;
        out >> r;
        if (r == nullptr || r->length() != count) throw std::runtime_error("DevVarStringArray did not echo");
        sink = count != 0 ? (*r)[count - 1][0] : 0;
      });
    } else if (starts(op, "events_flow_")) {
      events_flow(op, number_after(op, "events_flow_"), n, w);
    } else if (starts(op, "events_drain_")) {
      events_drain(op, number_after(op, "events_drain_"), n, w);
    } else if (starts(op, "devices_seq_")) {
      std::vector<Tango::DeviceProxy*> devices = scale(static_cast<size_t>(number_after(op, "devices_seq_")));
      run(op, n, w, [&] {
        for (Tango::DeviceProxy* d : devices) {
          Tango::DeviceAttribute a = d->read_attribute("short_scalar_ro");
          take_value(a);
        }
      });
    } else if (starts(op, "devices_async_")) {
      std::vector<Tango::DeviceProxy*> devices = scale(static_cast<size_t>(number_after(op, "devices_async_")));
      std::vector<long> ids(devices.size());
      run(op, n, w, [&] {
        for (size_t i = 0; i < devices.size(); ++i) ids[i] = devices[i]->read_attribute_asynch("short_scalar_ro");
        for (size_t i = 0; i < devices.size(); ++i) {
          std::unique_ptr<Tango::DeviceAttribute> a(devices[i]->read_attribute_reply(ids[i], 0));
          take_value(*a);
        }
      });
    } else {
      throw std::runtime_error("unknown operation " + op);
    }
  }

 private:
  Tango::DeviceProxy& main() {
    if (!main_) main_ = std::make_unique<Tango::DeviceProxy>(device_);
    return *main_;
  }
  Tango::DeviceProxy& fixture() {
    if (fixture_name_ == "-") throw std::runtime_error("no fixture device given");
    if (!fixture_) fixture_ = std::make_unique<Tango::DeviceProxy>(fixture_name_);
    return *fixture_;
  }
  std::vector<Tango::DeviceProxy*> scale(size_t n) {
    if (scale_.empty()) {
      std::ifstream in(scale_file_);
      std::string name;
      while (std::getline(in, name))
        if (!name.empty()) scale_.push_back(std::make_unique<Tango::DeviceProxy>(name));
    }
    if (scale_.size() < n) throw std::runtime_error("fewer devices than asked for in " + scale_file_);
    std::vector<Tango::DeviceProxy*> first;
    for (size_t i = 0; i < n; ++i) first.push_back(scale_[i].get());
    return first;
  }

  // PushCount(count), then the queue drained as events come until the last is in hand: the time and
  // the processor time (every thread: the library's event thread does the receiving) per event.
  void events_flow(const std::string& op, long count, int n, int w) {
    Events events(fixture(), static_cast<int>(2 * count));
    std::vector<double> us;
    std::vector<double> cpu;
    std::vector<double> push;
    long faults_timed = 0;
    for (int i = 0; i < w + n; ++i) {
      const long f0 = minor_faults();
      const double c0 = cpu_us();
      const auto t0 = Clock::now();
      events.push(count);
      // The command returns once the device has pushed every event: no client gets them faster.
      const auto pushed = Clock::now();
      long got = 0;
      double last = 0;
      const auto deadline = t0 + std::chrono::seconds(10);
      while (got < count) {
        const long k = events.drain(last);
        got += k;
        if (k == 0) {
          if (Clock::now() > deadline)
            throw std::runtime_error("the fixture's events did not arrive: " + std::to_string(got) + " of " +
                                     std::to_string(count) + ", the last " + std::to_string(last));
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
      const auto t1 = Clock::now();
      const double c1 = cpu_us();
      if (got != count || last != static_cast<double>(count)) throw std::runtime_error("events lost or out of order");
      if (i >= w) {
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / count);
        cpu.push_back((c1 - c0) / count);
        push.push_back(std::chrono::duration<double, std::micro>(pushed - t0).count() / count);
        faults_timed += minor_faults() - f0;
      }
    }
    append_faults(op, faults_timed, static_cast<long>(n) * count);
    append(op, us);
    append(op + ".cpu", cpu);
    append(op + ".push", push);
  }

  // A queue holding `count` events taken at once: the time per event.
  void events_drain(const std::string& op, long count, int n, int w) {
    Events events(fixture(), static_cast<int>(count));
    std::vector<double> us;
    long faults_timed = 0;
    for (int i = 0; i < w + n; ++i) {
      events.push(count);
      events.wait_for(count);
      double last = 0;
      const long f0 = minor_faults();
      const auto t0 = Clock::now();
      const long got = events.drain(last);
      const auto t1 = Clock::now();
      if (got != count || last != static_cast<double>(count)) throw std::runtime_error("events lost or out of order");
      if (i >= w) {
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / count);
        faults_timed += minor_faults() - f0;
      }
    }
    append_faults(op, faults_timed, static_cast<long>(n) * count);
    append(op, us);
  }

  std::string device_;
  std::string fixture_name_;
  std::string scale_file_;
  std::unique_ptr<Tango::DeviceProxy> main_;
  std::unique_ptr<Tango::DeviceProxy> fixture_;
  std::vector<std::unique_ptr<Tango::DeviceProxy>> scale_;
  std::vector<std::string> ten_{"double_scalar",    "double_scalar_rww", "long_scalar",      "long_scalar_rww",
                                "short_scalar",     "short_scalar_ro",   "short_scalar_rww", "double_spectrum_ro",
                                "long_spectrum_ro", "short_spectrum_ro"};
};

std::string text_of(const Tango::DevFailed& e) {
  std::ostringstream s;
  for (CORBA::ULong i = 0; i < e.errors.length(); ++i)
    s << (i ? " / " : "") << e.errors[i].reason.in() << ": " << e.errors[i].desc.in();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s PREFIX OUT_DIR DEVICE FIXTURE SCALE_FILE\n", argv[0]);
    return 2;
  }
  prefix = argv[1];
  out_dir = argv[2];
  Client client(argv[3], argv[4], argv[5]);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string op;
    int n = 0;
    int w = 0;
    if (!(words >> op >> n >> w)) {
      std::cout << "error not an \"OP N W\" line: " << line << std::endl;
      continue;
    }
    try {
      client.op(op, n, w);
      std::cout << "ok" << std::endl;
    } catch (const Tango::DevFailed& e) {
      std::cout << "error " << text_of(e) << std::endl;
    } catch (const std::exception& e) {
      std::cout << "error " << e.what() << std::endl;
    }
  }
  return 0;
}
