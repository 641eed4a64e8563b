#include "script/host/portable_hosts.h"

#include "script/host/encryption.h"

namespace zelph {

// Returns a static table of portable host registrations, which holds only RegisterEncryption.
std::span<const Registration> PortableHostRegistrations()
{
    static const Registration table[] = {RegisterEncryption};
    return table;
}

} // namespace zelph
