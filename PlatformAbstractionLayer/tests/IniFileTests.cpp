/*
 * Checks the reading of INI files through the PAL_GetPrivateProfile calls: section names, whole
 * sections, single strings and integers. WriteIni stores text as UTF-16LE with its mark, and the
 * helpers SectionNames, Section and String call the reader with a marked buffer and return result,
 * size and text together. Three outcomes are kept apart throughout: a PAL_Result for missing
 * things, short buffers and malformed headers, a default value for a missing key, and a thrown
 * const char* for content that cannot be accepted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::LogCapture;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

constexpr char kUtf16LeMark[] = "\xFF\xFE";

// UTF-16LE bytes of text (surrogate pairs as written), without a mark.
std::string Utf16LeBytes(const std::u16string& text)
{
    std::string bytes;
    // The low byte goes first: 'S' (0053) becomes 53 00, and the surrogate D83D becomes 3D D8.
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Tests that need a wrong or missing mark, or an odd number of bytes, use WriteFile instead, since
// this always puts the mark first and writes whole units.
void WriteIni(const fs::path& path, const std::u16string& text)
{
    WriteFile(path, std::string(kUtf16LeMark, 2) + Utf16LeBytes(text));
}

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// size is the figure the call reported and may exceed the buffer when that was too short; text is
// then limited to the buffer.
struct ListResult {
    PAL_Result result;
    unsigned int size;
    std::wstring text;  // the buffer's first `size` characters, NULs included
};

ListResult SectionNames(const fs::path& file, unsigned int bufferSize = 1000)
{
    // The '#' filling shows which characters the call left alone. Taking the smaller of size and
    // bufferSize keeps the copy inside the buffer when the call reports that it needs more.
    std::vector<wchar_t> buffer(bufferSize, L'#');
    unsigned int size = 0;
    const PAL_Result result = PAL_GetPrivateProfileSectionNames(buffer.data(), bufferSize, Wide(file).c_str(), &size);
    return {result, size, std::wstring(buffer.data(), std::min(size, bufferSize))};
}

// Works like SectionNames, for the entries of one section.
ListResult Section(const fs::path& file, const wchar_t* name, unsigned int bufferSize = 1000)
{
    std::vector<wchar_t> buffer(bufferSize, L'#');
    unsigned int size = 0;
    const PAL_Result result = PAL_GetPrivateProfileSection(name, buffer.data(), bufferSize, Wide(file).c_str(), &size);
    return {result, size, std::wstring(buffer.data(), std::min(size, bufferSize))};
}

// value is read as a C string up to its first NUL, unlike the lists, whose NULs are part of the
// result.
struct StringResult {
    PAL_Result result;
    unsigned int size;
    std::wstring value;
};

StringResult String(const fs::path& file, const wchar_t* section, const wchar_t* key,
                    const wchar_t* defaultValue = L"dflt", unsigned int bufferSize = 100)
{
    std::vector<wchar_t> buffer(bufferSize, L'#');
    // If the call writes nothing, this NUL ends the '#' filling, so the buffer can still be read
    // as a string: a size of 5 then gives "####". bufferSize must therefore be at least 1.
    buffer.back() = L'\0';
    unsigned int size = 0;
    const PAL_Result result = PAL_GetPrivateProfileString(section, key, defaultValue, buffer.data(), bufferSize,
                                                          Wide(file).c_str(), &size);
    return {result, size, buffer.data()};
}

// The file every reading case below starts from; line ends vary.
std::u16string SampleIni(const std::u16string& eol)
{
    // Gathers the special cases in one text: comments with and without indent, a key before any
    // section, blanks around key and value, '=' and ';' inside a value, a header followed by
    // blanks and one with blanks inside the brackets, keys that differ in case or repeat, a
    // section that appears twice, and a last line without a line end.
    return u"; installed configuration" + eol +                //
           u"stray=before any section" + eol +                //
           u"[General]" + eol +                               //
           u"  Name = Vordal  " + eol +                       //
           u"Path=a=b;c" + eol +                              //
           eol +                                              //
           u"   ; indented comment" + eol +                   //
           u"[Plugins]   " + eol +                            //
           u"ZYG=libZyg.so" + eol +                           //
           u"zyg=lower case key" + eol +                      //
           u"ZYG=second" + eol +                              //
           u"[ spaced ]" + eol +                              //
           u"k=v" + eol +                                     //
           u"[General]" + eol +                               //
           u"Later=only in the second occurrence";            // no final line end
}

// The parameter is the line end. dir_ has to stay in front of file_, which is built from it.
class IniReading : public ::testing::TestWithParam<const char16_t*> {
protected:
    void SetUp() override { WriteIni(file_, SampleIni(GetParam())); }
    TempDir dir_;
    fs::path file_ = dir_ / "sample.ini";
};

}  // namespace

// Runs the reading tests once with LF and once with CR LF; as the expectations are the same, a CR
// left in a name or value would fail.
INSTANTIATE_TEST_SUITE_P(LineEnds, IniReading, ::testing::Values(u"\n", u"\r\n"));

TEST_P(IniReading, ListsEverySectionHeaderInFileOrder)
{
    // Each name ends in NUL and one more closes the list: 8 + 8 + 9 + 8 + 1 = 34. The length must
    // be given, as the constructor would otherwise stop at the first NUL. Blanks inside the
    // brackets belong to the name, those after the bracket do not, and General is listed twice
    // because it has two headers.
    const std::wstring expected(L"General\0Plugins\0 spaced \0General\0\0", 34);
    const ListResult names = SectionNames(file_);
    EXPECT_EQ(names.result, PAL_RESULT_SUCCESS);
    EXPECT_EQ(names.size, expected.size());
    EXPECT_EQ(names.text, expected);
}

TEST_P(IniReading, SectionIsRebuiltFromItsFirstOccurrence)
{
    // 12 characters for the first entry, 11 for the second and the closing NUL make 24. Blanks
    // around key and value are gone, empty and comment lines are left out, and Later is absent
    // because it stands under the second [General].
    const std::wstring expected(L"Name=Vordal\0Path=a=b;c\0\0", 24);
    const ListResult general = Section(file_, L"General");
    EXPECT_EQ(general.result, PAL_RESULT_SUCCESS);
    EXPECT_EQ(general.size, expected.size());
    EXPECT_EQ(general.text, expected);
}

TEST_P(IniReading, StringsAreFoundBySectionAndKeyExactly)
{
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        PAL_Result result;
        const wchar_t* value;
    };
    // A missing key and a missing section differ in the result alone: the first is a success, the
    // second an invalid parameter, and both deliver the default. A line is divided at its first
    // '=', so Path keeps "a=b;c".
    const Case cases[] = {
        {L"General", L"Name", PAL_RESULT_SUCCESS, L"Vordal"},
        {L"General", L"Path", PAL_RESULT_SUCCESS, L"a=b;c"},
        {L"Plugins", L"ZYG", PAL_RESULT_SUCCESS, L"libZyg.so"},  // first of two lines
        {L"Plugins", L"zyg", PAL_RESULT_SUCCESS, L"lower case key"},
        {L" spaced ", L"k", PAL_RESULT_SUCCESS, L"v"},
        {L"General", L"name", PAL_RESULT_SUCCESS, L"dflt"},   // keys are case-sensitive
        {L"General", L"Later", PAL_RESULT_SUCCESS, L"dflt"},  // second occurrence is not read
        {L"General", L"stray", PAL_RESULT_SUCCESS, L"dflt"},  // lines before any section
        {L"spaced", L"k", PAL_RESULT_INVALID_PARAM, L"dflt"},
        {L"general", L"Name", PAL_RESULT_INVALID_PARAM, L"dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << Utf16ToUtf8(c.section) << "] " << Utf16ToUtf8(c.key));
        const StringResult read = String(file_, c.section, c.key);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.value, c.value);
        // The size counts the closing NUL, also for a default: "Vordal" gives 7 and "dflt" gives
        // 5.
        EXPECT_EQ(read.size, std::wstring(c.value).size() + 1);
    }
}

TEST(IniFile, ShortBuffersReportTheSizeNeeded)
{
    const TempDir dir;
    WriteIni(dir / "a.ini", u"[AB]\n[C]\nkey=value\nk2=v2\n");

    // Name list: all or nothing.
    const ListResult names = SectionNames(dir / "a.ini", 5);
    EXPECT_EQ(names.result, PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(names.size, 6u);
    EXPECT_EQ(names.text, L"#####");

    // Section: the whole entries that fit stay in the buffer.
    const ListResult section = Section(dir / "a.ini", L"C", 15);
    EXPECT_EQ(section.result, PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(section.size, 17u);
    EXPECT_EQ(section.text, std::wstring(L"key=value\0#####", 15));

    // Both entries fit into 16, but without the closing NUL the list has no end mark, so the
    // result is still a short buffer.
    const ListResult noClosingNul = Section(dir / "a.ini", L"C", 16);
    EXPECT_EQ(noClosingNul.result, PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(noClosingNul.text, std::wstring(L"key=value\0k2=v2\0", 16));

    EXPECT_EQ(Section(dir / "a.ini", L"C", 17).result, PAL_RESULT_SUCCESS);

    // String: nothing copied when the value does not fit.
    const StringResult value = String(dir / "a.ini", L"C", L"key", L"d", 5);
    EXPECT_EQ(value.result, PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(value.size, 6u);
    EXPECT_EQ(value.value, L"####");
    const StringResult exact = String(dir / "a.ini", L"C", L"key", L"d", 6);
    EXPECT_EQ(exact.result, PAL_RESULT_SUCCESS);
    EXPECT_EQ(exact.value, L"value");
}

TEST(IniFile, LongSectionIsReadAgainAtItsExactSize)
{
    const TempDir dir;
    // The filler entry takes 1508 characters and the wanted one follows it, so the section needs
    // 1522 in all. The caller's 100 characters have to hold the value alone, not the section it is
    // looked up in.
    const std::u16string longValue(1500, u'x');
    WriteIni(dir / "long.ini", u"[S]\nfiller=" + longValue + u"\nwanted=found\n");
    const StringResult read = String(dir / "long.ini", L"S", L"wanted");
    EXPECT_EQ(read.result, PAL_RESULT_SUCCESS);
    EXPECT_EQ(read.value, L"found");
}

TEST(IniFile, MissingFileOrFolderReadsAsEmpty)
{
    const TempDir dir;
    fs::create_directory(dir / "folder.ini");
    // A folder in place of the file is treated like a missing file: success, with an empty list or
    // the default. That differs from an existing file without the wanted section, which gives an
    // invalid parameter.
    for (const fs::path& path : {dir / "missing.ini", dir / "folder.ini"}) {
        SCOPED_TRACE(path.string());
        const ListResult names = SectionNames(path);
        EXPECT_EQ(names.result, PAL_RESULT_SUCCESS);
        EXPECT_EQ(names.size, 0u);
        const ListResult section = Section(path, L"S");
        EXPECT_EQ(section.result, PAL_RESULT_SUCCESS);
        EXPECT_EQ(section.size, 0u);

        const StringResult value = String(path, L"S", L"k");
        EXPECT_EQ(value.result, PAL_RESULT_SUCCESS);
        EXPECT_EQ(value.value, L"dflt");
        int number = 0;
        EXPECT_EQ(PAL_GetPrivateProfileInt(L"S", L"k", 7, Wide(path).c_str(), &number), PAL_RESULT_SUCCESS);
        EXPECT_EQ(number, 7);
    }
}

TEST(IniFile, FileWithOnlyTheMarkHasNoSections)
{
    const TempDir dir;
    WriteIni(dir / "empty.ini", u"");
    const ListResult names = SectionNames(dir / "empty.ini");
    EXPECT_EQ(names.result, PAL_RESULT_SUCCESS);
    // One NUL, the end mark of an empty list, so the size is 1; for a missing file it is 0.
    EXPECT_EQ(names.text, std::wstring(1, L'\0'));
    EXPECT_EQ(Section(dir / "empty.ini", L"S").result, PAL_RESULT_INVALID_PARAM);
    const StringResult value = String(dir / "empty.ini", L"S", L"k");
    EXPECT_EQ(value.result, PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(value.value, L"dflt");
}

TEST(IniFile, MissingKeyWithoutDefaultGivesAnEmptyResult)
{
    const TempDir dir;
    WriteIni(dir / "a.ini", u"[S]\nk=v\n");
    // The buffer began as '#', so the empty value shows that the call wrote a NUL at its start.
    // The reported size is 0 all the same and does not count that NUL.
    const StringResult value = String(dir / "a.ini", L"S", L"absentKey", nullptr);
    EXPECT_EQ(value.result, PAL_RESULT_SUCCESS);
    EXPECT_EQ(value.size, 0u);
    EXPECT_EQ(value.value, L"");
}

TEST(IniFile, MalformedHeadersAreParseErrors)
{
    // The reader of names and the reader of one section word the same mistake differently, so a
    // case carries a message for each.
    constexpr wchar_t kIncomplete[] = L"Parse error - incomplete section name";
    constexpr wchar_t kAfterEnd[] = L"Parse error - Unexpected character after section name end";
    constexpr wchar_t kUnterminated[] = L"Parser error - unterminated section name";
    constexpr wchar_t kInvalidAfterEnd[] = L"Invalid character after end of section name";
    struct Case {
        const char* description;
        std::u16string text;
        const wchar_t* namesMessage;
        PAL_Result sectionS;
        const wchar_t* sectionMessage;  // nullptr: none
    };
    // Blanks may follow the closing bracket, as the sample file shows, but a comment may not. The
    // name reader goes through the whole file and so meets the bad [T header, which the section
    // reader never reaches.
    const Case cases[] = {
        {"unterminated header", u"[S\nk=v\n", kIncomplete, PAL_RESULT_INVALID_PARAM, kUnterminated},
        {"comment after header", u"[S] ;note\nk=v\n", kAfterEnd, PAL_RESULT_INVALID_PARAM, kInvalidAfterEnd},
        {"text after header", u"[S]x\nk=v\n", kAfterEnd, PAL_RESULT_INVALID_PARAM, kInvalidAfterEnd},
        // Errors after the wanted section are never looked at by its reader.
        {"bad header after the section", u"[S]\nk=v\n[T\n", kIncomplete, PAL_RESULT_SUCCESS, nullptr},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        WriteIni(dir / "bad.ini", c.text);
        {
            const LogCapture log;
            EXPECT_EQ(SectionNames(dir / "bad.ini").result, PAL_RESULT_INVALID_PARAM);
            EXPECT_TRUE(log.Contains(c.namesMessage));
        }
        const LogCapture log;
        EXPECT_EQ(Section(dir / "bad.ini", L"S").result, c.sectionS);
        EXPECT_EQ(log.Records().size(), c.sectionMessage != nullptr ? 1u : 0u);
        if (c.sectionMessage != nullptr) {
            EXPECT_TRUE(log.Contains(c.sectionMessage));
        }
    }
}

TEST(IniFile, BrokenContentRaisesAnInternalError)
{
    const TempDir dir;
    // An empty section name throws, whereas the malformed headers above give a result and a log
    // record.
    WriteIni(dir / "empty-name.ini", u"[]\n");
    EXPECT_THROW(SectionNames(dir / "empty-name.ini"), const char*);

    // Only ';' starts a comment, so a line with '#' and no '=' counts as a broken key line.
    WriteIni(dir / "no-equals.ini", u"[Other]\n#not a key line\n[S]\nk=v\n#hash line\n");
    EXPECT_THROW(Section(dir / "no-equals.ini", L"S"), const char*);
    // The key k stands before the broken line, yet the lookup throws: the section is read as a
    // whole before the key is searched.
    EXPECT_THROW(String(dir / "no-equals.ini", L"S", L"k"), const char*);

    // Key lines of other sections are not read.
    WriteIni(dir / "other.ini", u"[Other]\n#not a key line\n[S]\nk=v\n");
    EXPECT_EQ(String(dir / "other.ini", L"S", L"k").value, L"v");
}

// Only UTF-16LE with its mark is read; every other start of a file is
// refused before any of its text is used.
TEST(IniFile, OtherEncodingsRaiseAnInternalError)
{
    const std::string text = "[S]\nk=1\n";
    // Big-endian form of the ASCII text: the zero high byte comes before each character.
    std::string utf16be;
    for (const char c : text) {
        utf16be += '\0';
        utf16be += c;
    }
    struct Case {
        const char* description;
        std::string bytes;
    };
    // The single byte is just the first half of the mark. An existing but empty file throws too,
    // although a missing one reads as empty.
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text},
        {"UTF-16 big-endian", "\xFE\xFF" + utf16be},
        {"no mark", text},
        {"UTF-16LE without mark", Utf16LeBytes(u"[S]\nk=1\n")},
        {"a single byte", "\xFF"},
        {"empty file", ""},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        WriteFile(dir / "x.ini", c.bytes);
        const std::wstring path = Wide(dir / "x.ini");
        wchar_t buffer[100];
        unsigned int size = 0;
        int number = 0;
        EXPECT_THROW(PAL_GetPrivateProfileSectionNames(buffer, 100, path.c_str(), &size), const char*);
        EXPECT_THROW(PAL_GetPrivateProfileSection(L"S", buffer, 100, path.c_str(), &size), const char*);
        EXPECT_THROW(PAL_GetPrivateProfileString(L"S", L"k", L"", buffer, 100, path.c_str(), &size), const char*);
        EXPECT_THROW(PAL_GetPrivateProfileInt(L"S", L"k", 0, path.c_str(), &number), const char*);
    }
}

TEST(IniFile, CodeUnitsAreCopiedOneForOne)
{
    const TempDir dir;
    // U+1F600 is stored as the surrogate pair D83D DE00.
    WriteIni(dir / "a.ini", u"[S]\nsmile=\U0001F600\n");
    // The pair stays two separate characters even where wchar_t could hold U+1F600 in one, as on
    // Linux.
    EXPECT_EQ(String(dir / "a.ini", L"S", L"smile").value, std::wstring({wchar_t(0xD83D), wchar_t(0xDE00)}));

    // An odd last byte becomes a character of its own value.
    WriteFile(dir / "odd.ini", std::string(kUtf16LeMark, 2) + Utf16LeBytes(u"[S]\nk=v") + "w");
    // The value's bytes are 76 00 77: the first two give 'v', and the lone 77 is taken as 0077,
    // which is 'w'.
    EXPECT_EQ(String(dir / "odd.ini", L"S", L"k").value, L"vw");
}

TEST(IniFile, IntegersMustBeThePlainDecimalTextOfAnInt)
{
    struct Case {
        const char16_t* value;
        bool accepted;
        int expected;
    };
    // A number is accepted only in the form in which an int is printed, so 007, +5 and -0 are
    // refused although they have a value. An empty value throws and does not fall back to the
    // default. The text "absent" gives the default 99, so it cannot be told from a missing key.
    const Case cases[] = {
        {u"-2147483648", true, INT_MIN},
        {u"2147483647", true, INT_MAX},
        {u"0", true, 0},
        {u"-17", true, -17},
        {u"absent", true, 99},  // the marker of a missing value
        {u"007", false, 0},
        {u"+5", false, 0},
        {u"0x10", false, 0},
        {u"-0", false, 0},
        {u"5abc", false, 0},
        {u"", false, 0},
        {u"2147483648", false, 0},
        {u"-2147483649", false, 0},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(std::wstring(c.value, c.value + std::char_traits<char16_t>::length(c.value))));
        // Written with blanks around '=', which the reader trims before the number is looked at.
        WriteIni(dir / "n.ini", u"[S]\nn = " + std::u16string(c.value) + u"\n");
        const std::wstring path = Wide(dir / "n.ini");
        // Equals neither the default nor an expected value, so a call that stored nothing would be
        // noticed.
        int number = 12345;
        if (c.accepted) {
            EXPECT_EQ(PAL_GetPrivateProfileInt(L"S", L"n", 99, path.c_str(), &number), PAL_RESULT_SUCCESS);
            EXPECT_EQ(number, c.expected);
        } else {
            EXPECT_THROW(PAL_GetPrivateProfileInt(L"S", L"n", 99, path.c_str(), &number), const char*);
        }
    }
}

TEST(IniFile, IntegerReaderPassesOtherResultsOn)
{
    const TempDir dir;
    // The 50 digits are too long for the integer reader's own text buffer, so the short-buffer
    // result comes back instead of the exception that a number out of range raises.
    WriteIni(dir / "n.ini", u"[S]\nlong=" + std::u16string(50, u'1') + u"\n");
    const std::wstring path = Wide(dir / "n.ini");
    int number = 12345;
    EXPECT_EQ(PAL_GetPrivateProfileInt(L"S", L"long", 0, path.c_str(), &number), PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(PAL_GetPrivateProfileInt(L"T", L"long", 0, path.c_str(), &number), PAL_RESULT_INVALID_PARAM);
    // The section exists and the key does not, so the default is delivered as a success.
    EXPECT_EQ(PAL_GetPrivateProfileInt(L"S", L"missing", -4, path.c_str(), &number), PAL_RESULT_SUCCESS);
    EXPECT_EQ(number, -4);
}

TEST(IniFile, RequiredArgumentsAreChecked)
{
    const TempDir dir;
    WriteIni(dir / "a.ini", u"[S]\nk=v\n");
    const std::wstring path = Wide(dir / "a.ini");
    const wchar_t* const file = path.c_str();
    // Ten characters are enough for what this file holds: "S" needs 3 as a name list and "k=v"
    // needs 5 as a section. The refusals below therefore come from the arguments and not from a
    // lack of room.
    wchar_t buffer[10];
    unsigned int size = 0;
    int number = 0;
    // Each call spoils one argument, a null pointer or a size of 0, and keeps the others valid.
    // The default text is not among them, since a null default is allowed.
    EXPECT_EQ(PAL_GetPrivateProfileSectionNames(buffer, 10, nullptr, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileSectionNames(nullptr, 10, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileSectionNames(buffer, 0, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileSection(nullptr, buffer, 10, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileSection(L"S", nullptr, 10, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileSection(L"S", buffer, 0, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileSection(L"S", buffer, 10, nullptr, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileString(nullptr, L"k", L"", buffer, 10, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileString(L"S", nullptr, L"", buffer, 10, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileString(L"S", L"k", L"", nullptr, 10, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileString(L"S", L"k", L"", buffer, 0, file, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileString(L"S", L"k", L"", buffer, 10, nullptr, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetPrivateProfileInt(L"S", L"k", 0, nullptr, &number), PAL_RESULT_INVALID_PARAM);
}
