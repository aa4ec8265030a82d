// The LUT, reference-image, annotation and overlay "Update" rules on the
// edit road: _AC_SetLUT and _AC_SetPropertyValue on an area of a file opened
// read-write, the stored section compared byte for byte, the value read back
// through the key's "Get" rule twice, and again after the file was closed
// keeping the edits and opened for reading (plain and forced).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/tests/LutReferenceOverlayRuleRows.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test;

// Changes sections of a stored file and compares them with the fixture texts passed through
// IdentityOutput or ChangedOutput, since an edit writes a whole document anew even where its
// content stays the same. A test first calls Open, which builds the file from RoadSpec, then edits
// through Set or _AC_SetLUT, and compares the section while the area is still open. Reading back
// comes last: ExpectAfterReopening closes the file and drops the handle, so nothing after it may
// use area(), Set or Stored.
constexpr int kFileCode = 1;  // file codes are section types + 1
constexpr int kKeepEdits = 1;

// Text annotation a4 alone: no colour bar, so the edit stores the rule's
// output as it is.
const std::string& TextAnnotationSection()
{
    // Built once and kept for the whole run, so the returned reference stays valid.
    static const std::string text = AnnotationDocument(
        "<annotation:annotations>" +
        FixtureAnnotation("Text", "label", "a4",
                          FixtureRegion("pointRegion", "Point", "<marker:coordinates x=\"12\" y=\"34\"/>"),
                          "<annotation:text>5 \xc2\xb5m</annotation:text>") +
        "</annotation:annotations><annotation:auxiliaries/>");
    return text;
}

// A 1000 x 800 image set with the fixture sections (the LUT tables hold
// CH10 before CH1, as a prefix match would find it).
NoxImageSetSpec RoadSpec(const std::string& annotations)
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes.clear();
    spec.width = kRuleImageSize.x;
    spec.height = kRuleImageSize.y;
    spec.extraSections[NOXL_SECTION_IMAGE_ANNOTATION + kFileCode] = vordal::nox::XmlBody(annotations);
    spec.extraSections[NOXL_SECTION_IMAGE_OVERLAY_ITEM + kFileCode] = vordal::nox::XmlBody(OverlaySection());
    spec.extraSections[kReferenceInformationFileCode] = ReferenceBodyOf(ReferenceTexts());
    spec.extraSections[kLutFileCode] = LutTableWith(Ch1Lut());
    // Both LUT sections start with the same table, so an edit that lands in the wrong one shows up
    // in the comparison.
    spec.extraSections[kReferenceLutFileCode] = LutTableWith(Ch1Lut());
    return spec;
}

// A key that cannot be read becomes a Fails answer with its result code. Callers can then compare
// one RuleAnswer for success and failure alike, and the record is used only after a successful
// read.
RuleAnswer AnswerOn(AC_HAREA area, const std::wstring& key, const RuleParams& params, const std::wstring& name)
{
    const AreaProperty property(area, key.c_str(), params);
    return property.result() == AC_RESULT_SUCCESS ? AnswerOf(&property.record(), name) : Fails(property.result());
}

class EditRoad : public ::testing::Test {
protected:
    // Called by the tests rather than from SetUp, because they choose the annotation document. It
    // has to run before area(), Set or Stored, which all go through file_.
    void Open(const std::string& annotations = AnnotationSection())
    {
        WriteImageSet(path(), RoadSpec(annotations));
        file_ = std::make_unique<StoredNoxFile>(path(), AC_OM_READ_WRITE);
    }
    std::filesystem::path path() const { return dir_ / "road.nox"; }
    AC_HAREA area() const { return &file_->area(); }

    // Reads the property for the key and parameters, then changes the one named value through its
    // record. Each call reads the property anew, so the second of two edits does not reuse the
    // record of the first.
    AC_Result Set(const std::wstring& key, const RuleParams& params, const std::wstring& name,
                  const std::vector<RuleValue>& values)
    {
        const AreaProperty property(area(), key.c_str(), params);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_EQ(property.result(), AC_RESULT_SUCCESS);
        std::vector<AC_VALUE> acValues = AcValuesOf(values);
        return _AC_SetPropertyValue(&property.record(), name.c_str(), acValues.data(),
                                    static_cast<int>(acValues.size()));
    }
    std::string Stored(NOXL_SectionType type) const { return Section(file_->area(), type); }
    // The body bytes exactly as they are held, for comparison with a complete expected body.
    static std::string Section(tagAREA_HANDLE& area, NOXL_SectionType type)
    {
        const CImageSetMetaInfo& sections = *area.pimage_set_meta_info;
        return std::string(reinterpret_cast<const char*>(sections.GetSectionBody(type)),
                           static_cast<size_t>(sections.GetSectionSize(type)));
    }
    // The document text as the edit code itself reads it, for sections that are compared as XML
    // and not as a raw body.
    std::string StoredText(NOXL_SectionType type)
    {
        std::string text;
        EXPECT_EQ(ReadEditableSectionText(&file_->area(), type, text), AC_RESULT_SUCCESS);
        return text;
    }

    // check runs twice on the open area, then, after closing with the edits
    // kept, on the file opened plain and forced.
    template <typename Check>
    void ExpectAfterReopening(Check check)
    {
        check(area());
        // The second read shows that the first one left nothing behind that changes the answer.
        check(area());
        // The order matters: the area is released with the edits kept, then the file is closed,
        // and only then is it opened again under the same path. After the reset file_ is null.
        EXPECT_EQ(file_->ReleaseArea(kKeepEdits), AC_RESULT_SUCCESS);
        EXPECT_EQ(file_->Close(), AC_RESULT_SUCCESS);
        file_.reset();
        for (const int mode : {AC_OM_READ, AC_OM_FORCE}) {
            SCOPED_TRACE(mode);
            const ReadBack reopened(path(), mode);
            // On failure this leaves only the helper, and the calling test goes on, so the call
            // belongs at the end of a test.
            ASSERT_EQ(reopened.opened(), AC_RESULT_SUCCESS);
            check(reopened.area());
        }
    }
    void ExpectReadsBack(const std::wstring& key, const RuleParams& params, const std::wstring& name,
                         const RuleAnswer& expected)
    {
        ExpectAfterReopening([&](AC_HAREA opened) { EXPECT_EQ(AnswerOn(opened, key, params, name), expected); });
    }

    // Declared before file_, so it is destroyed after it: the file object is gone before the
    // directory goes.
    TempDir dir_;
    std::unique_ptr<StoredNoxFile> file_;
};

// The texts of the reference section as the edit writes them: every channel
// document through the rule, and the image definitions of the request's
// channels (all without a channel id).
std::vector<std::string> ThroughTheRule(const std::vector<std::string>& texts, bool allDefinitions)
{
    // Starts as a copy, so a text in a slot not named below is expected byte for byte as it was.
    std::vector<std::string> out = texts;
    for (const int slot : {kLsmChannel1, kLsmChannel2, kCameraChannel3}) out[slot] = IdentityOutput(texts[slot]);
    if (allDefinitions) {
        for (const int slot : {kLsmDefinition1, kLsmDefinition2, kCameraDefinition3}) {
            out[slot] = IdentityOutput(texts[slot]);
        }
    }
    return out;
}

TEST_F(EditRoad, ReferenceNameChangesTheNamedChannelsDocumentOnly)
{
    Open();
    // The request names channel 2 by its "_ref" id, and the edit has to reach that channel's
    // document and its image definition.
    const RuleParams ref2 = {{L"channelId", L"2_ref"}};
    // A read first: the reference texts are then cut into files of their own.
    EXPECT_EQ(AnswerOn(area(), L"ReferenceChannelInfo", ref2, L"name"), Gives({S(L"")}));
    ASSERT_EQ(Set(L"ReferenceChannelInfo", ref2, L"name", {S(L"Second")}), AC_RESULT_SUCCESS);

    std::vector<std::string> expected = ThroughTheRule(ReferenceTexts(), false);
    // The document has no name element yet, which is why the read above gives an empty string. The
    // edit inserts one directly before the length element.
    expected[kLsmChannel2] = ChangedOutput(ReferenceTexts()[kLsmChannel2],
                                           {{"<commonphase:length>", "<commonphase:name>Second</commonphase:name><commonphase:length>"}});
    // Only the definition of the requested channel goes through the rule; those of channels 1 and
    // 3 keep their original bytes.
    expected[kLsmDefinition2] = IdentityOutput(ReferenceTexts()[kLsmDefinition2]);
    EXPECT_EQ(Stored(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION), ReferenceBodyOf(expected));
    // The neighbouring channel still answers with its old name.
    EXPECT_EQ(AnswerOn(area(), L"ReferenceChannelInfo", {{L"channelId", L"1_ref"}}, L"name"), Gives({S(L"Ch1")}));
    ExpectReadsBack(L"ReferenceChannelInfo", ref2, L"name", Gives({S(L"Second")}));
}

TEST_F(EditRoad, ReferenceImageSizeChangesEveryImageDefinition)
{
    Open();
    // The key answers with the camera definition's 640 x 480, although the two LSM definitions
    // hold 512 x 256. Reading the new size back would therefore not prove that those two changed;
    // the comparison of the whole body does.
    EXPECT_EQ(AnswerOn(area(), L"ReferenceImageSize", {}, L"size"), Gives({P(640, 480)}));
    ASSERT_EQ(Set(L"ReferenceImageSize", {}, L"size", {P(320, 240)}), AC_RESULT_SUCCESS);

    // No channel is named in the request, so the definitions of all three channels pass through
    // the rule.
    std::vector<std::string> expected = ThroughTheRule(ReferenceTexts(), true);
    expected[kLsmDefinition1] = ChangedOutput(ReferenceTexts()[kLsmDefinition1],
                                              {{"<base:width>512</base:width><base:height>256</base:height>",
                                                "<base:width>320</base:width><base:height>240</base:height>"}});
    expected[kLsmDefinition2] = ChangedOutput(ReferenceTexts()[kLsmDefinition2],
                                              {{"<base:width>512</base:width><base:height>256</base:height>",
                                                "<base:width>320</base:width><base:height>240</base:height>"}});
    expected[kCameraDefinition3] = ChangedOutput(ReferenceTexts()[kCameraDefinition3],
                                                 {{"<base:width>640</base:width><base:height>480</base:height>",
                                                   "<base:width>320</base:width><base:height>240</base:height>"}});
    EXPECT_EQ(Stored(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION), ReferenceBodyOf(expected));
    ExpectReadsBack(L"ReferenceImageSize", {}, L"size", Gives({P(320, 240)}));
}

TEST_F(EditRoad, ReferencePixelLengthWithTwentyDecimals)
{
    Open();
    ASSERT_EQ(Set(L"ReferencePixelLength", {}, L"yLength", {D(0.75)}), AC_RESULT_SUCCESS);
    const std::string body = Stored(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION);
    size_t count = 0;
    // Counts the matches by searching on from one character behind the last one. The element
    // carries 0.75 padded to twenty decimals, so a shorter spelling of the same number would not
    // be counted.
    for (size_t at = body.find("<commonparam:y>0.75000000000000000000</commonparam:y>"); at != std::string::npos;
         at = body.find("<commonparam:y>0.75000000000000000000</commonparam:y>", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 3u);  // every channel document
    ExpectReadsBack(L"ReferencePixelLength", {}, L"yLength", Gives({D(0.75)}));
}

TEST_F(EditRoad, ReferenceOffset)
{
    Open();
    const RuleParams ref3 = {{L"channelId", L"3_ref"}};
    // A negative value, so the sign has to survive storing and reading.
    ASSERT_EQ(Set(L"ReferenceChannelAdditionalInfo", ref3, L"offsetY", {I(-9)}), AC_RESULT_SUCCESS);
    ExpectReadsBack(L"ReferenceChannelAdditionalInfo", ref3, L"offsetY", Gives({I(-9)}));
}

TEST_F(EditRoad, TextOfATextAnnotation)
{
    Open(TextAnnotationSection());
    const RuleParams a4 = {{L"objectId", L"a4"}};
    // The call takes the micro sign as one wide character, while the stored text holds it as the
    // two UTF-8 bytes c2 b5.
    ASSERT_EQ(Set(L"AnnotationInfo", a4, L"text", {S(L"10 \u00b5m")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(StoredText(NOXL_SECTION_IMAGE_ANNOTATION),
              ChangedOutput(TextAnnotationSection(), {{"<annotation:text>5 \xc2\xb5m</annotation:text>",
                                                       "<annotation:text>10 \xc2\xb5m</annotation:text>"}}));
    ExpectReadsBack(L"AnnotationInfo", a4, L"text", Gives({S(L"10 \u00b5m")}));
}

// "x y width height" of the stored colour bar of an object id (in any
// attribute order).
std::string StoredBar(const std::string& text, const std::string& objectId)
{
    const size_t annotation = text.find("objectId=\"" + objectId + "\"");
    const size_t at = text.find("<marker:coordinates ", annotation);
    if (annotation == std::string::npos || at == std::string::npos) return "<none>";
    const std::string element = text.substr(at, text.find('>', at) - at);
    std::map<std::string, std::string> attributes;
    // The raw string needs its own delimiter, because the pattern contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    const std::regex attribute(R"re(([a-z]+)="([^"]*)")re");
    for (std::sregex_iterator it(element.begin(), element.end(), attribute), end; it != end; ++it) {
        attributes[(*it)[1]] = (*it)[2];
    }
    // An attribute that is missing shows up as an empty field, since operator[] adds an empty
    // string for it.
    return attributes["x"] + " " + attributes["y"] + " " + attributes["width"] + " " + attributes["height"];
}

// Bars are edited in pixels and stored in bar units; a bar the edit leaves
// keeps its stored units (a round trip would turn 333 into 330).
TEST_F(EditRoad, ColourBarsStoredInBarUnits)
{
    Open();
    const RuleParams a1 = {{L"objectId", L"a1"}};
    const RuleParams b2 = {{L"objectId", L"b2"}};
    // On the 1000 x 800 image, 100 pixels of width and 80 of height are a tenth of each side and
    // are both stored as 1000, so a unit is one ten-thousandth of the side.
    ASSERT_EQ(Set(L"AnnotationInfo", a1, L"data", {R(0, 0, 100, 80)}), AC_RESULT_SUCCESS);
    std::string text = StoredText(NOXL_SECTION_IMAGE_ANNOTATION);
    EXPECT_EQ(StoredBar(text, "a1"), "0 0 1000 1000");
    // Not touched by the edit of a1. 333 units are 33.3 pixels; going through 33 whole pixels
    // would give 330.
    EXPECT_EQ(StoredBar(text, "b2"), "0 1 333 500");
    // This bar touches the right and bottom edges, 950 + 50 = 1000 and 720 + 80 = 800, and x and y
    // are then stored as 1. A width of 50 pixels becomes 500 units.
    ASSERT_EQ(Set(L"AnnotationInfo", b2, L"data", {R(950, 720, 50, 80)}), AC_RESULT_SUCCESS);
    text = StoredText(NOXL_SECTION_IMAGE_ANNOTATION);
    EXPECT_EQ(StoredBar(text, "b2"), "1 1 500 1000");
    EXPECT_EQ(StoredBar(text, "a1"), "0 0 1000 1000");
    // The value comes back as four corner points, clockwise from the top left, with the last pixel
    // included: 950 + 50 - 1 = 999 and 720 + 80 - 1 = 799.
    ExpectReadsBack(L"AnnotationInfo", b2, L"data", Gives({P(950, 720), P(999, 720), P(999, 799), P(950, 799)}));
}

TEST_F(EditRoad, OverlayTypeStoredInTheFilesWords)
{
    Open();
    // The layer is part of the request because the id alone does not settle the object: the tests
    // below use o1 in the TOP layer.
    const RuleParams middle = {{L"layer", L"MIDDLE"}, {L"objectId", L"o1"}};
    // Callers use capitals, the file uses "Annotation"; the edit translates one way and the read
    // at the end translates back.
    ASSERT_EQ(Set(L"OverlayItemInfo", middle, L"overlayType", {S(L"ANNOTATION")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(StoredText(NOXL_SECTION_IMAGE_OVERLAY_ITEM),
              ChangedOutput(OverlaySection(), {{"<overlay:overlayType>Auxiliary</overlay:overlayType>",
                                                "<overlay:overlayType>Annotation</overlay:overlayType>"}}));
    ExpectReadsBack(L"OverlayItemInfo", middle, L"overlayType", Gives({S(L"ANNOTATION")}));
}

TEST_F(EditRoad, BoldSetThenCleared)
{
    Open();
    const RuleParams top = {{L"layer", L"TOP"}, {L"objectId", L"o1"}};
    ASSERT_EQ(Set(L"OverlayItemInfo", top, L"isBoldStyle", {I(1)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(AnswerOn(area(), L"OverlayItemInfo", top, L"isBoldStyle"), Gives({I(1)}));
    ASSERT_EQ(Set(L"OverlayItemInfo", top, L"isBoldStyle", {I(0)}), AC_RESULT_SUCCESS);
    // Clearing the style leaves no trace of having set it: the section equals the fixture as the
    // rule writes it without any change.
    EXPECT_EQ(StoredText(NOXL_SECTION_IMAGE_OVERLAY_ITEM), IdentityOutput(OverlaySection()));
    ExpectReadsBack(L"OverlayItemInfo", top, L"isBoldStyle", Gives({I(0)}));
}

// Unknown names and requests selecting nothing store the section unchanged
// (as the rule writes it) with result 0.
TEST_F(EditRoad, EditsSelectingNothingKeepTheSections)
{
    Open();
    // The first case asks for an unknown value name of an existing object, the second for a known
    // name of an object that does not exist.
    const struct {
        const wchar_t* key;
        RuleParams params;
        const wchar_t* name;
        NOXL_SectionType section;
        const std::string& before;
    } cases[] = {
        {L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o1"}}, L"colour", NOXL_SECTION_IMAGE_OVERLAY_ITEM,
         OverlaySection()},
        {L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"zz"}}, L"size", NOXL_SECTION_IMAGE_OVERLAY_ITEM,
         OverlaySection()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        // Success here means that the rule ran, not that a value was changed.
        EXPECT_EQ(Set(c.key, c.params, c.name, {I(1)}), AC_RESULT_SUCCESS);
        EXPECT_EQ(StoredText(c.section), IdentityOutput(c.before));
    }
    // Channel 9 matches none of the channels, so no name is inserted and no definition passes
    // through the rule, but the three channel documents are still written anew.
    EXPECT_EQ(Set(L"ReferenceChannelInfo", {{L"channelId", L"9_ref"}}, L"name", {S(L"x")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Stored(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION), ReferenceBodyOf(ThroughTheRule(ReferenceTexts(), false)));
}



// Tables of 256 entries with the colours of LutTableText(256).
struct FullTables {
    // The three ramps differ, so swapped colours would be noticed. Blue wraps at 256: entry 37 has
    // red 37, green 218 and blue 259 & 255 = 3, which is 25da0300 in the table text.
    FullTables()
    {
        for (int i = 0; i < kEntries; ++i) {
            red.push_back(i);
            green.push_back(255 - i);
            blue.push_back((i * 7) & 255);
        }
    }
    static constexpr int kEntries = 256;
    std::vector<int> red, green, blue;
};

// The channel's table as _AC_GetLut hands it out.
FullTables TablesOf(AC_HAREA area, const wchar_t* channel)
{
    // The constructor has already given each vector 256 elements, which is the room the call needs
    // for kEntries values.
    FullTables read;
    int count = 0;
    EXPECT_EQ(_AC_GetLut(area, channel, read.red.data(), read.green.data(), read.blue.data(), FullTables::kEntries,
                         &count),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(count, FullTables::kEntries);
    return read;
}

TEST_F(EditRoad, SetLutWritesTheTableTextOfThatChannelOnly)
{
    Open();
    FullTables tables;
    ASSERT_EQ(_AC_SetLUT(area(), L"CH1", tables.red.data(), tables.green.data(), tables.blue.data(),
                         FullTables::kEntries),
              AC_RESULT_SUCCESS);
    const std::string text = Utf16ToUtf8(LutTableText(FullTables::kEntries));
    // 256 entries of eight digits each.
    ASSERT_EQ(text.size(), 2048u);
    // CH10 comes first and keeps its entry byte for byte.
    EXPECT_EQ(Stored(NOXL_SECTION_LUT),
              LutTableWith(ChangedOutput(Ch1Lut(), {{"<lut:data>ff000000</lut:data>",
                                                     "<lut:data>" + text + "</lut:data>"}})));
    // Compares the tables from _AC_GetLut instead of a property value, so the stored text is also
    // checked for being turned back into the same numbers.
    ExpectAfterReopening([&](AC_HAREA opened) {
        const FullTables read = TablesOf(opened, L"CH1");
        EXPECT_EQ(read.red, tables.red);
        EXPECT_EQ(read.green, tables.green);
        EXPECT_EQ(read.blue, tables.blue);
    });
}

TEST_F(EditRoad, LutGammaOfTheNamedChannelOnly)
{
    Open();
    // The plane is chosen along with the channel, because the gamma belongs to one colour of the
    // table.
    const RuleParams red = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    ASSERT_EQ(Set(L"LUTInfo", red, L"gamma", {D(1.5)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Stored(NOXL_SECTION_LUT),
              LutTableWith(ChangedOutput(Ch1Lut(), {{"<lut:gamma>2.2</lut:gamma>", "<lut:gamma>1.5</lut:gamma>"}})));
    // The reference section holds a CH1 entry too, and it must not follow the edit.
    EXPECT_EQ(Stored(NOXL_SECTION_REFERENCE_LUT), LutTableWith(Ch1Lut()));
    ExpectReadsBack(L"LUTInfo", red, L"gamma", Gives({D(1.5)}));
}

TEST_F(EditRoad, LutLinearZeroIsStoredFalse)
{
    Open();
    const RuleParams red = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    // Passed and read back as the number 0, but stored as the word "false".
    ASSERT_EQ(Set(L"LUTInfo", red, L"linear", {I(0)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Stored(NOXL_SECTION_LUT),
              LutTableWith(ChangedOutput(Ch1Lut(), {{"<lut:linear>true</lut:linear>",
                                                     "<lut:linear>false</lut:linear>"}})));
    ExpectReadsBack(L"LUTInfo", red, L"linear", Gives({I(0)}));
}

TEST_F(EditRoad, LutHighResolutionSetTwice)
{
    Open();
    const RuleParams red = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    ASSERT_EQ(Set(L"LUTInfo", red, L"highlightHighResolutionPercent", {D(99.5)}), AC_RESULT_SUCCESS);
    // The first edit adds the element behind highlightPercent, and the second has to replace its
    // value. The expected text holds the element once, with 98.25, and leaves the plain percentage
    // at 99.
    ASSERT_EQ(Set(L"LUTInfo", red, L"highlightHighResolutionPercent", {D(98.25)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Stored(NOXL_SECTION_LUT),
              LutTableWith(ChangedOutput(Ch1Lut(), {{"<lut:highlightPercent>99</lut:highlightPercent>",
                                                     "<lut:highlightPercent>99</lut:highlightPercent>"
                                                     "<lut:highlightHighResolutionPercent>98.25"
                                                     "</lut:highlightHighResolutionPercent>"}})));
    ExpectReadsBack(L"LUTInfo", red, L"highlightHighResolutionPercent", Gives({D(98.25)}));
}

// A reference LUT edit changes the reference LUT section only.
TEST_F(EditRoad, ReferenceLutEditChangesTheReferenceSectionOnly)
{
    Open();
    // The "_ref" id selects the entry stored as CH1 in the reference section; the ending is not
    // part of the stored name.
    const RuleParams red = {{L"channelId", L"CH1_ref"}, {L"planeName", L"red"}};
    ASSERT_EQ(Set(L"ReferenceLUTInfo", red, L"gamma", {D(1.5)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Stored(NOXL_SECTION_REFERENCE_LUT),
              LutTableWith(ChangedOutput(Ch1Lut(), {{"<lut:gamma>2.2</lut:gamma>", "<lut:gamma>1.5</lut:gamma>"}})));
    EXPECT_EQ(Stored(NOXL_SECTION_LUT), LutTableWith(Ch1Lut()));
    // Equal bytes alone would not reveal a section that was written back unchanged, so the updated
    // mark is checked as well.
    EXPECT_FALSE(file_->area().pimage_set_meta_info->IsSectionUpdated(NOXL_SECTION_LUT));
    ExpectReadsBack(L"ReferenceLUTInfo", red, L"gamma", Gives({D(1.5)}));
}

}  // namespace
