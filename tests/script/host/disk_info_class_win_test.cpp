// DiskInfo on the real system: what the disks' device requests give, or null
// where the system refuses them, with every kind of argument, and no device
// handle left open by the gathering.
#include "tests/support/host_engine_win.h"

#include "script/vm/collector.h"

#include <windows.h>
#include <winioctl.h>

#include <string>

namespace zelph::test {
namespace {

// Whether the system answers the SMART version request of any physical drive
// 0 to 3 with a drive in its map: the first way DiskInfo gathers.
bool AnyDriveAnswersSmart()
{
    for (int n = 0; n < 4; ++n) {
        const std::wstring name = L"\\\\.\\PhysicalDrive" + std::to_wstring(n);
        // Each drive is opened for reading and writing with both shares allowed; a drive that
        // fails to open, whatever the reason, is skipped and the search goes on.
        HANDLE drive = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        if (drive == INVALID_HANDLE_VALUE)
            continue;
        GETVERSIONINPARAMS version{};
        DWORD returned = 0;
        const BOOL ok =
            DeviceIoControl(drive, SMART_GET_VERSION, nullptr, 0, &version, sizeof version, &returned, nullptr);
        // The handle is closed before the result is looked at, so neither outcome leaves it open.
        CloseHandle(drive);
        // A request that succeeds but reports an empty device map does not count.
        if (ok && version.bIDEDeviceMap)
            return true;
    }
    return false;
}

// Whether \\.\Scsi0: or \\.\Scsi1: opens for reading and writing, the other way of asking that the
// first test checks; only the opening matters, so the port is closed at once.
bool AnyScsiPortOpens()
{
    for (int p = 0; p < 2; ++p) {
        const std::wstring name = L"\\\\.\\Scsi" + std::to_wstring(p) + L":";
        HANDLE port = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (port != INVALID_HANDLE_VALUE) {
            CloseHandle(port);
            return true;
        }
    }
    return false;
}

using DiskInfoSystem = HostEngineTest;

TEST_F(DiskInfoSystem, AnswersWhatTheDisksGiveOrNull)
{
    const std::string first = Run("d = DiskInfo(); d == null ? null : 'object';");
    // Null is demanded only when both probes fail; when either succeeds the gathering may still
    // find nothing, so either outcome passes.
    if (!AnyDriveAnswersSmart() && !AnyScsiPortOpens())
        EXPECT_EQ(first, "null") << "the system refuses both ways of asking";
    // Results come back in script form, so a string is compared with its quotes.
    if (first == "\"object\"") {
        EXPECT_EQ(Run("d.toString();"), "\"[object DiskInfo]\"");
        EXPECT_EQ(Run("t = d.driveType; t == 'Fixed' || t == 'Removable' || t == 'Unknown';"), "true");
        EXPECT_EQ(Run("typeof d.modelNumber + typeof d.heads;"), "\"stringnumber\"");
    }
    EXPECT_EQ(Run("new DiskInfo(7);"), "null");
    EXPECT_EQ(Run("DiskInfo('1');"), "null");
    EXPECT_EQ(Run("DiskInfo.toString();"), "\"[object DiskInfo]\"");
}

TEST_F(DiskInfoSystem, EveryMemberTakesAnyArguments)
{
    ctx->gcStress = true;
    const char* const arguments[] = {"", "'x', {}", "9223372036854775807", "-2147483648", "4294967296", "1e308",
                                     "NaN", "null", "undefined", "[1]", "fn", "0", "3"};
    const char* const properties[] = {"modelNumber", "serialNumber", "revisionNumber", "driveType",
                                      "bufferSize",  "cylinders",    "heads",          "sectors"};
    for (const char* args : arguments) {
        // d is the object when one came back and the class value otherwise, so the property lines
        // run on a real object only where the system gave one.
        std::string script = std::string("function fn() { } t = DiskInfo(") + args + "); u = new DiskInfo(" + args +
                             "); DiskInfo.toString(" + args + "); d = t != null ? t : DiskInfo;";
        for (const char* p : properties)
            script += std::string("v = d.") + p + "; d." + p + " = " + (*args ? args : "0") + "; DiskInfo." + p +
                      ";";
        SCOPED_TRACE(script);
        // The trailing 0 makes the expected result the same for every argument, so only a failing
        // run can change it.
        EXPECT_EQ(Run(script + " 0;"), "0");
    }
    // Searching for "rror" catches both "Error" and "error" in the trace.
    EXPECT_EQ(TakeTrace().find("rror"), std::string::npos);
}

TEST_F(DiskInfoSystem, GatheringLeavesNoHandleOpen)
{
    ASSERT_EQ(Run("DiskInfo(0); 0;"), "0");  // what the system loads on first use
    // The counts are taken after that first run, so one-time loads are not mistaken for leaks.
    DWORD handles = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles));
    const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    ASSERT_EQ(Run("for (i = 0; i < 1000; i++) { d = new DiskInfo(i % 4); if (d != null) d.modelNumber; } "
                  "d = null; 0;"),
              "0");
    // Collecting first frees the dropped objects, so anything they hold is released before the
    // second count.
    Collect(ctx);
    DWORD handlesAfter = 0;
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handlesAfter));
    // Exact equality: one extra handle or USER object left behind by the 1000 gatherings fails the
    // test.
    EXPECT_EQ(handlesAfter, handles);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userObjects);
}

} // namespace
} // namespace zelph::test
