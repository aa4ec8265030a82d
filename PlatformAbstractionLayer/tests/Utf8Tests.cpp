#include <gtest/gtest.h>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

TEST(Utf8Conversion, EncodesTwoByteSequence)
{
    const std::string bytes = Utf16ToUtf8(L"\u00e4b");
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC3);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xA4);
    EXPECT_EQ(bytes[2], 'b');
}

TEST(Utf8Conversion, RejectsIllFormedInput)
{
    EXPECT_EQ(Utf8ToUtf16("\x80"), L"");
    EXPECT_EQ(Utf8ToUtf16("a\xE2\x82"), L"");
    EXPECT_EQ(Utf16ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
}
