// MovieClip: for a proxy of path P, the property n stands for the movie
// variable P.n while it is bound, and for another proxy while P.n is a clip
// path. Without a movie control nothing is handled.
#include "script/host/movie_clip_win.h"

#include "base/ansi_text.h"
#include "script/builtins/class_util.h"
#include "script/host/data_binding.h"
#include "script/host/host_application_win.h"
#include "script/vm/atoms.h"
#include "script/vm/collector.h"

#include <string>

namespace zelph {
namespace {

struct MovieClipData {
    std::shared_ptr<DataBindings> bindings;
};

bool HasMovieControl()
{
    HostApplication* app = CurrentHostApplication();
    return app && app->MovieControl();
}

int MovieClipMethod(Context* ctx, NativeClass*, void*, Atom name, Value* out, const Value*)
{
    if (name != kAtomToString)
        return 0;
    *out = StaticString(ctx, u"[object MovieClip]");
    return 1;
}

int MovieClipProperty(Context* ctx, NativeClass* cls, void* self, Atom name, PropertyAccess access, Value* value)
{
    if (!self || !HasMovieControl())
        return 0;
    const std::u16string full = *static_cast<const std::u16string*>(self) + u"." + AnsiToWide(AtomName(ctx, name));
    DataBindings& bindings = *ClassData<MovieClipData>(cls).bindings;
    if (Value* bound = bindings.Find(full)) {
        if (access == PropertyAccess::kGet)
            *value = *bound;
        else
            *bound = *value;
        return 1;
    }
    if (access == PropertyAccess::kGet && bindings.IsClipPath(full)) {
        *value = MakeMovieClip(ctx, cls, full);
        return 1;
    }
    return 0;
}

void MovieClipFinalize(NativeClass*, void* data)
{
    std::unique_ptr<std::u16string> owned(static_cast<std::u16string*>(data));
}

// The bound Values stay alive while any proxy does, even once FlashPlayer
// itself is gone.
void MovieClipTrace(Context* ctx, NativeClass* cls, void*)
{
    ClassData<MovieClipData>(cls).bindings->ForEachValue([ctx](const Value& v) { MarkValue(ctx, v); });
}

} // namespace

NativeClass* RegisterMovieClip(Context* ctx, std::shared_ptr<DataBindings> bindings)
{
    auto data = std::make_unique<MovieClipData>();
    data->bindings = std::move(bindings);
    NativeClass* cls = NewMethodClass(ctx, "MovieClip", MovieClipMethod);
    AttachClassData(cls, std::move(data));
    cls->property = MovieClipProperty;
    cls->finalize = MovieClipFinalize;
    cls->trace = MovieClipTrace;
    return cls;
}

Value MakeMovieClip(Context* ctx, NativeClass* movieClipClass, std::u16string_view path)
{
    return DefineOwnedValue(ctx, movieClipClass, std::make_unique<std::u16string>(path));
}

} // namespace zelph
