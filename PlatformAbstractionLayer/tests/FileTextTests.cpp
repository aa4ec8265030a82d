/*
 * Checks the text conversions between UTF-8 and wide characters, and the opening and closing of
 * files by wide name. Both converters are called twice by design: with a null buffer and size 0
 * they report the size needed, counting the closing NUL, and with a buffer of that size they fill
 * it. Wrong arguments come back as a PAL_Result, whereas text that cannot be converted throws a
 * const char*.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::TempDir;
using vordal::test::WriteFile;

TEST(ConvertToUnicode, MeasuresThenFills)
{
    int needed = 0;
    EXPECT_EQ(PAL_ConvertToUnicode("", nullptr, 0, &needed), PAL_RESULT_SUCCESS);
    EXPECT_EQ(needed, 1);

    // The literal is split because b is a hex digit: unsplit, \xA4bcd would be read as one escape.
    const char* const text = "a\xC3\xA4" "bcd";  // five characters, one of two bytes
    ASSERT_EQ(PAL_ConvertToUnicode(text, nullptr, 0, &needed), PAL_RESULT_SUCCESS);
    EXPECT_EQ(needed, 6);
    std::vector<wchar_t> buffer(6, L'#');
    int filled = 0;
    EXPECT_EQ(PAL_ConvertToUnicode(text, buffer.data(), 6, &filled), PAL_RESULT_SUCCESS);
    EXPECT_EQ(filled, 6);
    // The explicit length 6 brings the closing NUL into the comparison.
    EXPECT_EQ(std::wstring(buffer.data(), 6), std::wstring(L"a\u00e4bcd\0", 6));
}

TEST(ConvertToUnicode, ShortBufferReceivesNothing)
{
    wchar_t buffer[3] = {L'#', L'#', L'#'};
    int needed = 0;
    // A short buffer still gives success. The caller has to compare the size needed, 4 here, with
    // its own 3 to learn that nothing was written.
    EXPECT_EQ(PAL_ConvertToUnicode("abc", buffer, 3, &needed), PAL_RESULT_SUCCESS);
    EXPECT_EQ(needed, 4);
    EXPECT_EQ(std::wstring(buffer, 3), L"###");
}

TEST(ConvertToUnicode, InvalidUtf8RaisesAnInternalErrorAlsoWhenMeasuring)
{
    int needed = 0;
    wchar_t buffer[8];
    // C3 opens a two-byte sequence that the end of the text cuts off; FF, in the call below,
    // cannot occur in UTF-8 at all.
    EXPECT_THROW(PAL_ConvertToUnicode("a\xC3", nullptr, 0, &needed), const char*);
    EXPECT_THROW(PAL_ConvertToUnicode("\xFF", buffer, 8, &needed), const char*);
}

TEST(ConvertFromUnicode, MeasuresThenFills)
{
    int needed = 0;
    ASSERT_EQ(PAL_ConvertFromUnicode(L"\u00e4", nullptr, 0, &needed), PAL_RESULT_SUCCESS);
    // Two bytes for the one character, and the NUL.
    EXPECT_EQ(needed, 3);
    char buffer[3] = {'#', '#', '#'};
    EXPECT_EQ(PAL_ConvertFromUnicode(L"\u00e4", buffer, 3, &needed), PAL_RESULT_SUCCESS);
    EXPECT_EQ(std::string(buffer, 3), std::string("\xC3\xA4\0", 3));

    const wchar_t loneSurrogate[] = {static_cast<wchar_t>(0xD800), 0};
    EXPECT_THROW(PAL_ConvertFromUnicode(loneSurrogate, nullptr, 0, &needed), const char*);
}

TEST(Conversions, BufferAndSizeMustComeTogether)
{
    wchar_t wide[4];
    char narrow[4];
    // No successful call reports a negative size, so -1 at the end shows that the refused calls
    // left the output alone.
    int needed = -1;
    EXPECT_EQ(PAL_ConvertToUnicode("a", wide, 0, &needed), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_ConvertToUnicode("a", nullptr, 5, &needed), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_ConvertToUnicode(nullptr, nullptr, 0, &needed), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_ConvertFromUnicode(L"a", narrow, 0, &needed), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_ConvertFromUnicode(L"a", nullptr, 5, &needed), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_ConvertFromUnicode(nullptr, nullptr, 0, &needed), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(needed, -1);
}

TEST(OpenFile, OpensTheFileWithTheUtf8FormOfTheName)
{
    const TempDir dir;
    WriteFile(dir / "\xC3\xA4pfel.txt", "abc");
    FILE* const stream = PAL_OpenFile((Utf8ToUtf16(dir.path().string()) + L"/\u00e4pfel.txt").c_str(), L"rb");
    ASSERT_NE(stream, nullptr);
    // Zeroed, so the three bytes read are followed by the NUL that the string comparison needs.
    char content[4] = {};
    EXPECT_EQ(fread(content, 1, 3, stream), 3u);
    EXPECT_STREQ(content, "abc");
    EXPECT_EQ(PAL_CloseFile(stream), PAL_RESULT_SUCCESS);

    EXPECT_EQ(PAL_OpenFile(nullptr, L"rb"), nullptr);
    EXPECT_EQ(PAL_OpenFile(L"x", nullptr), nullptr);
    EXPECT_EQ(PAL_OpenFile(Utf8ToUtf16((dir / "missing").string()).c_str(), L"rb"), nullptr);
    EXPECT_EQ(PAL_CloseFile(nullptr), PAL_RESULT_INVALID_PARAM);

    // Bytes still buffered that cannot be written make the close fail.
    FILE* const full = PAL_OpenFile(L"/dev/full", L"w");
    ASSERT_NE(full, nullptr);
    EXPECT_GE(fputs("lost", full), 0);
    EXPECT_EQ(PAL_CloseFile(full), PAL_RESULT_FAIL);
}
