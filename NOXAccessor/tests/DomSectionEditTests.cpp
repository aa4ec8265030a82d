// DOM edits of the stored sections of a read-write area: each editor's
// request checks, what it stores (and that a refused or failed edit stores
// nothing), what the next property read answers, and damaged bodies.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/fuzz/SectionEditExercise.h"
#include "NOXAccessor/tests/SectionDocument.h"
#include "NOXAccessor/tests/ModelPropertyTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/AcValues.h"
#include "tests/support/FuzzCorpus.h"

namespace {

using vordal::test::AreaProperty;
using vordal::test::Double;
using vordal::test::ImageSetArea;
using vordal::test::Integer;
using vordal::test::NoxImageSetSpec;
using vordal::test::SectionDocument;
using vordal::test::Text;
namespace nox = vordal::nox;

constexpr int kFileInformationCode = NOXL_SECTION_FILE_INFORMATION + 1;
constexpr int kImagePropertiesCode = NOXL_SECTION_IMAGE_PROPERTIES + 1;

// Work tags "old" and "older"; CH1 counts no photons; camera exposure
// settings of CH1 (with "locked") and CH2 (without).
const char kImagePropertiesBody[] = R"(
  <commonimage:general>
    <base:tags>old</base:tags>
    <base:tags>older</base:tags>
  </commonimage:general>
  <commonimage:acquisition>
    <commonimage:phase>
      <commonphase:group>
        <commonphase:channel id="CH1">
          <root:productData>
            <qdCommonphase:enableDisplayPhoton>false</qdCommonphase:enableDisplayPhoton>
          </root:productData>
        </commonphase:channel>
      </commonphase:group>
    </commonimage:phase>
    <commonimage:imagingParam>
      <cameraparam:exposureMode>
        <cameraparam:mode>Auto</cameraparam:mode>
      </cameraparam:exposureMode>
      <cameraparam:channelParam id="CH1">
        <cameraparam:exposure>
          <cameraparam:autoExposure locked="false">
            <cameraparam:autoExposureType>Average</cameraparam:autoExposureType>
            <cameraparam:targetValue>50</cameraparam:targetValue>
            <cameraparam:maxExposureTime>100.0</cameraparam:maxExposureTime>
            <cameraparam:spotSize>2.5</cameraparam:spotSize>
            <cameraparam:exposureAdjustment>-1</cameraparam:exposureAdjustment>
            <cameraparam:sflMode>false</cameraparam:sflMode>
          </cameraparam:autoExposure>
          <cameraparam:manualExposure>
            <cameraparam:exposureTime>20.0</cameraparam:exposureTime>
          </cameraparam:manualExposure>
        </cameraparam:exposure>
      </cameraparam:channelParam>
      <cameraparam:channelParam id="CH2">
        <cameraparam:exposure>
          <cameraparam:autoExposure>
            <cameraparam:targetValue>10</cameraparam:targetValue>
          </cameraparam:autoExposure>
        </cameraparam:exposure>
      </cameraparam:channelParam>
    </commonimage:imagingParam>
  </commonimage:acquisition>
)";

// An id, no family id, parent ids P1 and P2.
const char kFileInformationBody[] = R"(
  <fileinfo:version>1.0.0.0</fileinfo:version>
  <fileinfo:id>ID-1</fileinfo:id>
  <fileinfo:parentId>P1</fileinfo:parentId>
  <fileinfo:parentId>P2</fileinfo:parentId>
)";

NoxImageSetSpec SectionSpec()
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}, {"CH2"}};
    spec.axes.clear();
    spec.extraSections[kImagePropertiesCode] = nox::XmlBody(
        SectionDocument("lsmimage:imageProperties",
                 {"lsmimage", "commonimage", "base", "commonphase", "root", "qdCommonphase", "cameraparam"},
                 kImagePropertiesBody));
    spec.extraSections[kFileInformationCode] =
        nox::XmlBody(SectionDocument("fileinfo:fileInfomation", {"fileinfo"}, kFileInformationBody));
    return spec;
}

class DomSectionEdits : public ::testing::Test {
protected:
    tagAREA_HANDLE& area() { return sections_.area(); }
    std::string Stored(NOXL_SectionType type)
    {
        std::string text;
        EXPECT_EQ(ReadEditableSectionText(&area(), type, text), AC_RESULT_SUCCESS);
        return text;
    }
    bool Updated(NOXL_SectionType type) { return sections_.sections().IsSectionUpdated(type); }
    // The string values of a parameter as the next read answers them.
    std::vector<std::wstring> Read(const wchar_t* key, const vordal::test::Params& params, const wchar_t* name)
    {
        const AreaProperty property(sections_.handle(), key, params);
        EXPECT_EQ(property.result(), AC_RESULT_SUCCESS);
        if (property.result() != AC_RESULT_SUCCESS) return {};
        const vordal::test::Answer answer = vordal::test::Ask(&property.record(), name);
        EXPECT_EQ(answer.result, AC_RESULT_SUCCESS);
        std::vector<std::wstring> texts;
        for (int i = 0; i < answer.count && i < static_cast<int>(answer.values.size()); ++i) {
            const AC_VALUE& value = answer.values[static_cast<size_t>(i)];
            if (value.nType == AC_VT_STRING) texts.push_back(value.value.pszString);
            if (value.nType == AC_VT_INTEGER) texts.push_back(std::to_wstring(value.value.nInteger));
            if (value.nType == AC_VT_DOUBLE) texts.push_back(std::to_wstring(value.value.dDouble));
        }
        return texts;
    }
    AC_Result CameraAe(const char* channel, const wchar_t* name, std::vector<AC_VALUE> values)
    {
        return EditXmlCameraAeInfoByDom(&area(), channel, values.data(), static_cast<int>(values.size()), name);
    }
    // Sets the area's section set to one without any section for a call.
    template <typename Call>
    AC_Result WithoutSections(Call call)
    {
        CImageSetMetaInfo empty;
        CImageSetMetaInfo* kept = area().pimage_set_meta_info;
        area().pimage_set_meta_info = &empty;
        const AC_Result result = call();
        area().pimage_set_meta_info = kept;
        return result;
    }

    ImageSetArea sections_{SectionSpec(), AC_OM_READ_WRITE};
};

TEST_F(DomSectionEdits, CameraAutoExposureRequests)
{
    const struct {
        const char* channel;
        const wchar_t* name;
        std::vector<AC_VALUE> values;
        AC_Result result;
    } refused[] = {
        {"CH1", L"locked", {Text(L"TRUE")}, AC_RESULT_INVALID_PARAM},
        {"CH1", L"sflMode", {Text(L"yes")}, AC_RESULT_INVALID_PARAM},
        {"CH1", L"targetValue", {Double(7)}, AC_RESULT_INVALID_PARAM},
        {"CH1", L"maxExposureTime", {Integer(7)}, AC_RESULT_INVALID_PARAM},
        {"CH1", L"spotSize", {Text(L"1.5")}, AC_RESULT_INVALID_PARAM},
        {"CH1", L"gain", {Double(7)}, AC_RESULT_INVALID_PARAM},
        {"CH1", L"targetValue", {Integer(7), Integer(8)}, AC_RESULT_INVALID_PARAM},
        {"CH1", L"targetValue", {}, AC_RESULT_INVALID_PARAM},
        // The element of CH2 has no "locked" attribute; CH9 has none at all.
        {"CH2", L"locked", {Text(L"true")}, AC_RESULT_PROPERTY_NOT_FOUND},
        {"CH9", L"targetValue", {Integer(7)}, AC_RESULT_PROPERTY_NOT_FOUND},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.channel) + "/" + Utf16ToUtf8(c.name));
        EXPECT_EQ(CameraAe(c.channel, c.name, c.values), c.result);
        EXPECT_FALSE(Updated(NOXL_SECTION_IMAGE_PROPERTIES));
    }
    EXPECT_EQ(WithoutSections([&] { return CameraAe("CH1", L"targetValue", {Integer(7)}); }),
              AC_RESULT_INVALID_PARAM);

    const struct {
        const wchar_t* name;
        AC_VALUE value;
        const char* stored;
        const wchar_t* read;
    } edits[] = {
        {L"locked", Text(L"true"), "<cameraparam:autoExposure locked=\"true\">", L"true"},
        {L"targetValue", Integer(77), "<cameraparam:targetValue>77</cameraparam:targetValue>", L"77"},
        {L"maxExposureTime", Double(250.5), "<cameraparam:maxExposureTime>250.5</cameraparam:maxExposureTime>",
         L"250.500000"},
        {L"exposureAdjustment", Integer(2), "<cameraparam:exposureAdjustment>2</cameraparam:exposureAdjustment>",
         L"2"},
        {L"autoExposureType", Text(L"Spot"), "<cameraparam:autoExposureType>Spot</cameraparam:autoExposureType>",
         L"Spot"},
        {L"sflMode", Text(L"true"), "<cameraparam:sflMode>true</cameraparam:sflMode>", L"true"},
        {L"manualExposureTime", Double(40), "<cameraparam:exposureTime>40.0</cameraparam:exposureTime>",
         L"40.000000"},
        {L"exposureMode", Text(L"Manual"), "<cameraparam:mode>Manual</cameraparam:mode>", L"Manual"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(Utf16ToUtf8(e.name));
        EXPECT_EQ(CameraAe("CH1", e.name, {e.value}), AC_RESULT_SUCCESS);
        EXPECT_NE(Stored(NOXL_SECTION_IMAGE_PROPERTIES).find(e.stored), std::string::npos);
        EXPECT_EQ(Read(L"CameraAeInfo", {{L"channelId", L"CH1"}}, e.name), std::vector<std::wstring>{e.read});
    }
}

TEST_F(DomSectionEdits, ChannelImageType)
{
    const auto edit = [&](const wchar_t* name, std::vector<AC_VALUE> values) {
        return EditXmlBIOChanImgTypByDom(&area(), "CH1", values.data(), static_cast<int>(values.size()), name);
    };
    EXPECT_EQ(edit(L"imageType", {Text(L"photon")}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(edit(L"imageType", {Integer(1)}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(edit(L"imageType", {Text(L"PHOTON"), Text(L"PHOTON")}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(edit(L"type", {Text(L"PHOTON")}), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(Updated(NOXL_SECTION_IMAGE_PROPERTIES));
    std::vector<AC_VALUE> photon = {Text(L"PHOTON")};
    EXPECT_EQ(EditXmlBIOChanImgTypByDom(&area(), "CH7", photon.data(), 1, L"imageType"),
              AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_FALSE(Updated(NOXL_SECTION_IMAGE_PROPERTIES));
    EXPECT_EQ(WithoutSections([&] { return edit(L"imageType", {Text(L"PHOTON")}); }), AC_RESULT_INVALID_PARAM);

    EXPECT_EQ(edit(L"imageType", {Text(L"PHOTON")}), AC_RESULT_SUCCESS);
    EXPECT_NE(Stored(NOXL_SECTION_IMAGE_PROPERTIES)
                  .find("<qdCommonphase:enableDisplayPhoton>true</qdCommonphase:enableDisplayPhoton>"),
              std::string::npos);
    EXPECT_EQ(Read(L"BIO_ChannelImageType", {{L"channelId", L"CH1"}}, L"imageType"),
              std::vector<std::wstring>{L"PHOTON"});
    EXPECT_EQ(edit(L"imageType", {Text(L"NON_PHOTON")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Read(L"BIO_ChannelImageType", {{L"channelId", L"CH1"}}, L"imageType"),
              std::vector<std::wstring>{L"NON_PHOTON"});
}

TEST_F(DomSectionEdits, WorkTagsBecomeExactlyTheValues)
{
    std::vector<AC_VALUE> mixed = {Text(L"b"), Integer(1)};
    EXPECT_EQ(EditXmlWorkTagListByDom(&area(), mixed.data(), 2), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(EditXmlWorkTagListByDom(&area(), nullptr, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(Updated(NOXL_SECTION_IMAGE_PROPERTIES));
    std::vector<AC_VALUE> tags = {Text(L"b"), Text(L"a")};
    EXPECT_EQ(WithoutSections([&] { return EditXmlWorkTagListByDom(&area(), tags.data(), 2); }),
              AC_RESULT_NO_SECTION);

    EXPECT_EQ(Read(L"WorkTagList", {}, L"tags"), (std::vector<std::wstring>{L"old", L"older"}));
    EXPECT_EQ(EditXmlWorkTagListByDom(&area(), tags.data(), 2), AC_RESULT_SUCCESS);
    EXPECT_EQ(Read(L"WorkTagList", {}, L"tags"), (std::vector<std::wstring>{L"b", L"a"}));
    const std::string text = Stored(NOXL_SECTION_IMAGE_PROPERTIES);
    EXPECT_EQ(text.find("old"), std::string::npos);
    EXPECT_LT(text.find("<base:tags>b</base:tags>"), text.find("<base:tags>a</base:tags>"));
}

TEST_F(DomSectionEdits, IdentifiersAndParentIds)
{
    const auto id = [&](const wchar_t* name, std::vector<AC_VALUE> values) {
        return EditXmlIdInfoByDom(&area(), values.data(), static_cast<int>(values.size()), name);
    };
    EXPECT_EQ(id(L"parentId", {Text(L"X")}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(id(L"id", {Integer(3)}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(id(L"id", {}), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(Updated(NOXL_SECTION_FILE_INFORMATION));
    EXPECT_EQ(WithoutSections([&] { return id(L"id", {Text(L"X")}); }), AC_RESULT_NO_SECTION);

    // The family id is missing: it is added.
    EXPECT_EQ(id(L"familyId", {Text(L"FAM-9")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(id(L"id", {Text(L"ID-2")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Read(L"IdInfo", {}, L"familyId"), std::vector<std::wstring>{L"FAM-9"});
    EXPECT_EQ(Read(L"IdInfo", {}, L"id"), std::vector<std::wstring>{L"ID-2"});

    std::vector<AC_VALUE> parents = {Text(L"Q2"), Text(L"Q1")};
    std::vector<AC_VALUE> mixed = {Text(L"Q2"), Double(1)};
    EXPECT_EQ(EditXmlIdInfoListByDom(&area(), mixed.data(), 2), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(WithoutSections([&] { return EditXmlIdInfoListByDom(&area(), parents.data(), 2); }),
              AC_RESULT_NO_SECTION);
    EXPECT_EQ(EditXmlIdInfoListByDom(&area(), parents.data(), 2), AC_RESULT_SUCCESS);
    EXPECT_EQ(Read(L"IdInfo", {}, L"parentId"), (std::vector<std::wstring>{L"Q2", L"Q1"}));
    EXPECT_EQ(Stored(NOXL_SECTION_FILE_INFORMATION).find("P1"), std::string::npos);
}

TEST(DomSectionChannelEdits, ChannelsMoveInAndOutOfTheirParent)
{
    ImageSetArea sections(vordal::test::ChannelAxisLutSpec(), AC_OM_READ_WRITE);
    tagAREA_HANDLE& area = sections.area();
    const auto topLevel = [&] {
        std::string text;
        EXPECT_EQ(ReadEditableSectionText(&area, NOXL_SECTION_IMAGE_PROPERTIES, text), AC_RESULT_SUCCESS);
        CNOXXmlGenerator reader;
        reader.ReadImageChannelInfo(text.data(), static_cast<int32_t>(text.size()));
        std::vector<std::string> ids;
        for (const auto& entry : *reader.GetChannel()) ids.push_back(entry.first);
        return ids;
    };
    ASSERT_EQ(topLevel(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(EditXmlChannelInfoByDom(&area, "", ""), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(sections.sections().IsSectionUpdated(NOXL_SECTION_IMAGE_PROPERTIES));
    EXPECT_EQ(EditXmlChannelInfoByDom(&area, "C1", ""), AC_RESULT_SUCCESS);
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"A", "B", "C", "C1"}));
    EXPECT_EQ(EditXmlChannelInfoByDom(&area, "A", "C"), AC_RESULT_SUCCESS);
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"B", "C", "C1"}));
}

// A stored body is exactly its length word and that many bytes; a body
// that says otherwise is damaged, and nothing is stored over it.
TEST_F(DomSectionEdits, DamagedBodiesAreRefused)
{
    const std::string shortBody("\x05\x00\x00", 3);
    const std::string pastBody = std::string("\x40\x00\x00\x00", 4) + "<a/>";
    for (const std::string& body : {shortBody, pastBody}) {
        for (const NOXL_SectionType type : {NOXL_SECTION_IMAGE_PROPERTIES, NOXL_SECTION_FILE_INFORMATION}) {
            auto* bytes = new unsigned char[body.size()];
            std::copy(body.begin(), body.end(), bytes);
            sections_.sections().UpdateSectionData(type, bytes, static_cast<int>(body.size()));
        }
        std::vector<AC_VALUE> texts = {Text(L"PHOTON")};
        std::vector<AC_VALUE> number = {Integer(7)};
        EXPECT_EQ(EditXmlCameraAeInfoByDom(&area(), "CH1", number.data(), 1, L"targetValue"),
                  AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(EditXmlBIOChanImgTypByDom(&area(), "CH1", texts.data(), 1, L"imageType"), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(EditXmlWorkTagListByDom(&area(), texts.data(), 1), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(EditXmlIdInfoListByDom(&area(), texts.data(), 1), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(EditXmlIdInfoByDom(&area(), texts.data(), 1, L"id"), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(EditXmlChannelInfoByDom(&area(), "CH1", ""), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(sections_.Section(NOXL_SECTION_IMAGE_PROPERTIES), body);
        EXPECT_EQ(sections_.Section(NOXL_SECTION_FILE_INFORMATION), body);
    }
    // A text the parser refuses is a damaged section too.
    const std::string broken = nox::XmlBody("<r><commonimage:general>");
    auto* bytes = new unsigned char[broken.size()];
    std::copy(broken.begin(), broken.end(), bytes);
    sections_.sections().UpdateSectionData(NOXL_SECTION_IMAGE_PROPERTIES, bytes, static_cast<int>(broken.size()));
    std::vector<AC_VALUE> tag = {Text(L"t")};
    EXPECT_EQ(EditXmlWorkTagListByDom(&area(), tag.data(), 1), AC_RESULT_FILE_CORRUPT);
    EXPECT_EQ(sections_.Section(NOXL_SECTION_IMAGE_PROPERTIES), broken);
}

TEST_F(DomSectionEdits, StoredBodyIsTheLengthWordAndTheText)
{
    EXPECT_EQ(UpdateSectionDataInImageSetMetaInfo(&area(), "<a>\xC2\xB5</a>", NOXL_SECTION_FILE_INFORMATION),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(sections_.Section(NOXL_SECTION_FILE_INFORMATION), std::string("\x09\x00\x00\x00<a>\xC2\xB5</a>", 13));
    EXPECT_TRUE(Updated(NOXL_SECTION_FILE_INFORMATION));
    // The text ends at its first NUL.
    EXPECT_EQ(UpdateSectionDataInImageSetMetaInfo(&area(), std::string("<b/>\0<c/>", 9).c_str(),
                                                  NOXL_SECTION_FILE_INFORMATION),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(sections_.Section(NOXL_SECTION_FILE_INFORMATION), std::string("\x04\x00\x00\x00<b/>", 8));
    EXPECT_EQ(UpdateSectionDataInImageSetMetaInfo(&area(), nullptr, NOXL_SECTION_FILE_INFORMATION),
              AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(WithoutSections([&] {
                  return UpdateSectionDataInImageSetMetaInfo(&area(), "<a/>", NOXL_SECTION_FILE_INFORMATION);
              }),
              AC_RESULT_NO_SECTION);
}

VORDAL_REPLAY_FUZZ_CORPUS(SectionEditFuzzCorpus, VORDAL_FUZZ_CORPUS_SectionEditFuzzer, ExerciseSectionEdits);

}  // namespace
