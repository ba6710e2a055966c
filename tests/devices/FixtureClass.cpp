#include "FixtureClass.h"
#include "FixtureDevice.h"

#include <chrono>
#include <string>
#include <thread>

namespace velmora_fixture {

namespace {

// The read-only attributes forward to their read method on the device.
using ReadFn = void (FixtureDevice::*)(Tango::Attribute &);

class ScalarAttr : public Tango::Attr
{
public:
    ScalarAttr(const char *name, long type, ReadFn fn)
        : Tango::Attr(name, type, Tango::READ), fn(fn) {}
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        (static_cast<FixtureDevice *>(dev)->*fn)(att);
    }

private:
    ReadFn fn;
};

class SpectrumAttr : public Tango::SpectrumAttr
{
public:
    SpectrumAttr(const char *name, long type, long max_x, ReadFn fn)
        : Tango::SpectrumAttr(name, type, Tango::READ, max_x), fn(fn) {}
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        (static_cast<FixtureDevice *>(dev)->*fn)(att);
    }

private:
    ReadFn fn;
};

class ImageAttr : public Tango::ImageAttr
{
public:
    ImageAttr(const char *name, long type, long max_x, long max_y, ReadFn fn)
        : Tango::ImageAttr(name, type, Tango::READ, max_x, max_y), fn(fn) {}
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        (static_cast<FixtureDevice *>(dev)->*fn)(att);
    }

private:
    ReadFn fn;
};

// A writable double scalar: `refused_w` refuses every value written (the device's own error), `kept_w`
// keeps it and reads it back.
class WritableAttr : public Tango::Attr
{
public:
    WritableAttr(const char *name, bool refuse)
        : Tango::Attr(name, Tango::DEV_DOUBLE, refuse ? Tango::WRITE : Tango::READ_WRITE), refuse(refuse) {}
    void write(Tango::DeviceImpl *dev, Tango::WAttribute &att) override
    {
        if (refuse)
            Tango::Except::throw_exception("VELMORA_Refused", "writes refused on purpose",
                                           "FixtureDevice::write_refused_w");
        att.get_write_value(static_cast<FixtureDevice *>(dev)->kept_value);
    }
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        att.set_value(&static_cast<FixtureDevice *>(dev)->kept_value);
    }

private:
    bool refuse;
};

// StateCode: DevLong in, the DevState with that code out, unchecked, so a client sees
// what the wire does with codes the enumeration does not have.
class StateCodeCmd : public Tango::Command
{
public:
    StateCodeCmd()
        : Tango::Command("StateCode", Tango::DEV_LONG, Tango::DEV_STATE,
                         "state code", "the DevState with that code", Tango::OPERATOR) {}
    CORBA::Any *execute(Tango::DeviceImpl *, const CORBA::Any &in_any) override
    {
        Tango::DevLong code;
        extract(in_any, code);
        return insert(static_cast<Tango::DevState>(code));
    }
};

// SetStateCode: sets the device's state, and the value that the state_code attribute reads, to the
// code given, unchecked (SetStateCode(0) puts the device back ON).
class SetStateCodeCmd : public Tango::Command
{
public:
    SetStateCodeCmd()
        : Tango::Command("SetStateCode", Tango::DEV_LONG, Tango::DEV_VOID,
                         "state code for the device and state_code", "", Tango::OPERATOR) {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &in_any) override
    {
        Tango::DevLong code;
        extract(in_any, code);
        static_cast<FixtureDevice *>(dev)->set_state_code(code);
        return insert();
    }
};

// Sleep: answers after the given number of milliseconds, so that a client's time-out can be seen.
class SleepCmd : public Tango::Command
{
public:
    SleepCmd()
        : Tango::Command("Sleep", Tango::DEV_LONG, Tango::DEV_VOID,
                         "milliseconds to wait before answering", "", Tango::OPERATOR) {}
    CORBA::Any *execute(Tango::DeviceImpl *, const CORBA::Any &in_any) override
    {
        Tango::DevLong millis;
        extract(in_any, millis);
        if (millis > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(millis));
        return insert();
    }
};

// AlwaysFails: every run fails with the device's own error, so the polling buffer of a polled
// AlwaysFails holds failed runs only.
class AlwaysFailsCmd : public Tango::Command
{
public:
    AlwaysFailsCmd()
        : Tango::Command("AlwaysFails", Tango::DEV_VOID, Tango::DEV_LONG,
                         "", "never returns: every run fails", Tango::OPERATOR) {}
    CORBA::Any *execute(Tango::DeviceImpl *, const CORBA::Any &) override
    {
        Tango::Except::throw_exception("VELMORA_AlwaysFails", "this command fails on purpose",
                                       "FixtureDevice::always_fails");
        return nullptr; // not reached
    }
};

// FailsEveryOther: runs are counted on the device from 1 (Init starts again); an odd run fails with
// the device's own error naming the run, an even one returns its number. A polled FailsEveryOther
// keeps failed runs and runs with a value in turn.
class FailsEveryOtherCmd : public Tango::Command
{
public:
    FailsEveryOtherCmd()
        : Tango::Command("FailsEveryOther", Tango::DEV_VOID, Tango::DEV_LONG,
                         "", "the run's number on even runs; odd runs fail", Tango::OPERATOR) {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &) override
    {
        const Tango::DevLong run = ++static_cast<FixtureDevice *>(dev)->every_other_runs;
        if (run % 2 != 0)
            Tango::Except::throw_exception("VELMORA_OddRun", "run " + std::to_string(run) + " fails on purpose",
                                           "FixtureDevice::fails_every_other");
        return insert(run);
    }
};

} // namespace

FixtureClass *FixtureClass::_instance = nullptr;

FixtureClass::FixtureClass(std::string &name) : Tango::DeviceClass(name) {}

FixtureClass *FixtureClass::init(const char *name)
{
    if (_instance == nullptr) {
        std::string s(name);
        _instance = new FixtureClass(s);
    }
    return _instance;
}

FixtureClass *FixtureClass::instance()
{
    if (_instance == nullptr) {
        std::cerr << "FixtureClass is not initialised" << std::endl;
        exit(-1);
    }
    return _instance;
}

void FixtureClass::command_factory()
{
    command_list.push_back(new StateCodeCmd());
    command_list.push_back(new SetStateCodeCmd());
    command_list.push_back(new SleepCmd());
    command_list.push_back(new AlwaysFailsCmd());
    command_list.push_back(new FailsEveryOtherCmd());
}

void FixtureClass::attribute_factory(std::vector<Tango::Attr *> &att_list)
{
    using D = FixtureDevice;
    const int big = FixtureDevice::big_side;
    att_list.push_back(new ScalarAttr("alarm_scalar", Tango::DEV_DOUBLE, &D::read_alarm_scalar));
    att_list.push_back(new ScalarAttr("invalid_scalar", Tango::DEV_DOUBLE, &D::read_invalid_scalar));
    att_list.push_back(new ScalarAttr("valid_scalar", Tango::DEV_DOUBLE, &D::read_valid_scalar));
    att_list.push_back(new ScalarAttr("changing_scalar", Tango::DEV_DOUBLE, &D::read_changing_scalar));
    att_list.push_back(new ScalarAttr("warning_scalar", Tango::DEV_DOUBLE, &D::read_warning_scalar));
    att_list.push_back(new ScalarAttr("state_code", Tango::DEV_STATE, &D::read_state_code));
    att_list.push_back(new ImageAttr("short_image_ro", Tango::DEV_SHORT, 3, 2, &D::read_short_image_ro));
    att_list.push_back(new ImageAttr("long_image_ro", Tango::DEV_LONG, 3, 2, &D::read_long_image_ro));
    att_list.push_back(new ImageAttr("double_image_ro", Tango::DEV_DOUBLE, 3, 2, &D::read_double_image_ro));
    att_list.push_back(new ImageAttr("string_image_ro", Tango::DEV_STRING, 3, 2, &D::read_string_image_ro));
    att_list.push_back(new ImageAttr("big_double_image", Tango::DEV_DOUBLE, big, big, &D::read_big_double_image));
    att_list.push_back(new SpectrumAttr("long_spectrum_ro", Tango::DEV_LONG, 5, &D::read_long_spectrum_ro));
    att_list.push_back(new WritableAttr("refused_w", true));
    att_list.push_back(new WritableAttr("kept_w", false));
}

void FixtureClass::device_factory(const Tango::DevVarStringArray *devlist_ptr)
{
    for (CORBA::ULong i = 0; i < devlist_ptr->length(); ++i) {
        std::string name((*devlist_ptr)[i].in());
        FixtureDevice *dev = new FixtureDevice(this, name);
        device_list.push_back(dev);
        // Without a database the CORBA object key must be the device name itself.
        if (Tango::Util::_UseDb && !Tango::Util::_FileDb)
            export_device(dev);
        else
            export_device(dev, dev->get_name().c_str());
    }
}

} // namespace velmora_fixture
