/*
 * Reads and writes the settings stream. WriteSettingsStream emits the fields of Settings in one
 * fixed order, and SettingsParser reads them back in the same order, so a field added on one side
 * must be added at the same place on the other. Parsing starts from a base record and leaves texts
 * the stream omits as they were. It collects embedded files as member, name and bytes without
 * writing them. ReadSettingsStream then checks every target path, writes the files, and only then
 * replaces the caller's record.
 */
#include "shell/settings_stream.h"

#include "base/ansi_text.h"
#include "base/file_system.h"
#include "shell/file_name_rules.h"
#include "shell/mav_exception.h"
#include "shell/stored_reader.h"

#include <limits>

namespace fs = std::filesystem;

namespace {

// ---- reading ----

class SettingsParser {
public:
    SettingsParser(ByteView stream, ParsedSettings& out) : in_(stream, "settings data"), out_(out) {}

    void Parse()
    {
        Settings& r = out_.record;
        for (SettingsText* text : {&r.productName, &r.extraText1, &r.companyName, &r.legalNotice,
                                   &r.extraText2, &r.extraText3, &r.version})
            Text(*text);

        r.wakeUpMethod = in_.U32();
        r.optionFlags = in_.U32();
        r.hotKeyKey = in_.U16();
        r.hotKeyModifiers = in_.U16();
        r.backgroundColour = in_.U32();

        r.previewKind = in_.U32();
        File(&Settings::previewFile);
        r.helpPresent = in_.U32();
        File(&Settings::helpFile);

        for (SettingsText* text : {&r.siteCaption, &r.siteAddress, &r.mailCaption, &r.mailAddress})
            Text(*text);
        r.siteLinkColour = in_.U32();
        r.mailLinkColour = in_.U32();
        Font(r.siteLinkFont);
        Font(r.mailLinkFont);
        r.aboutFlags = in_.U32();
        r.aboutValue = in_.U32();
        File(&Settings::aboutFile);
        FixedText(r.aboutText, kMaxFixedText);

        r.buildValue1 = in_.U32();
        Text(r.buildText1);
        r.buildValue2 = in_.U32();
        for (std::uint16_t& part : r.buildTime)
            part = in_.U16();
        r.buildValue3 = in_.U32();
        FixedText(r.buildText2, kMaxFixedText);
        r.buildSmall1 = in_.U16();
        r.buildSmall2 = in_.U16();

        // Trailing bytes fail the whole parse, so a stream must end exactly after buildSmall2.
        if (in_.Left() != 0)
            in_.Fail("bytes after the end");
    }

private:
    void Text(SettingsText& field)
    {
        // When the text is absent, the field keeps the base record's value.
        if (std::optional<std::u16string> text = in_.WideText())
            field = WideToAnsi(*text);
    }

    void FixedText(std::string& field, std::size_t limit)
    {
        const std::size_t start = in_.Offset();
        std::optional<std::u16string> text = in_.WideText();
        // An absent fixed text becomes empty, unlike Text, since these fields are plain strings.
        std::string ansi = text ? WideToAnsi(*text) : std::string();
        // The limit applies to the ANSI bytes after conversion. The failure points at the field's
        // start offset.
        if (ansi.size() > limit)
            in_.FailAt(start, "text too long for its field");
        field = std::move(ansi);
    }

    void Font(LinkFont& font)
    {
        font.height = in_.I32();
        font.width = in_.I32();
        font.escapement = in_.I32();
        font.orientation = in_.I32();
        font.weight = in_.I32();
        for (std::uint8_t* b : {&font.italic, &font.underline, &font.strikeOut, &font.charSet,
                                &font.outPrecision, &font.clipPrecision, &font.quality,
                                &font.pitchAndFamily})
            *b = in_.U8();
        // A face name longer than 31 characters fails the parse.
        FixedText(font.faceName, kMaxFaceName);
    }

    void File(fs::path Settings::*field)
    {
        const std::size_t start = in_.Offset();
        // Entry layout: name, 32-bit size, then that many content bytes. All three are consumed
        // before any check, and failures point at the entry start.
        std::u16string name = in_.WideText().value_or(std::u16string());
        const std::uint32_t size = in_.U32();
        ByteView content = in_.Take(size);
        // A non-empty name must pass IsPlainName even when the size is 0.
        if (!name.empty() && !IsPlainName(name))
            in_.FailAt(start, "bad file name");
        // Size 0 records no file, so the base's path member stays as it was. Content without a
        // name fails.
        if (size == 0)
            return;
        if (name.empty())
            in_.FailAt(start, "file without a name");
        // content is a view into the stream, so the stream must outlive any use of the collected
        // files.
        out_.files.push_back({field, std::move(name), content});
    }

    StoredReader in_;
    ParsedSettings& out_;
};

// ---- writing ----

void AppendText(Bytes& out, const SettingsText& text)
{
    // An absent text is written as absent, so "nothing" and "empty" survive a round trip as
    // different values.
    AppendWideText(out, text ? std::optional<std::u16string>(AnsiToWide(*text)) : std::nullopt);
}

void AppendFixedText(Bytes& out, const std::string& text, std::size_t limit)
{
    // The message quotes at most the first 40 characters.
    if (text.size() > limit)
        throw CMavBaseException("Text too long for its settings field: " + text.substr(0, 40));
    AppendWideText(out, AnsiToWide(text));
}

void AppendFont(Bytes& out, const LinkFont& font)
{
    for (std::int32_t v : {font.height, font.width, font.escapement, font.orientation, font.weight})
        AppendU32LE(out, static_cast<std::uint32_t>(v));
    for (std::uint8_t b : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                           font.clipPrecision, font.quality, font.pitchAndFamily})
        out.push_back(b);
    AppendFixedText(out, font.faceName, kMaxFaceName);
}

void AppendFile(Bytes& out, const fs::path& path)
{
    std::error_code ec;
    // An empty path, or one that is not a regular file, writes an empty name and size 0, which the
    // parser reads as no file.
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        AppendWideText(out, std::u16string());
        AppendU32LE(out, 0);
        return;
    }
    Bytes content;
    // The read is limited to what the 32-bit size field can hold.
    if (!ReadWholeFile(path, std::numeric_limits<std::uint32_t>::max(), content))
        throw CMavBaseException("Cannot read " + PathText(path));
    // Only the file name is stored. Reading places the file in the working folder.
    AppendWideText(out, path.filename().u16string());
    AppendU32LE(out, static_cast<std::uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
}

} // namespace

ParsedSettings ParseSettingsStream(ByteView stream, const Settings& base)
{
    // Starts as a copy of base with no files.
    ParsedSettings parsed{base, {}};
    SettingsParser(stream, parsed).Parse();
    return parsed;
}

void ReadSettingsStream(Settings& record, ByteView stream, const fs::path& workingFolder)
{
    ParsedSettings parsed = ParseSettingsStream(stream, record);
    // A relative or empty working folder is refused only when there are files to write.
    if (!parsed.files.empty() && !workingFolder.is_absolute())
        throw CMavBaseException("No working folder for the settings' files");

    // Every path length is checked before the first write, so a too-long name writes no files at
    // all.
    std::vector<fs::path> targets;
    for (const EmbeddedFile& file : parsed.files) {
        fs::path target = workingFolder / fs::path(file.name);
        if (!FitsPathLimit(target))
            throw CMavBaseException("Path too long: " + PathText(target));
        targets.push_back(std::move(target));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!WriteFileReplacing(targets[i], parsed.files[i].content))
            throw CMavBaseException("Cannot write " + PathText(targets[i]));
        // The record member that the entry names receives the full written path.
        parsed.record.*parsed.files[i].field = targets[i];
    }
    // The caller's record is replaced only after every file is written. Any throw leaves it
    // unchanged.
    record = std::move(parsed.record);
}

Bytes WriteSettingsStream(const Settings& r)
{
    Bytes out;
    for (const SettingsText* text : {&r.productName, &r.extraText1, &r.companyName, &r.legalNotice,
                                     &r.extraText2, &r.extraText3, &r.version})
        AppendText(out, *text);

    AppendU32LE(out, r.wakeUpMethod);
    AppendU32LE(out, r.optionFlags);
    AppendU16LE(out, r.hotKeyKey);
    AppendU16LE(out, r.hotKeyModifiers);
    AppendU32LE(out, r.backgroundColour);

    AppendU32LE(out, r.previewKind);
    AppendFile(out, r.previewFile);
    AppendU32LE(out, r.helpPresent);
    AppendFile(out, r.helpFile);

    for (const SettingsText* text : {&r.siteCaption, &r.siteAddress, &r.mailCaption, &r.mailAddress})
        AppendText(out, *text);
    AppendU32LE(out, r.siteLinkColour);
    AppendU32LE(out, r.mailLinkColour);
    AppendFont(out, r.siteLinkFont);
    AppendFont(out, r.mailLinkFont);
    AppendU32LE(out, r.aboutFlags);
    AppendU32LE(out, r.aboutValue);
    AppendFile(out, r.aboutFile);
    AppendFixedText(out, r.aboutText, kMaxFixedText);

    AppendU32LE(out, r.buildValue1);
    AppendText(out, r.buildText1);
    AppendU32LE(out, r.buildValue2);
    for (std::uint16_t part : r.buildTime)
        AppendU16LE(out, part);
    AppendU32LE(out, r.buildValue3);
    AppendFixedText(out, r.buildText2, kMaxFixedText);
    AppendU16LE(out, r.buildSmall1);
    AppendU16LE(out, r.buildSmall2);
    return out;
}
