// The device class of the fixture server: its attributes, its commands, and the
// factory that makes one FixtureDevice per name the server is started with.
#ifndef VELMORA_FIXTURE_CLASS_H
#define VELMORA_FIXTURE_CLASS_H

#include <tango.h>

#include <string>
#include <vector>

namespace velmora_fixture {

class FixtureClass : public Tango::DeviceClass
{
public:
    static FixtureClass *init(const char *name);
    static FixtureClass *instance();

protected:
    explicit FixtureClass(std::string &name);

    void command_factory() override;
    void attribute_factory(std::vector<Tango::Attr *> &att_list) override;
    void pipe_factory() override;
    void device_factory(const Tango::DevVarStringArray *devlist_ptr) override;

private:
    static FixtureClass *_instance;
};

} // namespace velmora_fixture

#endif
