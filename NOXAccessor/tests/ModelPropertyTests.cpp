// The model road of area properties: the gate that fills the area's
// metadata model and makes model handles, and the values answered from the
// model (channels and image size, axes, look-up tables).
#include <clocale>
#include <locale.h>

#include "NOXAccessor/tests/ModelPropertyTestSupport.h"
#include "NOXAccessor/tests/XmlGeneratorFixedModels.h"

using namespace vordal::test;
using vordal::nox::model::GateReadCount;

namespace {

// The gate called directly, as _AC_GetAreaProperty calls it; the handle, if
// any, is released at the end.
class GateCall {
public:
    GateCall(tagAREA_HANDLE& area, const wchar_t* key, const Params& params = {})
    {
        tagImagePropertyAdditionalInfo request;
        std::wstring last;
        for (const auto& [name, value] : params) {
            request.mPropertyAdditionalInfoMap[name] = value;
            last = name;
        }
        m_result = GetAreaPropertyHandleUsingDOM(key, last, request, nullptr, &area, &m_handle);
    }
    ~GateCall()
    {
        if (m_result == AC_RESULT_SUCCESS) _AC_ReleaseProperty(m_handle);
    }
    GateCall(const GateCall&) = delete;
    GateCall& operator=(const GateCall&) = delete;
    AC_Result result() const { return m_result; }
    AC_HPROPERTY handle() const { return m_handle; }

private:
    AC_HPROPERTY m_handle = nullptr;
    AC_Result m_result = AC_RESULT_FAILURE;
};

// What the generator never writes: photon settings of three channels and
// the Kalman count.
const std::string kPhotonProperties = R"(<?xml version="1.0" encoding="UTF-8"?>
<lsmimage:imageProperties>
  <commonimage:acquisition>
    <commonimage:phase>
      <commonphase:group>
        <commonphase:channel id="CH1">
          <root:productData>
            <qdCommonphase:enableDisplayPhoton>true</qdCommonphase:enableDisplayPhoton>
            <qdCommonphase:interval>1.5</qdCommonphase:interval>
            <qdCommonphase:backgroundIntensity>12</qdCommonphase:backgroundIntensity>
          </root:productData>
        </commonphase:channel>
        <commonphase:channel id="CH2">
          <root:productData>
            <qdCommonphase:enableDisplayPhoton>false</qdCommonphase:enableDisplayPhoton>
          </root:productData>
        </commonphase:channel>
      </commonphase:group>
    </commonimage:phase>
    <commonimage:imagingParam>
      <root:productData>
        <qdLsmparam:integration>
          <qdLsmparam:accumulateKalmanCount>3</qdLsmparam:accumulateKalmanCount>
        </qdLsmparam:integration>
      </root:productData>
    </commonimage:imagingParam>
  </commonimage:acquisition>
</lsmimage:imageProperties>)";

// One value request and what it must answer.
struct ValueRow {
    const wchar_t* key;
    Params params;
    const wchar_t* parameter;
    AC_Result result;
    int count;  // -1: untouched
    std::vector<Expected> values;
};

void CheckRows(AC_HAREA area, const std::vector<ValueRow>& rows)
{
    for (const ValueRow& row : rows) {
        SCOPED_TRACE(std::wstring(row.key) + L"/" + row.parameter);
        const AreaProperty property(area, row.key, row.params);
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
        ASSERT_EQ(property.record().ptns_result, nullptr);
        const Answer answer = Ask(&property.record(), row.parameter);
        EXPECT_EQ(answer.result, row.result);
        EXPECT_EQ(answer.count, row.count);
        for (size_t i = 0; i < row.values.size() && i < answer.values.size(); ++i) {
            EXPECT_TRUE(Matches(answer.values[i], row.values[i])) << "value " << i;
        }
    }
}

}  // namespace

TEST(ModelGate, ChecksAndResults)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    tagAREA_HANDLE& record = area.area();

    EXPECT_EQ(GateCall(record, L"ChannelInfo", {{L"channelId", L"B"}}).result(), AC_RESULT_SUCCESS);
    // An element channel one level down is held too.
    EXPECT_EQ(GateCall(record, L"ChannelInfo", {{L"channelId", L"C1"}}).result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(GateCall(record, L"ChannelInfo", {{L"channelId", L"Z"}}).result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(GateCall(record, L"ChannelInfo").result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(GateCall(record, L"AxisInfo", {{L"axisName", L"ZSTACK"}}).result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(GateCall(record, L"AxisInfo", {{L"axisName", L"XY"}}).result(), AC_RESULT_PROPERTY_NOT_FOUND);

    // The object id is the last parameter's value, whatever its name.
    record.xml_generator.GetPmtInfo()["X"] = CPmtParam();
    EXPECT_EQ(GateCall(record, L"PMTInfo", {{L"zId", L"1"}, {L"channelId", L"X"}}).result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(GateCall(record, L"PMTInfo", {{L"channelId", L"X"}, {L"zId", L"1"}}).result(),
              AC_RESULT_PROPERTY_NOT_FOUND);

    for (const wchar_t* key : {L"WorkInfo", L"Workinfo", L"workinfo", L"workInfo"}) {
        EXPECT_EQ(GateCall(record, key).result(), AC_RESULT_SUCCESS) << key;
    }
    EXPECT_EQ(GateCall(record, L"WORKINFO").result(), AC_RESULT_PROPERTY_NOT_FOUND);

    // A LUT the file lacks: no table is added on the way.
    EXPECT_EQ(GateCall(record, L"LUTInfo", {{L"channelId", L"CH9"}}).result(), AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(record.xml_generator.GetLut().count("CH9"), 0U);
    EXPECT_EQ(GateCall(record, L"LUTInfo", {{L"planeName", L"all"}}).result(), AC_RESULT_INVALID_PARAM);

    // Neither the file-information nor a reference section... only the
    // reference one is missing here.
    EXPECT_EQ(GateCall(record, L"ReferenceImageSize").result(), AC_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(GateCall(record, L"IdInfo").result(), AC_RESULT_SUCCESS);

    const uint64_t reads = GateReadCount();
    EXPECT_EQ(GateCall(record, L"ImagingROIList").result(), AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(GateReadCount(), reads);
}

TEST(ModelGate, MissingFileInformation)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    spec.lastUnitSectionsOmitted = {1};
    ImageSetArea area(spec, AC_OM_READ);
    EXPECT_EQ(GateCall(area.area(), L"IdInfo").result(), AC_RESULT_ILLEGAL_STATE);
}

TEST(ModelGate, ParsesListsOncePerAreaOnAPlainRead)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    for (const int mode : {AC_OM_READ, AC_OM_READ_WRITE}) {
        SCOPED_TRACE(mode);
        ImageSetArea area(ChannelAxisLutSpec(), mode);
        for (const wchar_t* key : {L"ChannelInfo", L"AxisInfo", L"LUTInfo"}) {
            const Params params = {{L"channelId", std::wstring(key) == L"AxisInfo" ? L"TIMELAPSE" : L"B"}};
            const Params lut = {{L"channelId", L"CH1"}};
            const Params& used = std::wstring(key) == L"LUTInfo" ? lut : params;
            ASSERT_EQ(GateCall(area.area(), key, used).result(), AC_RESULT_SUCCESS) << key;
            const uint64_t reads = GateReadCount();
            ASSERT_EQ(GateCall(area.area(), key, used).result(), AC_RESULT_SUCCESS) << key;
            EXPECT_EQ(GateReadCount() - reads, mode == AC_OM_READ ? 0U : 1U) << key;
        }
    }
}

TEST(ModelGate, AxisUnknownToTheModelGoesToItsRule)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    rules.Add("GetAxisInfo.xsl", RuleText({{"axisName", Parameter("axisName")}}));
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const AreaProperty known(area.handle(), L"AxisInfo", {{L"axisName", L"ZSTACK"}});
    ASSERT_EQ(known.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(known.record().ptns_result, nullptr);
    const AreaProperty unknown(area.handle(), L"AxisInfo", {{L"axisName", L"XY"}});
    ASSERT_EQ(unknown.result(), AC_RESULT_SUCCESS);
    EXPECT_NE(unknown.record().ptns_result, nullptr);
    EXPECT_EQ(unknown.Text(L"axisName"), L"XY");
}

TEST(ModelGate, ReadWriteKeysSeeTheEditedSection)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ_WRITE);
    const std::string body = XmlBody(kPhotonProperties);
    auto* copy = new unsigned char[body.size()];
    std::copy(body.begin(), body.end(), copy);
    area.sections().UpdateSectionData(NOXL_SECTION_IMAGE_PROPERTIES, copy, static_cast<int>(body.size()));
    ASSERT_TRUE(area.sections().IsSectionUpdated(NOXL_SECTION_IMAGE_PROPERTIES));
    const AreaProperty photon(area.handle(), L"BIO_ChannelImageType", {{L"channelId", L"CH1"}});
    ASSERT_EQ(photon.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(photon.Text(L"imageType"), L"PHOTON");
}
