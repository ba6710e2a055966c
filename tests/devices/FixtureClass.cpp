#include "FixtureClass.h"
#include "FixtureDevice.h"

#include <chrono>
#include <string>
#include <thread>
#include <type_traits>

namespace velmora_fixture {

namespace {

// The read-only attributes forward to their read method on the device.
using ReadFn = void (FixtureDevice::*)(Tango::Attribute &);

class ScalarAttr : public Tango::Attr
{
public:
    ScalarAttr(const char *name, long type, ReadFn fn) : Tango::Attr(name, type, Tango::READ), fn(fn) {}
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
        : Tango::SpectrumAttr(name, type, Tango::READ, max_x), fn(fn)
    {}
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
        : Tango::ImageAttr(name, type, Tango::READ, max_x, max_y), fn(fn)
    {}
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        (static_cast<FixtureDevice *>(dev)->*fn)(att);
    }

private:
    ReadFn fn;
};

// A read-only double scalar whose every read takes 600 ms: two of them read in one call take longer
// than a client's time-out of 1 s, which each one alone does not.
class SlowAttr : public Tango::Attr
{
public:
    SlowAttr(const char *name, Tango::DevDouble value)
        : Tango::Attr(name, Tango::DEV_DOUBLE, Tango::READ), value(value)
    {}
    void read(Tango::DeviceImpl *, Tango::Attribute &att) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        att.set_value(&value);
    }

private:
    Tango::DevDouble value; // lives as long as the class: sent after read returns
};

// A writable double scalar: `refused_w` refuses every value written (the device's own error), `kept_w`
// keeps it and reads it back.
class WritableAttr : public Tango::Attr
{
public:
    WritableAttr(const char *name, bool refuse)
        : Tango::Attr(name, Tango::DEV_DOUBLE, refuse ? Tango::WRITE : Tango::READ_WRITE), refuse(refuse)
    {}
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

// A read-write scalar that keeps what is written in a member of the device: `mode` (DevEnum,
// a DevShort index on both sides), `long_scalar` (a DevDouble here, a DevLong on TangoTest) and
// `counter_rw`.
template <class T>
class KeptAttr : public Tango::Attr
{
public:
    KeptAttr(const char *name, long type, T FixtureDevice::*member)
        : Tango::Attr(name, type, Tango::READ_WRITE), member(member)
    {}
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        att.set_value(&(static_cast<FixtureDevice *>(dev)->*member));
    }
    void write(Tango::DeviceImpl *dev, Tango::WAttribute &att) override
    {
        att.get_write_value(static_cast<FixtureDevice *>(dev)->*member);
    }

private:
    T FixtureDevice::*member;
};

// A read-only DevEncoded image, encoded once by the device with the library's EncodedAttribute.
class EncodedImageAttr : public Tango::Attr
{
public:
    EncodedImageAttr(const char *name, Tango::EncodedAttribute FixtureDevice::*member)
        : Tango::Attr(name, Tango::DEV_ENCODED, Tango::READ), member(member)
    {}
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        att.set_value(&(static_cast<FixtureDevice *>(dev)->*member));
    }

private:
    Tango::EncodedAttribute FixtureDevice::*member;
};

// `encoded_rw`: keeps the format and the bytes written.
class EncodedRwAttr : public Tango::Attr
{
public:
    EncodedRwAttr() : Tango::Attr("encoded_rw", Tango::DEV_ENCODED, Tango::READ_WRITE) {}
    void read(Tango::DeviceImpl *dev, Tango::Attribute &att) override
    {
        static_cast<FixtureDevice *>(dev)->read_encoded_rw(att);
    }
    void write(Tango::DeviceImpl *dev, Tango::WAttribute &att) override
    {
        static_cast<FixtureDevice *>(dev)->write_encoded_rw(att);
    }
};

// The read-only pipes forward to their read method on the device.
using PipeReadFn = void (FixtureDevice::*)(Tango::Pipe &);

class ReadPipe : public Tango::Pipe
{
public:
    ReadPipe(const char *name, PipeReadFn fn) : Tango::Pipe(name, Tango::OPERATOR), fn(fn) {}
    void read(Tango::DeviceImpl *dev) override { (static_cast<FixtureDevice *>(dev)->*fn)(*this); }

private:
    PipeReadFn fn;
};

// `blob_rw`: gives back the last blob written.
class KeptPipe : public Tango::WPipe
{
public:
    KeptPipe() : Tango::WPipe("blob_rw", Tango::OPERATOR) {}
    void read(Tango::DeviceImpl *dev) override { static_cast<FixtureDevice *>(dev)->kept_blob.give(*this); }
    void write(Tango::DeviceImpl *dev) override
    {
        static_cast<FixtureDevice *>(dev)->kept_blob.take(get_blob());
    }
};

// StateCode: DevLong in, the DevState with that code out, unchecked, so a client sees
// what the wire does with codes the enumeration does not have.
class StateCodeCmd : public Tango::Command
{
public:
    StateCodeCmd()
        : Tango::Command("StateCode", Tango::DEV_LONG, Tango::DEV_STATE, "state code",
                         "the DevState with that code", Tango::OPERATOR)
    {}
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
                         "state code for the device and state_code", "", Tango::OPERATOR)
    {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &in_any) override
    {
        Tango::DevLong code;
        extract(in_any, code);
        static_cast<FixtureDevice *>(dev)->set_state_code(code);
        return insert();
    }
};

// RefuseConfigs: the next N configuration changes go through, every later one is refused (N < 0:
// none is, as after Init).
class RefuseConfigsCmd : public Tango::Command
{
public:
    RefuseConfigsCmd()
        : Tango::Command("RefuseConfigs", Tango::DEV_LONG, Tango::DEV_VOID,
                         "configuration changes taken before every later one is refused (< 0: none refused)",
                         "", Tango::OPERATOR)
    {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &in_any) override
    {
        Tango::DevLong n;
        extract(in_any, n);
        static_cast<FixtureDevice *>(dev)->refuse_configs(n);
        return insert();
    }
};

// Sleep: answers after the given number of milliseconds, so that a client's time-out can be seen.
class SleepCmd : public Tango::Command
{
public:
    SleepCmd()
        : Tango::Command("Sleep", Tango::DEV_LONG, Tango::DEV_VOID, "milliseconds to wait before answering",
                         "", Tango::OPERATOR)
    {}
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
        : Tango::Command("AlwaysFails", Tango::DEV_VOID, Tango::DEV_LONG, "",
                         "never returns: every run fails", Tango::OPERATOR)
    {}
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
        : Tango::Command("FailsEveryOther", Tango::DEV_VOID, Tango::DEV_LONG, "",
                         "the run's number on even runs; odd runs fail", Tango::OPERATOR)
    {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &) override
    {
        const Tango::DevLong run = ++static_cast<FixtureDevice *>(dev)->every_other_runs;
        if (run % 2 != 0)
            Tango::Except::throw_exception("VELMORA_OddRun",
                                           "run " + std::to_string(run) + " fails on purpose",
                                           "FixtureDevice::fails_every_other");
        return insert(run);
    }
};

// DevDouble: the name of a TangoTest command (DevDouble in and out there), taking and giving back
// a DevString here: the text given.
class DevDoubleTextCmd : public Tango::Command
{
public:
    DevDoubleTextCmd()
        : Tango::Command("DevDouble", Tango::DEV_STRING, Tango::DEV_STRING, "any text", "the same text",
                         Tango::OPERATOR)
    {}
    CORBA::Any *execute(Tango::DeviceImpl *, const CORBA::Any &in_any) override
    {
        Tango::ConstDevString text;
        extract(in_any, text);
        return insert(text);
    }
};

// KeepText (a DevString) and KeepTexts (a DevVarStringArray): what is given becomes kept_texts.
class KeepTextsCmd : public Tango::Command
{
public:
    KeepTextsCmd(const char *name, bool many)
        : Tango::Command(name, many ? Tango::DEVVAR_STRINGARRAY : Tango::DEV_STRING, Tango::DEV_VOID,
                         "the text(s) kept_texts holds from now on", "", Tango::OPERATOR),
          many(many)
    {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &in_any) override
    {
        std::vector<std::string> texts;
        if (many) {
            const Tango::DevVarStringArray *given = nullptr;
            extract(in_any, given);
            for (CORBA::ULong i = 0; i < given->length(); ++i)
                texts.emplace_back((*given)[i].in());
        } else {
            Tango::ConstDevString given;
            extract(in_any, given);
            texts.emplace_back(given);
        }
        static_cast<FixtureDevice *>(dev)->keep_texts(std::move(texts));
        return insert();
    }

private:
    bool many;
};

// Relabel: the labels of `relabelled` become the texts given (at least one), its value the last one's
// index.
class RelabelCmd : public Tango::Command
{
public:
    RelabelCmd()
        : Tango::Command("Relabel", Tango::DEVVAR_STRINGARRAY, Tango::DEV_VOID,
                         "relabelled's labels from now on; it reads the last one", "", Tango::OPERATOR)
    {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &in_any) override
    {
        const Tango::DevVarStringArray *given = nullptr;
        extract(in_any, given);
        std::vector<std::string> labels;
        for (CORBA::ULong i = 0; i < given->length(); ++i)
            labels.emplace_back((*given)[i].in());
        if (labels.empty())
            Tango::Except::throw_exception("VELMORA_NoLabels", "an enumeration has one label or more",
                                           "FixtureDevice::relabel");
        static_cast<FixtureDevice *>(dev)->relabel(labels);
        return insert();
    }
};

// The event commands hand their argument to the device, which pushes.
template <class Arg>
using PushFn = void (FixtureDevice::*)(Arg);

template <class Arg>
class PushCmd : public Tango::Command
{
public:
    PushCmd(const char *name, Tango::CmdArgType in_type, const char *in_desc, PushFn<Arg> fn)
        : Tango::Command(name, in_type, Tango::DEV_VOID, in_desc, "", Tango::OPERATOR), fn(fn)
    {}
    CORBA::Any *execute(Tango::DeviceImpl *dev, const CORBA::Any &in_any) override
    {
        if constexpr (std::is_same_v<Arg, Tango::DevLong>) {
            Tango::DevLong n;
            extract(in_any, n);
            (static_cast<FixtureDevice *>(dev)->*fn)(n);
        } else {
            const Tango::DevVarDoubleArray *values = nullptr;
            extract(in_any, values);
            (static_cast<FixtureDevice *>(dev)->*fn)(*values);
        }
        return insert();
    }

private:
    PushFn<Arg> fn;
};

using ValuesArg = const Tango::DevVarDoubleArray &;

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
    command_list.push_back(new RefuseConfigsCmd());
    command_list.push_back(new AlwaysFailsCmd());
    command_list.push_back(new FailsEveryOtherCmd());
    command_list.push_back(new DevDoubleTextCmd());
    command_list.push_back(new KeepTextsCmd("KeepText", false));
    command_list.push_back(new KeepTextsCmd("KeepTexts", true));
    command_list.push_back(new RelabelCmd());
    command_list.push_back(new PushCmd<ValuesArg>(
        "Push", Tango::DEVVAR_DOUBLEARRAY,
        "values: one change and one archive event on pushed each, in order", &FixtureDevice::push_values));
    command_list.push_back(new PushCmd<Tango::DevLong>(
        "PushCount", Tango::DEV_LONG, "N: change events on pushed with the values 1..N, as fast as it can",
        &FixtureDevice::push_count));
    command_list.push_back(new PushCmd<ValuesArg>("PushUser", Tango::DEVVAR_DOUBLEARRAY,
                                                  "values: one user event on pushed each, in order",
                                                  &FixtureDevice::push_user));
    command_list.push_back(new PushCmd<Tango::DevLong>("PushDataReady", Tango::DEV_LONG,
                                                       "counter: one data ready event on pushed carrying it",
                                                       &FixtureDevice::push_data_ready));
}

void FixtureClass::pipe_factory()
{
    pipe_list.push_back(new ReadPipe("blob_ro", &FixtureDevice::read_blob_ro));
    pipe_list.push_back(new ReadPipe("nested_ro", &FixtureDevice::read_nested_ro));
    pipe_list.push_back(new KeptPipe());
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
    att_list.push_back(
        new ImageAttr("big_double_image", Tango::DEV_DOUBLE, big, big, &D::read_big_double_image));
    att_list.push_back(new SpectrumAttr("long_spectrum_ro", Tango::DEV_LONG, 5, &D::read_long_spectrum_ro));
    att_list.push_back(new WritableAttr("refused_w", true));
    att_list.push_back(new WritableAttr("kept_w", false));
    att_list.push_back(new SpectrumAttr("kept_texts", Tango::DEV_STRING, 16, &D::read_kept_texts));

    // DevEnum: the labels belong to the attribute's definition, so every client sees them in its
    // configuration without a database.
    std::vector<std::string> labels{"OFF", "STANDBY", "RUN"};
    Tango::UserDefaultAttrProp enum_prop;
    enum_prop.set_enum_labels(labels);
    Tango::Attr *mode = new KeptAttr<Tango::DevShort>("mode", Tango::DEV_ENUM, &D::mode);
    mode->set_default_properties(enum_prop);
    att_list.push_back(mode);
    Tango::Attr *modes = new SpectrumAttr("modes_ro", Tango::DEV_ENUM, 4, &D::read_modes_ro);
    modes->set_default_properties(enum_prop);
    att_list.push_back(modes);
    std::vector<std::string> first_labels{"A", "B"};
    Tango::UserDefaultAttrProp relabelled_prop;
    relabelled_prop.set_enum_labels(first_labels);
    Tango::Attr *relabelled = new ScalarAttr("relabelled", Tango::DEV_ENUM, &D::read_relabelled);
    relabelled->set_default_properties(relabelled_prop);
    att_list.push_back(relabelled);

    att_list.push_back(new EncodedRwAttr());
    att_list.push_back(new EncodedImageAttr("gray8_ro", &D::gray8_image));
    att_list.push_back(new EncodedImageAttr("gray16_ro", &D::gray16_image));
    att_list.push_back(new EncodedImageAttr("rgb24_ro", &D::rgb24_image));
    att_list.push_back(new EncodedImageAttr("jpeg_ro", &D::jpeg_image));
    att_list.push_back(new EncodedImageAttr("jpeg_gray8_ro", &D::jpeg_gray8_image));

    att_list.push_back(new SlowAttr("slow_a_ro", 1));
    att_list.push_back(new SlowAttr("slow_b_ro", 2));

    // A name TangoTest has, at another type: a client that keeps types by name alone mixes them up.
    att_list.push_back(
        new KeptAttr<Tango::DevDouble>("long_scalar", Tango::DEV_DOUBLE, &D::long_scalar_double));

    // The device pushes pushed's change and archive events itself (no criteria checked), and its
    // data ready events; user events need no declaration.
    Tango::Attr *pushed = new ScalarAttr("pushed", Tango::DEV_DOUBLE, &D::read_pushed);
    pushed->set_change_event(true, false);
    pushed->set_archive_event(true, false);
    pushed->set_data_ready_event(true);
    att_list.push_back(pushed);

    // counter_rw's change criterion is part of its definition: polled, every write that changes
    // it by 1 or more is a change event.
    Tango::UserDefaultAttrProp counter_prop;
    counter_prop.set_event_abs_change("1");
    counter_prop.set_archive_event_abs_change("1");
    Tango::Attr *counter = new KeptAttr<Tango::DevLong>("counter_rw", Tango::DEV_LONG, &D::counter);
    counter->set_default_properties(counter_prop);
    att_list.push_back(counter);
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
