#include "conversion/DataAdapter.h"

#include "call/MexUtils.h"
#include "conversion/Decode.h"
#include "conversion/Encode.h"
#include "conversion/Rules.h"
#include "conversion/TangoTraits.h"

DataAdapter* DataAdapter::instance_ = nullptr;

int DataAdapter::init() {
  if (instance_ == nullptr) instance_ = new (std::nothrow) DataAdapter;
  return instance_ != nullptr ? kNoError : kError;
}

void DataAdapter::cleanup() {
  delete instance_;
  instance_ = nullptr;
}

// The four conversions by descriptor: the type codes cached at opening pick the conversion, which
// records what it refuses as the new error stack.
namespace {

int recorded(const Refusal& why) {
  MexUtils::instance()->set_error(why);
  return kError;
}

int no_device(const char* origin) { return recorded(Refusal("internal error", "unexpected NULL argument", origin)); }

AttrLayout layout_of(const DeviceDesc::MinAttrInfo& info) {
  return AttrLayout::declared(info.data_type, info.data_format, info.writable);
}

int handed_over(Converted c, mxArray*& value) {
  if (c.failed()) return recorded(c.refusal);
  value = c.value.release();
  return kNoError;
}

}  // namespace

int DataAdapter::encode_argin(DeviceDesc* device, int cmd_index, const mxArray* value, Tango::DeviceData& argin) {
  if (device == nullptr) return no_device("DataAdapter::encode_argin");
  Refusal why;
  return Encode::argin(device->cmd(cmd_index).in_type, value, argin, why) ? kNoError : recorded(why);
}

int DataAdapter::decode_argout(DeviceDesc* device, int cmd_index, Tango::DeviceData& argout, mxArray*& value) {
  value = nullptr;
  if (device == nullptr) return no_device("DataAdapter::decode_argout");
  return handed_over(Decode::result(argout, device->cmd(cmd_index).out_type), value);
}

int DataAdapter::encode_attr(DeviceDesc* device, int attr_index, const mxArray* value, Tango::DeviceAttribute& attr) {
  if (device == nullptr) return no_device("DataAdapter::encode_attr");
  const DeviceDesc::MinAttrInfo& info = device->attr(attr_index);
  Refusal why;
  return Encode::attribute(layout_of(info), info.name, value, attr, why) ? kNoError : recorded(why);
}

int DataAdapter::decode_attr(DeviceDesc* device, int attr_index, Tango::DeviceAttribute& attr, mxArray*& value) {
  value = nullptr;
  if (device == nullptr) return no_device("DataAdapter::decode_attr");
  return handed_over(Decode::attribute(attr, layout_of(device->attr(attr_index))), value);
}

using traits::AttrKind;

// Seconds since 1970 as a MATLAB date number, in this order of operations, with no time zone.
const double lk_time_factor = 1.157407407407407e-05;
const double lk_time_reference = 719529.0;

double DataAdapter::time(const Tango::TimeVal& t, Times times) {
  if (times == Times::kPosix)
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6 +
           static_cast<double>(t.tv_nsec) * 1e-9;
  return ((t.tv_sec + t.tv_usec * 0.000001) + t.tv_nsec * 0.000000001) * lk_time_factor + lk_time_reference;
}

DataAdapter::Quality DataAdapter::quality(Tango::AttrQuality q) {
  // Tango numbers them 0 to 4; negated, as the first three always were.
  const char* const names[] = {"VALID", "INVALID", "ALARM", "CHANGING", "WARNING"};
  const int n = static_cast<int>(q);
  if (n < 0 || n > 4) return Quality{};
  return Quality{static_cast<double>(-n), names[n], true};  // VALID is 0, not -0
}

const char* DataAdapter::argin_shape(long type) {
  return conversion::Rules::apply([&](auto rules) {
    return traits::visit<decltype(rules)>(type, [](auto trait) -> const char* { return decltype(trait)::kArginShape; });
  });
}

const char* DataAdapter::result_shape(long type) {
  return conversion::Rules::apply([&](auto rules) {
    return traits::visit<decltype(rules)>(type,
                                          [](auto trait) -> const char* { return decltype(trait)::kResultShape; });
  });
}

const char* DataAdapter::attribute_shape(int format, long type) {
  if (format < Tango::SCALAR || format > Tango::IMAGE) return "not supported";
  return conversion::Rules::apply([&](auto rules) {
    return traits::visit_attribute<decltype(rules)>(type, [format](auto trait) -> const char* {
      using A = decltype(trait);
      if constexpr (A::kKind == AttrKind::kNone)
        return "not supported";
      else
        return A::kShapes[format];
    });
  });
}
