// The host's floor: a MEX file of the gateway's name that makes only the Tango call of each benchmarked
// operation and returns the same MATLAB result, with nothing else — no argument checks, no error
// stack, no registry beyond one cached proxy. Its arrays are made as the gateway's are (src/platform:
// Octave's own values for large ones, structs and cells), images transposed the same blocked way and a command's array
// read from the reply straight into its array, so that what is left between the two in the benchmark
// is the gateway's own cost.
//
//   velmora(int16(5), dev, attr)             the reading struct (name quality quality_str m n time value)
//   velmora(int16(6), dev, {attrs})          1-by-n of the same
//   velmora(int16(4), dev, 'DevVarDoubleArray', x)   the echoed row
//   velmora(int16(4), dev, 'DevVarStringArray', c)   the echoed 1-by-n cell of char rows
//   velmora(int16(4), dev, 'DevDouble', x)           the echoed double
//   velmora(int16(7), dev, attr, x)          writes a double scalar
// Short, long and double attributes only (what the benchmark reads).
#include <omniORB4/anyStream.h>
#include <tango.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Arrays.h"
#include "platform/StructBuilder.h"
#include "platform/mex_api.h"
#include "platform/mex_owner.h"

namespace {

// The benchmark names one device: the proxy of the last name asked for.
std::string device;
std::unique_ptr<Tango::DeviceProxy> last;

void drop_proxy() { last.reset(); }

Tango::DeviceProxy& proxy(const mxArray* name) {
  char* text = mxArrayToString(name);
  if (!last || device != text) {
    device = text;
    last.reset(new Tango::DeviceProxy(device));
    mexAtExit(drop_proxy);
  }
  mxFree(text);
  return *last;
}

std::string text_of(const mxArray* a) {
  char* text = mxArrayToString(a);
  std::string s(text);
  mxFree(text);
  return s;
}

const char* const kFields[] = {"name", "quality", "quality_str", "m", "n", "time", "value"};

// The value of a short, long or double attribute: a row for scalars (read and set values) and
// spectra, dim_y rows of dim_x for images.
template <class Sequence, class T>
mxArray* values_of(Tango::DeviceAttribute& a, mxClassID cls) {
  Sequence* raw = nullptr;
  a >> raw;
  std::unique_ptr<Sequence> seq(raw);
  const size_t rows = a.dim_y > 1 ? a.dim_y : 1;
  const size_t cols = a.dim_y > 1 ? a.dim_x : seq->length();
  mxArray* v = Arrays::unfilled(rows, cols, cls);
  T* out = static_cast<T*>(mxGetData(v));
  const T* in = seq->get_buffer();
  if (rows == 1) {
    std::memcpy(out, in, cols * sizeof(T));
    return v;
  }
  constexpr size_t kBlock = 32;
  for (size_t r0 = 0; r0 < rows; r0 += kBlock)
    for (size_t c0 = 0; c0 < cols; c0 += kBlock)
      for (size_t c = c0; c < std::min(cols, c0 + kBlock); ++c)
        for (size_t r = r0; r < std::min(rows, r0 + kBlock); ++r) out[c * rows + r] = in[r * cols + c];
  return v;
}

mxArray* value_of(Tango::DeviceAttribute& a) {
  switch (a.get_type()) {
    case Tango::DEV_SHORT: return values_of<Tango::DevVarShortArray, Tango::DevShort>(a, mxINT16_CLASS);
    case Tango::DEV_LONG: return values_of<Tango::DevVarLongArray, Tango::DevLong>(a, mxINT32_CLASS);
    default: return values_of<Tango::DevVarDoubleArray, Tango::DevDouble>(a, mxDOUBLE_CLASS);
  }
}

void fill(StructBuilder& s, size_t i, Tango::DeviceAttribute& a) {
  const double quality = a.quality == Tango::ATTR_VALID ? 0 : a.quality == Tango::ATTR_INVALID ? -1 : -2;
  const char* quality_str = a.quality == Tango::ATTR_VALID     ? "VALID"
                            : a.quality == Tango::ATTR_INVALID ? "INVALID"
                                                               : "ALARM";
  const Tango::TimeVal& t = a.time;
  s.set_text(i, 0, a.name);
  s.set_real(i, 1, quality);
  s.set_text(i, 2, quality_str);
  s.set_real(i, 3, a.dim_y);
  s.set_real(i, 4, a.dim_x);
  s.set_real(i, 5, ((t.tv_sec + t.tv_usec * 0.000001) + t.tv_nsec * 0.000000001) * 1.157407407407407e-05 + 719529);
  s.set(i, 6, value_of(a), "mxCreateNumericArray");
}

// `made` as output 0.
void give(mxArray** plhs, ArrayPtr made) {
  platform::before_output(made.get());
  plhs[0] = made.release();
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  platform::begin_call(nrhs, prhs);
  try {
    const int tag = *static_cast<const int16_t*>(mxGetData(prhs[0]));
    Tango::DeviceProxy& p = proxy(prhs[1]);
    switch (tag) {
      case 5: {
        std::string name = text_of(prhs[2]);
        Tango::DeviceAttribute a = p.read_attribute(name);
        StructBuilder s(1, kFields);
        fill(s, 0, a);
        give(plhs, s.release());
        return;
      }
      case 6: {
        std::vector<std::string> names(mxGetN(prhs[2]));
        Arrays::each_cell(prhs[2], names.size(), Arrays::Coding::kUtf8, [&](size_t i, const Arrays::Cell& cell) {
          names[i] = cell.text;
          return true;
        });
        std::unique_ptr<std::vector<Tango::DeviceAttribute>> readings(p.read_attributes(names));
        StructBuilder s(names.size(), kFields);
        for (size_t i = 0; i < names.size(); ++i) fill(s, i, (*readings)[i]);
        give(plhs, s.release());
        return;
      }
      case 4: {
        std::string command = text_of(prhs[2]);
        if (command == "DevDouble") {
          Tango::DeviceData in;
          in << *mxGetPr(prhs[3]);
          Tango::DeviceData out = p.command_inout(command, in);
          Tango::DevDouble v = 0;
          out >> v;
          plhs[0] = mxCreateDoubleScalar(v);
          return;
        }
        if (command == "DevVarStringArray") {
          // Each text read from its cell into the library's sequence, each one given back as a char row.
          const size_t n = mxGetN(prhs[3]);
          Tango::DevVarStringArray* seq = new Tango::DevVarStringArray(n);
          seq->length(n);
          Arrays::each_cell(prhs[3], n, Arrays::kValueText, [&](size_t i, const Arrays::Cell& cell) {
            (*seq)[static_cast<CORBA::ULong>(i)] = cell.text.c_str();  // a copy the sequence owns
            return true;
          });
          Tango::DeviceData in;
          in << seq;
          Tango::DeviceData out = p.command_inout(command, in);
          const Tango::DevVarStringArray* r = nullptr;
          out >> r;
          CellBuilder cells(1, r->length());
          for (CORBA::ULong i = 0; i < r->length(); ++i) cells.set_text(i, (*r)[i].in());
          give(plhs, cells.release());
          return;
        }
        const size_t n = mxGetN(prhs[3]);
        Tango::DevVarDoubleArray* seq = new Tango::DevVarDoubleArray(n, n, mxGetPr(prhs[3]), false);
        Tango::DeviceData in;
        in << seq;
        Tango::DeviceData out = p.command_inout(command, in);
        // The reply's marshalled form unmarshalled into the row, then dropped (as the gateway does).
        cdrAnyMemoryStream& stored = out.any.in().PR_streamToRead();
        cdrAnyMemoryStream peek(stored, true);
        CORBA::ULong length = 0;
        length <<= peek;
        mxArray* row = Arrays::unfilled(1, length, mxDOUBLE_CLASS);
        {
          Tango::DevVarDoubleArray into(length, length, mxGetPr(row), false);
          cdrAnyMemoryStream reply(stored, true);
          into <<= reply;
        }
        out.any = new CORBA::Any;
        give(plhs, ArrayPtr(row));
        return;
      }
      case 7: {
        std::string name = text_of(prhs[2]);
        Tango::DeviceAttribute a(name, *mxGetPr(prhs[3]));
        p.write_attribute(a);
        return;
      }
      default: break;
    }
  } catch (const Tango::DevFailed& e) {
    mexErrMsgTxt(e.errors[0].desc.in());
  }
  mexErrMsgTxt("the floor knows tags 4 to 7 only");
}
