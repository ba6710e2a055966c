// VelmoraFixture device server.
//   without database: VelmoraFixture <instance> -nodb -dlist test/velmora/1,test/velmora/broken
//                     -ORBendPoint giop:tcp:127.0.0.1:<port>
//   with database:    VelmoraFixture <instance>   (devices registered under VelmoraFixture/<instance>)
#include "FixtureClass.h"

#include <tango.h>

#include <iostream>

// The library asks the server for its classes through this hook.
void Tango::DServer::class_factory()
{
    add_class(velmora_fixture::FixtureClass::init("VelmoraFixture"));
}

int main(int argc, char *argv[])
{
    Tango::Util *tg = nullptr;
    try {
        tg = Tango::Util::init(argc, argv);
        tg->server_init(false);
        // scripts/up waits for this line, as it does for TangoTest.
        std::cout << "Ready to accept request" << std::endl;
        tg->server_run();
    } catch (const std::bad_alloc &) {
        std::cerr << "Can't allocate memory to store device object" << std::endl;
        return 1;
    } catch (const CORBA::Exception &e) {
        Tango::Except::print_exception(e);
        std::cerr << "Exiting" << std::endl;
        return 1;
    }
    if (tg != nullptr)
        tg->server_cleanup();
    return 0;
}
