/*
 * Checks the mnemonic helpers on plain strings, with no menu involved. HasMnemonic tells whether a
 * typed character matches a letter marked by a single ampersand in an item's text.
 * FindMnemonicItem returns the index of the first item in a list whose text has that mark, or
 * nothing. The folding used to compare cases is ASCII unless the caller passes its own.
 */
#include "menus/mnemonic.h"

#include <gtest/gtest.h>

namespace menus {
namespace {

TEST(Mnemonic, TypedCharacterFindsTheMarkedLetterInEitherCase)
{
    struct Case {
        const wchar_t* text;
        wchar_t typed;
        bool found;
    } cases[] = {
        {L"Save &As\tCtrl+S", L'a', true},
        {L"Save &As\tCtrl+S", L'A', true},
        {L"Save &As\tCtrl+S", L'S', false},  // the accelerator marks nothing
        {L"&save", L'S', true},
        {L"Fish && Chips", L'C', false},     // a literal ampersand
        {L"Fish && Chips", L'&', false},
        {L"Fish && &Chips", L'c', true},
        {L"A&&&B", L'b', true},              // literal, then a mark
        {L"A&&&B", L'&', false},
        {L"Trailing&", L'g', false},
        {L"", L'a', false},
        {L"&1st", L'1', true},
        {L"Two &marks &here", L'h', true},
    };
    // "&&" is a literal ampersand and marks nothing. So in "A&&&B" only B is marked, and a typed
    // '&' never matches. Any marked letter counts, not only the first: in "Two &marks &here", 'h'
    // is found after the mark on m.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)) << " typed "
                                        << static_cast<char>(c.typed));
        EXPECT_EQ(HasMnemonic(c.text, c.typed), c.found);
    }
}

TEST(Mnemonic, FirstItemInMenuOrderWins)
{
    // The empty item and "&&About", which has no mark, can match nothing, so 'a' reaches "Save
    // &As" at index 2. 's' skips index 2, whose S is not marked, and lands on "&Save" at index 3.
    const std::vector<std::wstring> items = {L"&Open", L"", L"Save &As\tCtrl+S", L"&Save", L"&&About", L"E&xit"};
    struct Case {
        wchar_t typed;
        std::optional<std::size_t> item;
    } cases[] = {
        {L'a', 2}, {L'A', 2}, {L's', 3}, {L'o', 0}, {L'x', 5}, {L'&', std::nullopt}, {L'b', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.typed));
        EXPECT_EQ(FindMnemonicItem(items, c.typed), c.item);
    }
}

TEST(Mnemonic, CaseFoldingIsTheCallersChoice)
{
    // The default folding covers only ASCII, so 'É' fails against a marked 'é'. A caller-supplied
    // folding that maps 'é' to 'É' makes it match.
    auto latin1Upper = [](wchar_t c) { return c == L'\u00e9' ? L'\u00c9' : AsciiUpper(c); };
    EXPECT_TRUE(HasMnemonic(L"Caf&\u00e9", L'\u00c9', latin1Upper));
    EXPECT_FALSE(HasMnemonic(L"Caf&\u00e9", L'\u00c9'));
}

} // namespace
} // namespace menus
