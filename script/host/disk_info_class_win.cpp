// DiskInfo's drive table on Windows: the drives' IDENTIFY answers through the
// documented device requests, first the SMART interface of the physical
// drives, then the SCSI miniports. Where the system refuses (no rights, no
// such device, a driver without these requests) a drive gives nothing; no
// port-access driver is ever installed or loaded.
#include "script/host/disk_info_win.h"

#include "framework/handle_win.h"
#include "script/host/disk_info.h"
#include "script/host/drive_identity.h"

#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace zelph {
namespace {

constexpr BYTE kIdentifyDevice = 0xEC;        // ID_CMD
constexpr BYTE kIdentifyPacketDevice = 0xA1;  // ATAPI_ID_CMD
constexpr ULONG kMiniportIdentify = 0x001B0501;  // IOCTL_SCSI_MINIPORT_IDENTIFY
constexpr ULONG kMiniportTimeout = 10000;  // the request's time-out field
constexpr int kScsiPorts = 2;
constexpr int kDrivesPerPort = 2;

// SENDCMDOUTPARAMS up to its data: the buffer size and the driver status.
constexpr std::size_t kSendCmdOutHeader = sizeof(DWORD) + sizeof(DRIVERSTATUS);
constexpr std::size_t kSendCmdInSize = sizeof(SENDCMDINPARAMS) - 1;

FileHandle OpenDevice(const std::wstring& name)
{
    return FileHandle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
}

// The IDENTIFY data of a SENDCMDOUTPARAMS answer at `offset` in the buffer,
// when the answer holds all of it.
std::vector<std::uint8_t> IdentifyData(const std::vector<std::uint8_t>& buffer, std::size_t offset, DWORD returned)
{
    const std::size_t data = offset + kSendCmdOutHeader;
    if (returned < data + kIdentifyBytes || buffer.size() < data + kIdentifyBytes)
        return {};
    return std::vector<std::uint8_t>(buffer.begin() + data, buffer.begin() + data + kIdentifyBytes);
}

// \\.\PhysicalDriveN through SMART: IDENTIFY (or IDENTIFY PACKET for a drive
// the device map marks as a packet device).
std::vector<std::uint8_t> PhysicalDriveIdentify(int n)
{
    FileHandle drive = OpenDevice(L"\\\\.\\PhysicalDrive" + std::to_wstring(n));
    if (!drive)
        return {};
    GETVERSIONINPARAMS version{};
    DWORD returned = 0;
    if (!DeviceIoControl(drive.Get(), SMART_GET_VERSION, nullptr, 0, &version, sizeof version, &returned, nullptr) ||
        returned < sizeof version || version.bIDEDeviceMap == 0)
        return {};
    SENDCMDINPARAMS in{};
    in.cBufferSize = kIdentifyBytes;
    in.irDriveRegs.bSectorCountReg = 1;
    in.irDriveRegs.bSectorNumberReg = 1;
    in.irDriveRegs.bDriveHeadReg = (n & 1) ? 0xB0 : 0xA0;
    in.irDriveRegs.bCommandReg = ((version.bIDEDeviceMap >> n) & 0x10) ? kIdentifyPacketDevice : kIdentifyDevice;
    in.bDriveNumber = static_cast<BYTE>(n);
    std::vector<std::uint8_t> out(kSendCmdOutHeader + kIdentifyBytes);
    if (!DeviceIoControl(drive.Get(), SMART_RCV_DRIVE_DATA, &in, kSendCmdInSize, out.data(),
                         static_cast<DWORD>(out.size()), &returned, nullptr))
        return {};
    return IdentifyData(out, 0, returned);
}

bool HasModelNumber(const std::vector<std::uint8_t>& answer)
{
    for (std::size_t i = 2 * 27; i < 2 * 47 && i < answer.size(); ++i)
        if (answer[i])
            return true;
    return false;
}

// \\.\ScsiP: drive d through the miniport's IDENTIFY request.
std::vector<std::uint8_t> MiniportIdentify(HANDLE port, int d)
{
    std::vector<std::uint8_t> buffer(sizeof(SRB_IO_CONTROL) + kSendCmdOutHeader + kIdentifyBytes);
    SRB_IO_CONTROL control{};
    control.HeaderLength = sizeof control;
    std::memcpy(control.Signature, "SCSIDISK", sizeof control.Signature);
    control.Timeout = kMiniportTimeout;
    control.ControlCode = kMiniportIdentify;
    control.Length = static_cast<ULONG>(kSendCmdOutHeader + kIdentifyBytes);
    SENDCMDINPARAMS in{};
    in.irDriveRegs.bCommandReg = kIdentifyDevice;
    in.bDriveNumber = static_cast<BYTE>(d);
    std::memcpy(buffer.data(), &control, sizeof control);
    std::memcpy(buffer.data() + sizeof control, &in, kSendCmdInSize);
    DWORD returned = 0;
    if (!DeviceIoControl(port, IOCTL_SCSI_MINIPORT, buffer.data(), static_cast<DWORD>(sizeof control + kSendCmdInSize),
                         buffer.data(), static_cast<DWORD>(buffer.size()), &returned, nullptr))
        return {};
    std::vector<std::uint8_t> answer = IdentifyData(buffer, sizeof control, returned);
    return HasModelNumber(answer) ? answer : std::vector<std::uint8_t>();
}

bool AnyAnswer(const IdentifyAnswers& answers)
{
    for (const auto& a : answers)
        if (!a.empty())
            return true;
    return false;
}

IdentifyAnswers GatherFromSystem()
{
    IdentifyAnswers answers;
    for (int n = 0; n < kDiskInfoDrives; ++n)
        answers[n] = PhysicalDriveIdentify(n);
    if (AnyAnswer(answers))
        return answers;
    for (int p = 0; p < kScsiPorts; ++p) {
        FileHandle port = OpenDevice(L"\\\\.\\Scsi" + std::to_wstring(p) + L":");
        if (!port)
            continue;
        for (int d = 0; d < kDrivesPerPort; ++d)
            answers[kDrivesPerPort * p + d] = MiniportIdentify(port.Get(), d);
    }
    return answers;
}

} // namespace

void RegisterDiskInfo(Context* ctx)
{
    RegisterDiskInfoClass(ctx, GatherFromSystem);
}

} // namespace zelph
