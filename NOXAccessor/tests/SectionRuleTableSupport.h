#pragma once
// Rule rows over a section text of any type: the key's rule reads the row's
// text as the area's section of the rule's type, the image-properties text
// as it stands and any other section as the area's edited copy, converted
// for the row's image size as the accessor converts stored sections (the
// colour bars of an annotation section into image pixels).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/tests/RuleTableSupport.h"
#include "NOXLoader/NoxSectionBodies.h"

namespace vordal::test {

// A section text and the size of the image it belongs to.
struct RuleSection {
    std::string text;
    AC_POINT imageSize;
};
using SectionOf = const RuleSection& (*)();

struct SectionRuleRow {
    const char* name;
    SectionOf section;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    RuleAnswer expected;
};

inline std::ostream& operator<<(std::ostream& out, const SectionRuleRow& row) { return out << row.name; }

inline std::string SectionRowName(const ::testing::TestParamInfo<SectionRuleRow>& info) { return info.param.name; }

// A section body as the area stores it (a LUT table, the reference-image
// records, or an XML body).
struct StoredSectionBody {
    std::string body;
};

// A property handle of an area of no file whose section of the key's rule
// is the given text, so the key is answered by its rule.
class SectionRoadHandle {
public:
    SectionRoadHandle(const RuleSection& section, const std::wstring& key, const RuleParams& params)
        : m_text(section.text)
    {
        const NOXL_SectionType type = SectionOfKey(key);
        if (type == NOXL_SECTION_IMAGE_PROPERTIES) {
            m_area->pimage_properties_xml = m_text.data();
        } else {
            UseEditedSection(type, nox::XmlBody(section.text));
        }
        Open(section.imageSize, key, params);
    }
    // The key's section given as the area stores it, read as a read-write
    // area's edited section.
    SectionRoadHandle(const StoredSectionBody& stored, AC_POINT imageSize, const std::wstring& key,
                      const RuleParams& params)
    {
        UseEditedSection(SectionOfKey(key), stored.body);
        Open(imageSize, key, params);
    }
    ~SectionRoadHandle()
    {
        m_property.reset();
        m_area->pimage_properties_xml = nullptr;
        m_area->pimage_set_meta_info = nullptr;
        m_area->pimage_size = nullptr;
    }
    SectionRoadHandle(const SectionRoadHandle&) = delete;
    SectionRoadHandle& operator=(const SectionRoadHandle&) = delete;

    AC_Result result() const { return m_property->result(); }
    AC_HPROPERTY handle() const { return &m_property->record(); }

private:
    static NOXL_SectionType SectionOfKey(const std::wstring& key)
    {
        NOXL_SectionType type = NOXL_SECTION_INVALID;
        EXPECT_EQ(AC_GetSectionTypeFromResourceName(RuleNameForKey(key, L"Get").c_str(), type), AC_RESULT_SUCCESS);
        return type;
    }
    void UseEditedSection(NOXL_SectionType type, const std::string& body)
    {
        auto copy = std::make_unique<unsigned char[]>(body.size());
        std::memcpy(copy.get(), body.data(), body.size());
        m_sections.SetSectionInfo(type, {}, {}, copy.release(), static_cast<int>(body.size()));
        m_area->pimage_set_meta_info = &m_sections;
        m_area->bproperty_added = true;
    }
    void Open(AC_POINT imageSize, const std::wstring& key, const RuleParams& params)
    {
        m_size.nType = AC_VT_POINT;
        m_size.value.point = imageSize;
        m_area->pimage_size = &m_size;
        m_property = std::make_unique<AreaProperty>(m_area.get(), key.c_str(), params);
    }

    AccessorConnection m_connection;
    std::string m_text;
    AC_VALUE m_size{};
    CImageSetMetaInfo m_sections;
    RegisteredArea m_area;
    std::unique_ptr<AreaProperty> m_property;
};

// The rule road's answer to a row: the handle's failure, or the parameter's answer.
inline RuleAnswer SectionRoadAnswer(const SectionRuleRow& row)
{
    const SectionRoadHandle property(row.section(), row.key, row.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(property.handle(), row.parameter);
}

// The keys of a rule's handle over a section, in their order.
struct SectionKeyCase {
    SectionOf section;
    const wchar_t* key;
    RuleParams params;
    std::vector<std::wstring> keys;
};

inline void ExpectSectionKeyLists(const std::vector<SectionKeyCase>& cases)
{
    for (const SectionKeyCase& c : cases) {
        const SectionRoadHandle property(c.section(), c.key, c.params);
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS) << Utf16ToUtf8(c.key);
        EXPECT_EQ(KeyListOf(property.handle()), c.keys) << Utf16ToUtf8(c.key);
    }
}

class SectionRuleTable : public ::testing::TestWithParam<SectionRuleRow> {};

// Every value of a region of the model, as a region info rule answers it
// through the value side (answer gives the values of one parameter): the
// interface's names and corners. Lines store no rotation; regions of some
// kinds no transmissivity.
template <typename Answer>
void ExpectRegionReadsBack(const CRoiData& roi, bool storesTransmissivity, Answer answer)
{
    std::vector<RuleValue> points;
    for (const CPointData& p : roi.points) {
        points.push_back(P(p.x, p.y));
    }
    EXPECT_EQ(answer(L"name"), Gives({S(Utf8ToUtf16(roi.name))}));
    EXPECT_EQ(answer(L"objectId"), Gives({S(Utf8ToUtf16(roi.objectId))}));
    EXPECT_EQ(answer(L"type"), Gives({S(Utf8ToUtf16(roi.type))}));
    EXPECT_EQ(answer(L"shape"), Gives({S(Utf8ToUtf16(roi.shape))}));
    EXPECT_EQ(answer(L"data"), Gives(points));
    EXPECT_EQ(answer(L"panX"), Gives({D(roi.xpan)}));
    EXPECT_EQ(answer(L"panY"), Gives({D(roi.ypan)}));
    EXPECT_EQ(answer(L"zoom"), Gives({D(roi.zoom)}));
    EXPECT_EQ(answer(L"zPosition"), Gives({D(roi.zPosition)}));
    EXPECT_EQ(answer(L"transmissivity"), Gives({I(storesTransmissivity ? roi.transmissivity : 0)}));
    EXPECT_EQ(answer(L"rotation"), Gives({D(roi.type == "LINE" ? 0.0 : roi.rotation)}));
}

}  // namespace vordal::test
