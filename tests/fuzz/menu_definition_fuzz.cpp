// The menu definition reader takes any bytes without reading outside them;
// what it reads writes back into bytes that read the same.
#include "script/host/menu_definition.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = zelph::ReadMenuDefinition(ByteView(data, size));
    if (!read)
        return 0;
    const auto again = zelph::ReadMenuDefinition(zelph::WriteMenuDefinition(*read));
    if (!again || !(*again == *read))
        std::abort();
    return 0;
}
