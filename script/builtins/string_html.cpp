// String's HTML methods: the receiver wrapped in a tag, some with an attribute
// taken from the first argument. Results are cut at 1023 code units.
#include "script/builtins/string_internal.h"
#include "script/vm/conversions.h"
#include "script/vm/string_record.h"

#include <string>

namespace zelph {
namespace {

// Each public String method below passes one constant HtmlForm to Html. Html builds the result in
// a single buffer through AppendCut, so the 1023-unit cap applies to the running total: once it is
// reached, every later piece is dropped, the closing tag included.
constexpr std::size_t kMaxHtmlLength = 1023;

// open, then (with an attribute) the argument's text and middle, then the
// receiver and close.
struct HtmlForm {
    std::u16string_view open;
    bool attribute;
    // Empty for the forms without an attribute; Html never reads it for them.
    std::u16string_view middle;
    std::u16string_view close;
};

void AppendCut(std::u16string& out, std::u16string_view text)
{
    // Only this function appends to out, so out never grows past kMaxHtmlLength and the
    // subtraction cannot wrap; substr takes all of text when it fits. Example: with 1020 units
    // already written, appending "</A>" adds only "</A".
    out.append(text.substr(0, kMaxHtmlLength - out.size()));
}

Value Html(Context* ctx, const Value* self, const Value* args, const HtmlForm& form)
{
    std::u16string out;
    out.reserve(kMaxHtmlLength);
    AppendCut(out, form.open);
    if (form.attribute) {
        // Without an argument the attribute stays empty but middle is still written, so anchor()
        // on "x" gives <A NAME="">x</A>.
        if (ArgCount(args) > 0)
            AppendCut(out, ToString(ctx, Arg(args, 0)).s->View());
        AppendCut(out, form.middle);
    }
    // self is not null here: these members are not marked onClass, so StringMethod calls them only
    // with a string receiver.
    AppendCut(out, self->s->View());
    AppendCut(out, form.close);
    return NewString(ctx, out);
}

constexpr HtmlForm kAnchor{u"<A NAME=\"", true, u"\">", u"</A>"};
constexpr HtmlForm kBig{u"<BIG>", false, u"", u"</BIG>"};
constexpr HtmlForm kBlink{u"<BLINK>", false, u"", u"</BLINK>"};
constexpr HtmlForm kBold{u"<B>", false, u"", u"</B>"};
constexpr HtmlForm kFixed{u"<TT>", false, u"", u"</TT>"};
constexpr HtmlForm kFontColor{u"<FONT COLOR=\"", true, u"\">", u"</FONT>"};
constexpr HtmlForm kFontSize{u"<FONT SIZE=\"", true, u"\">", u"</FONT>"};
constexpr HtmlForm kItalics{u"<I>", false, u"", u"</I>"};
constexpr HtmlForm kLink{u"<A HREF=\"", true, u"\">", u"</A>"};
constexpr HtmlForm kSmall{u"<SMALL>", false, u"", u"</SMALL>"};
constexpr HtmlForm kStrike{u"<STRIKE>", false, u"", u"</STRIKE>"};
constexpr HtmlForm kSub{u"<SUB>", false, u"", u"</SUB>"};
constexpr HtmlForm kSup{u"<SUP>", false, u"", u"</SUP>"};

} // namespace

// Each wrapper only selects its form; any argument conversion happens inside Html, before the
// receiver's text is appended.
Value StringAnchor(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kAnchor); }
Value StringBig(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kBig); }
Value StringBlink(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kBlink); }
Value StringBold(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kBold); }
Value StringFixed(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kFixed); }
Value StringFontColor(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kFontColor); }
Value StringFontSize(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kFontSize); }
Value StringItalics(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kItalics); }
Value StringLink(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kLink); }
Value StringSmall(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kSmall); }
Value StringStrike(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kStrike); }
Value StringSub(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kSub); }
Value StringSup(Context* ctx, const Value* self, const Value* args) { return Html(ctx, self, args, kSup); }

} // namespace zelph
