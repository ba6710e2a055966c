#include "FixtureDevice.h"

#include <algorithm>
#include <cctype>

namespace velmora_fixture {

namespace {
const char *const image_texts[6] = {"a", "b", "c", "d", "e", "f"};
// Images are 3 columns by 2 rows, stored row by row.
const long image_x = 3;
const long image_y = 2;
} // namespace

FixtureDevice::FixtureDevice(Tango::DeviceClass *cl, std::string &name) : Tango::Device_5Impl(cl, name)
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
    configs_before_refusal = -1;
    mode = 1;
    encoded_format = "bytes";
    encoded_bytes = {1, 2, 3};
    long_scalar_double = 0.5;
    counter = 0;
    pushed = 0;
    keep_texts({});
    kept_blob = KeptBlob::initial();
    encode_images();
    // The set value a read reports starts as the value itself, as if it had been written.
    Tango::MultiAttribute *attrs = get_device_attr();
    attrs->get_w_attr_by_name("mode").set_write_value(mode);
    attrs->get_w_attr_by_name("long_scalar").set_write_value(long_scalar_double);
    attrs->get_w_attr_by_name("counter_rw").set_write_value(counter);

    state_code = Tango::ON;
    set_state(Tango::ON);
    set_status(broken ? "Fixture device; attribute configuration queries refused" : "Fixture device");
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

void FixtureDevice::keep_texts(std::vector<std::string> texts)
{
    kept_texts = std::move(texts);
    kept_text_ptrs.clear();
    for (std::string &t : kept_texts)
        kept_text_ptrs.push_back(const_cast<Tango::DevString>(t.c_str()));
}

void FixtureDevice::read_kept_texts(Tango::Attribute &att)
{
    att.set_value(kept_text_ptrs.data(), static_cast<long>(kept_text_ptrs.size()));
}

void FixtureDevice::read_state_code(Tango::Attribute &att)
{
    att.set_value(&state_code);
}

void FixtureDevice::read_modes_ro(Tango::Attribute &att)
{
    att.set_value(modes, 4);
}

void FixtureDevice::read_pushed(Tango::Attribute &att)
{
    att.set_value(&pushed);
}

void FixtureDevice::read_relabelled(Tango::Attribute &att)
{
    att.set_value(&relabelled);
}

void FixtureDevice::relabel(const std::vector<std::string> &labels)
{
    // In place: set_properties would store them in the database, where they would outlive the
    // server, and without one it crashes the server (cppTango 9.3.4 updates a database it has not).
    get_device_attr()->get_attr_by_name("relabelled").get_enum_labels() = labels;
    relabelled = static_cast<Tango::DevShort>(labels.size()) - 1;
}

void FixtureDevice::set_state_code(Tango::DevLong code)
{
    // No range check on purpose: codes above Tango::UNKNOWN (13) are what this is for.
    state_code = static_cast<Tango::DevState>(code);
    set_state(state_code);
}

void FixtureDevice::encode_images()
{
    // pixel (row r, column c): GRAY8 r*16+c, GRAY16 r*1000+c, RGB24 (r*16+c, 100+r, 200+c)
    std::vector<unsigned char> gray8(image_rows * image_columns);
    std::vector<unsigned short> gray16(image_rows * image_columns);
    std::vector<unsigned char> rgb24(3 * image_rows * image_columns);
    for (int r = 0; r < image_rows; ++r)
        for (int c = 0; c < image_columns; ++c) {
            const int k = r * image_columns + c;
            gray8[k] = static_cast<unsigned char>(r * 16 + c);
            gray16[k] = static_cast<unsigned short>(r * 1000 + c);
            rgb24[3 * k] = static_cast<unsigned char>(r * 16 + c);
            rgb24[3 * k + 1] = static_cast<unsigned char>(100 + r);
            rgb24[3 * k + 2] = static_cast<unsigned char>(200 + c);
        }
    gray8_image.encode_gray8(gray8.data(), image_columns, image_rows);
    gray16_image.encode_gray16(gray16.data(), image_columns, image_rows);
    rgb24_image.encode_rgb24(rgb24.data(), image_columns, image_rows);

    // JPEG is lossy: two flat halves (columns 0..7 and 8..15, each a whole 8x8 block) decode to
    // the colours encoded with a sound decoder. The library's own decoder is not one (README).
    std::vector<unsigned char> jpeg_rgb(3 * jpeg_rows * jpeg_columns);
    std::vector<unsigned char> jpeg_gray(jpeg_rows * jpeg_columns);
    for (int r = 0; r < jpeg_rows; ++r)
        for (int c = 0; c < jpeg_columns; ++c) {
            const int k = r * jpeg_columns + c;
            const bool left = c < jpeg_columns / 2;
            jpeg_rgb[3 * k] = left ? 200 : 0;
            jpeg_rgb[3 * k + 1] = left ? 0 : 128;
            jpeg_rgb[3 * k + 2] = left ? 0 : 255;
            jpeg_gray[k] = left ? 64 : 192;
        }
    jpeg_image.encode_jpeg_rgb24(jpeg_rgb.data(), jpeg_columns, jpeg_rows, jpeg_quality);
    jpeg_gray8_image.encode_jpeg_gray8(jpeg_gray.data(), jpeg_columns, jpeg_rows, jpeg_quality);
}

void FixtureDevice::read_encoded_rw(Tango::Attribute &att)
{
    encoded_format_ptr = const_cast<Tango::DevString>(encoded_format.c_str());
    att.set_value(&encoded_format_ptr, encoded_bytes.data(), static_cast<long>(encoded_bytes.size()));
}

void FixtureDevice::write_encoded_rw(Tango::WAttribute &att)
{
    const Tango::DevEncoded *written = nullptr;
    att.get_write_value(written);
    if (written == nullptr)
        return;
    const char *format = written->encoded_format.in();
    encoded_format = format != nullptr ? format : "";
    const Tango::DevVarCharArray &data = written->encoded_data;
    encoded_bytes.assign(data.get_buffer(), data.get_buffer() + data.length());
}

void FixtureDevice::read_blob_ro(Tango::Pipe &pipe)
{
    pipe.set_root_blob_name("fixture_blob");
    std::vector<std::string> names{"long", "doubles", "text", "flag", "names"};
    pipe.set_data_elt_names(names);
    pipe << blob_long << blob_doubles << blob_text << blob_flag << blob_names;
}

void FixtureDevice::read_nested_ro(Tango::Pipe &pipe)
{
    pipe.set_root_blob_name("outer");
    std::vector<std::string> names{"level", "inner"};
    pipe.set_data_elt_names(names);
    Tango::DevicePipeBlob inner("inner_blob");
    std::vector<std::string> inner_names{"value", "shorts"};
    inner.set_data_elt_names(inner_names);
    inner << nested_value << nested_shorts;
    pipe << nested_level << inner;
}

void FixtureDevice::push_values(const Tango::DevVarDoubleArray &values)
{
    for (CORBA::ULong k = 0; k < values.length(); ++k) {
        pushed = values[k];
        push_change_event("pushed", &pushed);
        push_archive_event("pushed", &pushed);
    }
}

void FixtureDevice::push_count(Tango::DevLong n)
{
    for (Tango::DevLong k = 1; k <= n; ++k) {
        pushed = k;
        push_change_event("pushed", &pushed);
    }
}

void FixtureDevice::push_user(const Tango::DevVarDoubleArray &values)
{
    std::vector<std::string> filter_names;
    std::vector<double> filter_values;
    for (CORBA::ULong k = 0; k < values.length(); ++k) {
        pushed = values[k];
        push_event("pushed", filter_names, filter_values, &pushed);
    }
}

void FixtureDevice::push_data_ready(Tango::DevLong ctr)
{
    push_data_ready_event("pushed", ctr);
}

void FixtureDevice::refuse_if_broken() const
{
    if (broken)
        Tango::Except::throw_exception("VELMORA_Broken", "attribute configuration refused on purpose",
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

void FixtureDevice::set_attribute_config_5(const Tango::AttributeConfigList_5 &new_conf,
                                           const Tango::ClntIdent &cl_ident)
{
    Tango::DevLong left = configs_before_refusal.load();
    while (left > 0 && !configs_before_refusal.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0)
        Tango::Except::throw_exception("VELMORA_ConfigRefused", "configuration changes refused on purpose",
                                       "FixtureDevice::set_attribute_config_5");
    Tango::Device_5Impl::set_attribute_config_5(new_conf, cl_ident);
}

} // namespace velmora_fixture
