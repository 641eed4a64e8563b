// Regular expressions over any bytes: a flag byte, then the pattern, the subject
// and the replacement separated by byte 0 (each byte one code unit). A pattern
// that compiles is run through String's match, search, replace and split; the
// results must agree with each other and stay inside the subject.
#include "script/builtins/registry.h"
#include "script/builtins/string_internal.h"
#include "script/vm/array.h"
#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/string_record.h"

#include <cstdlib>
#include <string>

namespace {

using namespace zelph;

constexpr std::size_t kMaxSubject = 64;
constexpr std::size_t kMaxReplacement = 32;

// The next field: the units up to byte 0 or the end.
std::u16string Field(const std::uint8_t*& p, const std::uint8_t* end, std::size_t max)
{
    std::u16string text;
    while (p < end && *p != 0) {
        if (text.size() < max)
            text += static_cast<char16_t>(*p);
        ++p;
    }
    if (p < end)
        ++p;
    return text;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void Run(Context* ctx, const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    const std::uint8_t* p = data + 1;
    const std::uint8_t* end = data + size;
    std::uint8_t flags = data[0] & 7;
    std::int64_t limit = static_cast<std::int8_t>(data[0]) >> 3;  // -16 .. 15
    std::u16string pattern = Field(p, end, 1000);
    std::u16string subject = Field(p, end, kMaxSubject);
    std::u16string replacement = Field(p, end, kMaxReplacement);

    ValueRoot re(ctx, ctx->makeRegExp(ctx, pattern, flags));
    if (re.value.tag == kNull)
        return;
    const StringRegExpForms& forms = StringRegExp(ctx);
    Check(re.value.tag == kNative && forms.isRegExp(ctx, re.value));
    ValueRoot s(ctx, NewString(ctx, subject));
    ValueRoot with(ctx, NewString(ctx, replacement));
    auto length = static_cast<std::int64_t>(subject.size());

    // A global match leaves lastIndex at 0, so every search below starts at 0.
    ValueRoot match(ctx, forms.match(ctx, s.value, re.value));
    bool global = flags & 1;
    if (global) {
        Check(match.value.tag == kArray);
        for (std::int64_t i = 0; i < match.value.a->length; ++i) {
            Value* e = ArrayGet(match.value.a, i);
            Check(e && e->tag == kString && e->s->length <= subject.size());
        }
    } else {
        Check(match.value.tag == kArray || match.value.tag == kNull);
    }
    Value found = forms.search(ctx, s.value, re.value);
    Check(found.tag == kInteger && found.i >= -1 && found.i <= length);
    if (!global)
        Check((found.i < 0) == (match.value.tag == kNull));
    else if (found.i < 0)
        Check(match.value.a->length == 0);
    // Global searches move on; a global replace starts at 0 again.
    forms.search(ctx, s.value, re.value);

    ValueRoot replaced(ctx, forms.replace(ctx, s.value, re.value, with.value));
    Check(replaced.value.tag == kString);
    if (found.i < 0)
        Check(replaced.value.s->View() == subject);

    ValueRoot pieces(ctx, forms.split(ctx, s.value, re.value, limit));
    Check(pieces.value.tag == kArray);
    Check(pieces.value.a->length <= (limit > 0 ? limit : 0));
    std::int64_t total = 0;
    for (std::int64_t i = 0; i < pieces.value.a->length; ++i) {
        Value* e = ArrayGet(pieces.value.a, i);
        Check(e && e->tag == kString);
        total += e->s->length;
    }
    Check(total <= length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ContextPtr ctx(CreateContext(kDefaultStackSize, 0, false, StandardRegistrations()));
    Check(ctx != nullptr && ctx->makeRegExp != nullptr);
    Check(Protected(ctx.get(), [&] { Run(ctx.get(), data, size); }));
    return 0;
}
