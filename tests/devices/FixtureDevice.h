// The fixture device. One class, two behaviours chosen by the device name:
//   test/velmora/1       the fixture: fixed qualities, fixed images, state codes on demand
//   test/velmora/broken  the same, except that every attribute configuration query fails,
//                        so a client's attribute_list_query raises DevFailed while
//                        command_list_query and the proxy constructor still work.
#ifndef VELMORA_FIXTURE_DEVICE_H
#define VELMORA_FIXTURE_DEVICE_H

#include "KeptBlob.h"

#include <tango.h>

#include <atomic>
#include <string>
#include <vector>

namespace velmora_fixture {

class FixtureDevice : public Tango::Device_5Impl
{
public:
    FixtureDevice(Tango::DeviceClass *cl, std::string &name);

    void init_device() override;

    // State stays what init_device or SetStateCode set: the library's own dev_state() turns ON into ALARM
    // once an attribute has been read with ALARM quality, which would make tests depend
    // on the order they read in.
    Tango::DevState dev_state() override { return get_state(); }

    // Attribute reads, called by the Attr objects of FixtureClass.
    void read_alarm_scalar(Tango::Attribute &att);
    void read_invalid_scalar(Tango::Attribute &att);
    void read_valid_scalar(Tango::Attribute &att);
    void read_changing_scalar(Tango::Attribute &att);
    void read_warning_scalar(Tango::Attribute &att);
    void read_short_image_ro(Tango::Attribute &att);
    void read_long_image_ro(Tango::Attribute &att);
    void read_double_image_ro(Tango::Attribute &att);
    void read_string_image_ro(Tango::Attribute &att);
    void read_big_double_image(Tango::Attribute &att);
    void read_long_spectrum_ro(Tango::Attribute &att);
    void read_state_code(Tango::Attribute &att);
    void read_modes_ro(Tango::Attribute &att);
    void read_pushed(Tango::Attribute &att);
    void read_kept_texts(Tango::Attribute &att);
    void read_relabelled(Tango::Attribute &att);

    void set_state_code(Tango::DevLong code);

    // Relabel: relabelled's labels become those given, changed from the device's side, which may
    // change their count (a client may not), and its value the index of the last one; so a client
    // that opened the device before holds fewer labels than the index it reads.
    void relabel(const std::vector<std::string> &labels);

    // KeepText and KeepTexts: the texts given become kept_texts' value, the bytes as they came, so
    // that one client reads what another sent.
    void keep_texts(std::vector<std::string> texts);

    void read_encoded_rw(Tango::Attribute &att);
    void write_encoded_rw(Tango::WAttribute &att);
    void read_blob_ro(Tango::Pipe &pipe);
    void read_nested_ro(Tango::Pipe &pipe);

    // Events on `pushed`, which only the device pushes (nothing polls it): each value given
    // becomes the attribute's value and goes out as one change event (and one archive event),
    // in order; a user event; a data ready event.
    void push_values(const Tango::DevVarDoubleArray &values);
    void push_count(Tango::DevLong n);
    void push_user(const Tango::DevVarDoubleArray &values);
    void push_data_ready(Tango::DevLong counter);

    // Encoded images, made once at Init by the library's own encoder.
    static const int image_rows = 5;
    static const int image_columns = 4;
    static const int jpeg_rows = 8;
    static const int jpeg_columns = 16;
    Tango::EncodedAttribute gray8_image;
    Tango::EncodedAttribute gray16_image;
    Tango::EncodedAttribute rgb24_image;
    static constexpr double jpeg_quality = 90.0;
    Tango::EncodedAttribute jpeg_image;
    Tango::EncodedAttribute jpeg_gray8_image;

    // The CORBA entry points behind DeviceProxy::attribute_list_query / get_attribute_config,
    // one per IDL version a client may speak. The broken device refuses them all.
    Tango::AttributeConfigList_5 *get_attribute_config_5(const Tango::DevVarStringArray &names) override;
    Tango::AttributeConfigList_3 *get_attribute_config_3(const Tango::DevVarStringArray &names) override;
    Tango::AttributeConfigList_2 *get_attribute_config_2(const Tango::DevVarStringArray &names) override;
    Tango::AttributeConfigList *get_attribute_config(const Tango::DevVarStringArray &names) override;

    // RefuseConfigs(n): the next n configuration changes (set_attribute_config through the IDL 5
    // operation, which every client of this library version speaks to the device) reach the
    // library, which applies or refuses them as always; every later one is refused,
    // VELMORA_ConfigRefused, until RefuseConfigs with n < 0 or Init. So a client's putting back
    // of what the library applied of a list it refused can be seen failing.
    void refuse_configs(Tango::DevLong n) { configs_before_refusal = n; }
    void set_attribute_config_5(const Tango::AttributeConfigList_5 &new_conf,
                                const Tango::ClntIdent &cl_ident) override;

    static const int big_side = 251;

    // What kept_w was last written (the write method of its Attr stores it).
    Tango::DevDouble kept_value = 0;

    // Runs of FailsEveryOther since Init (its command object counts them here).
    Tango::DevLong every_other_runs = 0;

    // What the writable attributes of the newer types hold (their Attr objects read and write
    // these; init_device sets the values documented in the README).
    Tango::DevShort mode = 1;
    Tango::DevShort modes[4] = {2, 0, 1, 1};
    std::string encoded_format;
    std::vector<Tango::DevUChar> encoded_bytes;
    Tango::DevString encoded_format_ptr = nullptr; // points into encoded_format while it is read
    Tango::DevDouble long_scalar_double = 0.5;     // `long_scalar`, a DevDouble here
    Tango::DevLong counter = 0;                    // `counter_rw`
    Tango::DevDouble pushed = 0;                   // `pushed`: the last value pushed
    Tango::DevShort relabelled = 0;                // `relabelled`: the index it reads

    // kept_texts: the texts kept, and the pointers the read hands the library (into them).
    std::vector<std::string> kept_texts;
    std::vector<Tango::DevString> kept_text_ptrs;

    // The pipes: blob_rw keeps the last blob written.
    KeptBlob kept_blob;

private:
    void refuse_if_broken() const;
    void encode_images();

    bool broken = false;
    // Taken by the CORBA thread of each call, outside the device's monitor.
    std::atomic<Tango::DevLong> configs_before_refusal{-1};

    // What blob_ro and nested_ro give. The library's pipe insertion of a vector points at the
    // caller's data, which is sent after read returns: everything inserted lives in the device.
    Tango::DevLong blob_long = 42;
    std::vector<Tango::DevDouble> blob_doubles{1.5, -2.25, 1e10};
    std::string blob_text = "hello pipe";
    Tango::DevBoolean blob_flag = true;
    std::vector<std::string> blob_names{"alpha", "beta", "gamma"};
    Tango::DevLong nested_level = 1;
    Tango::DevDouble nested_value = 2.5;
    std::vector<short> nested_shorts{-1, 0, 1};

    // Read buffers must outlive read(): Tango marshals them after the call returns.
    Tango::DevDouble alarm_value = 1.5;
    Tango::DevDouble invalid_value = 2.5;
    Tango::DevDouble valid_value = 3.5;
    Tango::DevShort short_image[6] = {1, 2, 3, 4, 5, 6};
    Tango::DevLong long_image[6] = {1, 2, 3, 4, 5, 6};
    Tango::DevDouble double_image[6] = {1, 2, 3, 4, 5, 6};
    Tango::DevString string_image[6];
    std::vector<Tango::DevDouble> big_image;
    Tango::DevLong long_spectrum[5] = {1, 2, 3, 4, 5};
    Tango::DevState state_code = Tango::ON;
};

} // namespace velmora_fixture

#endif
