// DiskInfo objects stand for a drive index; their properties read that
// drive's entry of the class's table and ignore assignments. The table is
// gathered again whenever an index without data is asked for; an index is
// served when its entry was filled before or when that gathering found any
// drive at all (an entry still empty then reads as blanks and zeros).
#include "script/host/disk_info.h"

#include "script/builtins/class_util.h"
#include "script/host/drive_identity.h"

#include <memory>
#include <optional>

namespace zelph {
namespace {

enum class Prop { kModelNumber, kSerialNumber, kRevisionNumber, kDriveType, kBufferSize, kCylinders, kHeads, kSectors };

struct PropertyEntry {
    const char* name;
    Prop prop;
};

const PropertyEntry kProperties[] = {
    {"modelNumber", Prop::kModelNumber}, {"serialNumber", Prop::kSerialNumber},
    {"revisionNumber", Prop::kRevisionNumber}, {"driveType", Prop::kDriveType},
    {"bufferSize", Prop::kBufferSize},   {"cylinders", Prop::kCylinders},
    {"heads", Prop::kHeads},             {"sectors", Prop::kSectors},
};

const char* const kMethodNames[] = {"toString"};

struct DriveEntry {
    DriveIdentity identity;
    bool filled = false;
};

struct DiskInfoClassData {
    DiskInfoClassData(Context* ctx, DriveGatherer g) : properties(ctx, kProperties), methods(ctx, kMethodNames), gather(g) {}
    MemberTable properties;
    MemberTable methods;
    DriveGatherer gather;
    DriveEntry drives[kDiskInfoDrives];
};

// A DiskInfo object's instance data.
struct DriveIndex {
    int index;
};

// Fills the entries of the drives that answered; true when any did.
bool Gather(DiskInfoClassData& data)
{
    const IdentifyAnswers answers = data.gather();
    bool any = false;
    for (int n = 0; n < kDiskInfoDrives; ++n) {
        if (answers[n].empty())
            continue;
        data.drives[n].identity = DecodeIdentify(answers[n]);
        data.drives[n].filled = true;
        any = true;
    }
    return any;
}

// The object for the first argument (an integer 0 to 3; 0 without
// arguments), or null.
Value MakeDiskInfo(Context* ctx, NativeClass* cls, const Value* args)
{
    std::int64_t index = 0;
    if (ArgCount(args) > 0) {
        const Value& first = Arg(args, 0);
        if (first.tag != kInteger)
            return Value::Null();
        index = first.i;
    }
    if (index < 0 || index >= kDiskInfoDrives)
        return Value::Null();
    DiskInfoClassData& data = ClassData<DiskInfoClassData>(cls);
    if (!data.drives[index].filled && !Gather(data))
        return Value::Null();
    return DefineOwnedValue(ctx, cls, std::make_unique<DriveIndex>(DriveIndex{static_cast<int>(index)}));
}

void DiskInfoCall(Context* ctx, NativeClass* cls, void*, Value* out, const Value* args)
{
    *out = MakeDiskInfo(ctx, cls, args);
}

void DiskInfoConstruct(Context* ctx, NativeClass* cls, const Value* args, Value* out)
{
    *out = MakeDiskInfo(ctx, cls, args);
}

int DiskInfoMethod(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value*)
{
    if (ClassData<DiskInfoClassData>(cls).methods.Find(name) == MemberTable::kNoMember)
        return 0;
    *out = StaticString(ctx, u"[object DiskInfo]");
    return 1;
}

Value Read(Context* ctx, const DriveIdentity& id, Prop prop)
{
    switch (prop) {
    case Prop::kModelNumber: return StringFromAnsi(ctx, id.modelNumber);
    case Prop::kSerialNumber: return StringFromAnsi(ctx, id.serialNumber);
    case Prop::kRevisionNumber: return StringFromAnsi(ctx, id.revisionNumber);
    case Prop::kDriveType: return StringFromAnsi(ctx, id.driveType);
    case Prop::kBufferSize: return Value::Integer(id.bufferSize);
    case Prop::kCylinders: return Value::Integer(id.cylinders);
    case Prop::kHeads: return Value::Integer(id.heads);
    case Prop::kSectors: return Value::Integer(id.sectors);
    }
    return Value::Undefined();
}

// The drive's properties on its objects; other names (and every name on the
// class value) are left to the virtual machine.
int DiskInfoProperty(Context* ctx, NativeClass* cls, void* self, Atom name, PropertyAccess access, Value* value)
{
    if (!self)
        return 0;
    DiskInfoClassData& data = ClassData<DiskInfoClassData>(cls);
    const int i = data.properties.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    if (access == PropertyAccess::kGet) {
        const DriveEntry& drive = data.drives[static_cast<DriveIndex*>(self)->index];
        *value = Read(ctx, drive.filled ? drive.identity : DriveIdentity{}, kProperties[i].prop);
    }
    return 1;
}

void DiskInfoFinalize(NativeClass*, void* data)
{
    std::unique_ptr<DriveIndex> owned(static_cast<DriveIndex*>(data));
}

} // namespace

void RegisterDiskInfoClass(Context* ctx, DriveGatherer gather)
{
    auto data = std::make_unique<DiskInfoClassData>(ctx, gather);
    NativeClass* cls = NewMethodClass(ctx, "DiskInfo", DiskInfoMethod);
    AttachClassData(cls, std::move(data));
    cls->property = DiskInfoProperty;
    cls->call = DiskInfoCall;
    cls->construct = DiskInfoConstruct;
    cls->finalize = DiskInfoFinalize;
}

} // namespace zelph
