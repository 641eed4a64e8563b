#include "script/host/host_application_win.h"

namespace zelph {
namespace {

HostApplication* g_application = nullptr;

} // namespace

void SetHostApplication(HostApplication* application)
{
    g_application = application;
}

HostApplication* CurrentHostApplication()
{
    return g_application;
}

} // namespace zelph
