// The fixture device. One class, two behaviours chosen by the device name:
//   test/velmora/1       the fixture: fixed qualities, fixed images, state codes on demand
//   test/velmora/broken  the same, except that every attribute configuration query fails,
//                        so a client's attribute_list_query raises DevFailed while
//                        command_list_query and the proxy constructor still work.
#ifndef VELMORA_FIXTURE_DEVICE_H
#define VELMORA_FIXTURE_DEVICE_H

#include <tango.h>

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

    void set_state_code(Tango::DevLong code);

    // The CORBA entry points behind DeviceProxy::attribute_list_query / get_attribute_config,
    // one per IDL version a client may speak. The broken device refuses them all.
    Tango::AttributeConfigList_5 *get_attribute_config_5(const Tango::DevVarStringArray &names) override;
    Tango::AttributeConfigList_3 *get_attribute_config_3(const Tango::DevVarStringArray &names) override;
    Tango::AttributeConfigList_2 *get_attribute_config_2(const Tango::DevVarStringArray &names) override;
    Tango::AttributeConfigList *get_attribute_config(const Tango::DevVarStringArray &names) override;

    static const int big_side = 251;

    // What kept_w was last written (the write method of its Attr stores it).
    Tango::DevDouble kept_value = 0;

    // Runs of FailsEveryOther since Init (its command object counts them here).
    Tango::DevLong every_other_runs = 0;

private:
    void refuse_if_broken() const;

    bool broken = false;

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
