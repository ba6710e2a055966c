// Client settings of an opened device: the time-out of its calls (tags 20, 21) and the source its
// reads are served from (tags 22, 23). Both live in the device's proxy, so they last until the device
// is closed; the library answers them without contacting the device.
#include <cctype>
#include <string>

#include "conversion/InputShape.h"
#include "operations/HandlerFrame.h"
#include "operations/Velmora.h"

namespace {

// The source words in any letter case, by source number.
const char* const lk_source_words[] = {"device", "cache", "cache-device"};

// The source that `text` names, or -1.
int source_of(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int s = 0; s < 3; ++s)
    if (text == lk_source_words[s]) return s;
  return -1;
}

// The source number of what is at position 2: a number in (-1, 3) truncated (whole in the named
// functions' calls), or a source word.
bool read_source(HandlerFrame& frame, int& source) {
  const mxArray* given = frame.read_array(2, -1, -1, -1);
  if (given == nullptr) return false;
  if (InputShape::is_scalar(given, mxDOUBLE_CLASS)) {
    // Truncated toward zero, so -0.5 is 0 and 2.9 is 2; the comparison also refuses NaN and
    // infinities, whose conversion to int would be undefined.
    const double v = *mxGetPr(given);
    if (!(v > -1.0 && v < 3.0)) return frame.refuse("invalid argin specified", "invalid source specified");
    if (!frame.whole(given)) return false;
    source = static_cast<int>(v);
    return true;
  }
  if (!mxIsChar(given) || mxGetM(given) != 1)
    return frame.refuse("invalid argin specified", "1-by-1 double or 1-by-n char array expected");
  std::string text;
  if (!frame.read_text(given, "char array", text)) return false;
  source = source_of(text);
  if (source >= 0) return true;
  return frame.refuse("invalid argin specified",
                      "invalid source specified ('Device', 'Cache' or 'Cache-Device' allowed)");
}

}  // namespace

int Velmora::set_timeout() {
  HandlerFrame frame("set_timeout");
  int millis = 0;
  // 0 and negative values go to the library unchanged: it stores them as they are.
  DeviceDesc* desc = frame.open_after([&] { return frame.read_int(2, millis); });
  if (desc == nullptr) return kError;
  return frame.call([&] { desc->proxy()->set_timeout_millis(millis); }) ? kNoError : kError;
}

int Velmora::get_timeout() {
  return HandlerFrame("get_timeout").ask([](Tango::DeviceProxy& d) { return d.get_timeout_millis(); });
}

int Velmora::set_source() {
  HandlerFrame frame("set_source");
  int source = -1;
  // The source is checked whole before the device is looked up.
  DeviceDesc* desc = frame.open_after([&] { return read_source(frame, source); });
  if (desc == nullptr) return kError;
  return frame.call([&] { desc->proxy()->set_source(static_cast<Tango::DevSource>(source)); }) ? kNoError : kError;
}

int Velmora::get_source() {
  return HandlerFrame("get_source").ask([](Tango::DeviceProxy& d) { return d.get_source(); });
}
