// The image definition of a copied frame-properties text takes the edited
// image's values; -1 keeps a value; text that does not parse gives 8.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Writing/FramePropertiesEdit.h"

namespace {

// Two channel definitions, and an image definition that is not a child of
// the root (left alone).
const std::string kFrame =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<frame:frameProperties xmlns:frame=\"urn:f\" xmlns:commonframe=\"urn:c\" xmlns:base=\"urn:b\">"
    "<commonframe:imageDefinition><base:colorType>GlayScale</base:colorType><base:width>8</base:width>"
    "<base:height>4</base:height><base:depth>1</base:depth><base:bitCounts>8</base:bitCounts>"
    "</commonframe:imageDefinition>"
    "<commonframe:channelImageDefinition channelId=\"a\"><commonframe:bitCounts>8</commonframe:bitCounts>"
    "</commonframe:channelImageDefinition>"
    "<commonframe:channelImageDefinition channelId=\"b\"><commonframe:bitCounts>8</commonframe:bitCounts>"
    "</commonframe:channelImageDefinition>"
    "<commonframe:other><commonframe:imageDefinition><base:width>3</base:width></commonframe:imageDefinition>"
    "</commonframe:other>"
    "</frame:frameProperties>";

// Each search resumes one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa". The counts are therefore exact, and a duplicated element shows up as well
// as a missing one.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// One edit and the texts it must leave behind. The four numbers go to EditFrameProperties as they
// stand, so -1 in a field asks for that element to stay as kFrame has it.
struct EditCase {
    const char* name;
    int32_t width, height, depth, bitCount;
    std::vector<std::pair<std::string, size_t>> expected;  // element text, times found
};

TEST(EditFrameProperties, WritesTheGivenValuesAndKeepsTheOthers)
{
    // The bit count lands in three places: once as base:bitCounts in the image definition and once
    // in each of the two channel definitions, hence the 2 for commonframe:bitCounts. The width of
    // 3 belongs to the nested image definition and must survive the edit to 640.
    const EditCase cases[] = {
        {"all four",
         640, 480, 2, 12,
         {{"<base:width>640</base:width>", 1}, {"<base:height>480</base:height>", 1},
          {"<base:depth>2</base:depth>", 1}, {"<base:bitCounts>12</base:bitCounts>", 1},
          {"<commonframe:bitCounts>12</commonframe:bitCounts>", 2}, {"<base:width>3</base:width>", 1},
          {"<base:colorType>GlayScale</base:colorType>", 1}}},
        {"height only",
         -1, 480, -1, -1,
         {{"<base:width>8</base:width>", 1}, {"<base:height>480</base:height>", 1},
          {"<base:depth>1</base:depth>", 1}, {"<base:bitCounts>8</base:bitCounts>", 1},
          {"<commonframe:bitCounts>8</commonframe:bitCounts>", 2}}},
        {"bit count only",
         -1, -1, -1, 16,
         {{"<base:width>8</base:width>", 1}, {"<base:height>4</base:height>", 1},
          {"<base:bitCounts>16</base:bitCounts>", 1}, {"<commonframe:bitCounts>16</commonframe:bitCounts>", 2}}},
    };
    for (const EditCase& edit : cases) {
        SCOPED_TRACE(edit.name);
        std::string text;
        ASSERT_EQ(EditFrameProperties(kFrame, edit.width, edit.height, edit.depth, edit.bitCount, text),
                  AC_RESULT_SUCCESS);
        for (const auto& [part, times] : edit.expected) {
            EXPECT_EQ(Count(text, part), times) << part << "\n" << text;
        }
        // The second channel's attribute must still be there once, so an edit cannot pass by
        // dropping or doubling the definition.
        EXPECT_EQ(Count(text, "channelId=\"b\""), 1u);
    }
}

TEST(EditFrameProperties, TextThatDoesNotParseGivesFailure)
{
    // Three ways not to parse: no text at all, tags closed in the wrong order, and a sound
    // document cut off halfway.
    for (const std::string& bad : {std::string(), std::string("<a><b></a>"), kFrame.substr(0, kFrame.size() / 2)}) {
        // The output starts with a known text, which shows that a failed edit leaves the caller's
        // string untouched.
        std::string text = "kept";
        EXPECT_EQ(EditFrameProperties(bad, 1, 2, 3, 4, text), AC_RESULT_FAILURE) << bad;
        EXPECT_EQ(text, "kept");
    }
}

}  // namespace
