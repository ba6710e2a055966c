#include "FixtureDevice.h"

#include <algorithm>
#include <cctype>

namespace velmora_fixture {

namespace {
const char *const image_texts[6] = {"a", "b", "c", "d", "e", "f"};
// Images are 3 columns by 2 rows, stored row by row.
const long image_x = 3;
const long image_y = 2;
}

FixtureDevice::FixtureDevice(Tango::DeviceClass *cl, std::string &name)
    : Tango::Device_5Impl(cl, name)
{
    init_device();
}

void FixtureDevice::init_device()
{
    std::string lower = get_name();
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    broken = lower.size() >= 7 && lower.compare(lower.size() - 7, 7, "/broken") == 0;

    for (int k = 0; k < 6; ++k)
        string_image[k] = const_cast<Tango::DevString>(image_texts[k]);

    big_image.resize(big_side * big_side);
    for (int k = 0; k < big_side * big_side; ++k)
        big_image[k] = k; // pixel (row i, column j) = i*251 + j

    every_other_runs = 0;
    state_code = Tango::ON;
    set_state(Tango::ON);
    set_status(broken ? "Fixture device; attribute configuration queries refused"
                      : "Fixture device");
}

void FixtureDevice::read_alarm_scalar(Tango::Attribute &att)
{
    att.set_value(&alarm_value);
    att.set_quality(Tango::ATTR_ALARM);
}

void FixtureDevice::read_invalid_scalar(Tango::Attribute &att)
{
    // The library sends no value with INVALID quality; the value is set anyway so that
    // a client seeing one would show the library changed, not the fixture.
    att.set_value(&invalid_value);
    att.set_quality(Tango::ATTR_INVALID);
}

void FixtureDevice::read_valid_scalar(Tango::Attribute &att)
{
    att.set_value(&valid_value);
}

void FixtureDevice::read_changing_scalar(Tango::Attribute &att)
{
    att.set_value(&valid_value);
    att.set_quality(Tango::ATTR_CHANGING);
}

void FixtureDevice::read_warning_scalar(Tango::Attribute &att)
{
    att.set_value(&valid_value);
    att.set_quality(Tango::ATTR_WARNING);
}

void FixtureDevice::read_short_image_ro(Tango::Attribute &att)
{
    att.set_value(short_image, image_x, image_y);
}

void FixtureDevice::read_long_image_ro(Tango::Attribute &att)
{
    att.set_value(long_image, image_x, image_y);
}

void FixtureDevice::read_double_image_ro(Tango::Attribute &att)
{
    att.set_value(double_image, image_x, image_y);
}

void FixtureDevice::read_string_image_ro(Tango::Attribute &att)
{
    att.set_value(string_image, image_x, image_y);
}

void FixtureDevice::read_big_double_image(Tango::Attribute &att)
{
    att.set_value(big_image.data(), big_side, big_side);
}

void FixtureDevice::read_long_spectrum_ro(Tango::Attribute &att)
{
    att.set_value(long_spectrum, 5);
}

void FixtureDevice::read_state_code(Tango::Attribute &att)
{
    att.set_value(&state_code);
}

void FixtureDevice::set_state_code(Tango::DevLong code)
{
    // No range check on purpose: codes above Tango::UNKNOWN (13) are what this is for.
    state_code = static_cast<Tango::DevState>(code);
    set_state(state_code);
}

void FixtureDevice::refuse_if_broken() const
{
    if (broken)
        Tango::Except::throw_exception("VELMORA_Broken",
                                       "attribute configuration refused on purpose",
                                       "FixtureDevice::get_attribute_config");
}

Tango::AttributeConfigList_5 *FixtureDevice::get_attribute_config_5(const Tango::DevVarStringArray &names)
{
    refuse_if_broken();
    return Tango::Device_5Impl::get_attribute_config_5(names);
}

Tango::AttributeConfigList_3 *FixtureDevice::get_attribute_config_3(const Tango::DevVarStringArray &names)
{
    refuse_if_broken();
    return Tango::Device_5Impl::get_attribute_config_3(names);
}

Tango::AttributeConfigList_2 *FixtureDevice::get_attribute_config_2(const Tango::DevVarStringArray &names)
{
    refuse_if_broken();
    return Tango::Device_5Impl::get_attribute_config_2(names);
}

Tango::AttributeConfigList *FixtureDevice::get_attribute_config(const Tango::DevVarStringArray &names)
{
    refuse_if_broken();
    return Tango::Device_5Impl::get_attribute_config(names);
}

} // namespace velmora_fixture
