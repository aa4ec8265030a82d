// The model road of area properties: the gate that fills the area's
// metadata model and makes model handles, and the values answered from the
// model (channels and image size, axes, look-up tables).
#include <clocale>
#include <locale.h>

#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/tests/ModelPropertyTestSupport.h"
#include "NOXAccessor/tests/XmlGeneratorFixedModels.h"

using namespace vordal::test;
using vordal::nox::model::GateReadCount;

namespace {

// The gate called directly, as _AC_GetAreaProperty calls it; the handle, if
// any, is released at the end.
class GateCall {
public:
    // Runs the gate at once. The parameters come as an ordered list because the value of the last
    // one is passed separately as the object id: {zId "1"}, {channelId "X"} passes "X", and the
    // reverse order passes "1". With no parameters the id stays an empty string.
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
        // Release is tied to the gate's success, since on every other result m_handle may still be
        // the null it started as.
        if (m_result == AC_RESULT_SUCCESS) _AC_ReleaseProperty(m_handle);
    }
    // A copy would release the same handle a second time in its destructor.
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

}  // namespace

// Calls the gate directly, so a key or object it declines shows its own result code instead of
// being passed on to a rule. Each GateCall is a temporary and releases its handle at the end of
// its statement, while whatever the gate put into the area's model stays for the later lines.
TEST(ModelGate, ChecksAndResults)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    tagAREA_HANDLE& record = area.area();

    EXPECT_EQ(GateCall(record, L"ChannelInfo", {{L"channelId", L"B"}}).result(), AC_RESULT_SUCCESS);
    // An element channel one level down is held too.
    EXPECT_EQ(GateCall(record, L"ChannelInfo", {{L"channelId", L"C1"}}).result(), AC_RESULT_SUCCESS);
    // An unknown channel and a missing channel id are both refused as bad parameters. An unknown
    // axis below is "not found" instead, and callers treat the two codes differently.
    EXPECT_EQ(GateCall(record, L"ChannelInfo", {{L"channelId", L"Z"}}).result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(GateCall(record, L"ChannelInfo").result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(GateCall(record, L"AxisInfo", {{L"axisName", L"ZSTACK"}}).result(), AC_RESULT_SUCCESS);
    // This code is what sends the request on to the key's rule; AxisUnknownToTheModelGoesToItsRule
    // follows the same axis through the public entry point.
    EXPECT_EQ(GateCall(record, L"AxisInfo", {{L"axisName", L"XY"}}).result(), AC_RESULT_PROPERTY_NOT_FOUND);

    // The object id is the last parameter's value, whatever its name.
    record.xml_generator.GetPmtInfo()["X"] = CPmtParam();
    EXPECT_EQ(GateCall(record, L"PMTInfo", {{L"zId", L"1"}, {L"channelId", L"X"}}).result(), AC_RESULT_SUCCESS);
    // Same two parameters, reversed: the id is now "1", and the PMT map has no such entry.
    EXPECT_EQ(GateCall(record, L"PMTInfo", {{L"channelId", L"X"}, {L"zId", L"1"}}).result(),
              AC_RESULT_PROPERTY_NOT_FOUND);

    // Exactly these four spellings are tried and accepted. The all-capitals form after the loop is
    // not, so the key match is not simply case-insensitive.
    for (const wchar_t* key : {L"WorkInfo", L"Workinfo", L"workinfo", L"workInfo"}) {
        EXPECT_EQ(GateCall(record, key).result(), AC_RESULT_SUCCESS) << key;
    }
    EXPECT_EQ(GateCall(record, L"WORKINFO").result(), AC_RESULT_PROPERTY_NOT_FOUND);

    // A LUT the file lacks: no table is added on the way.
    EXPECT_EQ(GateCall(record, L"LUTInfo", {{L"channelId", L"CH9"}}).result(), AC_RESULT_PROPERTY_NOT_FOUND);
    // count() looks without inserting, so this check cannot itself create the entry it is looking
    // for.
    EXPECT_EQ(record.xml_generator.GetLut().count("CH9"), 0U);
    // The last value, "all", would serve as an object id, yet the request is refused because it
    // has no channelId.
    EXPECT_EQ(GateCall(record, L"LUTInfo", {{L"planeName", L"all"}}).result(), AC_RESULT_INVALID_PARAM);

    // Neither the file-information nor a reference section... only the
    // reference one is missing here.
    EXPECT_EQ(GateCall(record, L"ReferenceImageSize").result(), AC_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(GateCall(record, L"IdInfo").result(), AC_RESULT_SUCCESS);

    // GateReadCount takes no area, so tests compare it before and after a call and do not rely on
    // its absolute value. An unchanged count here shows that the gate turns the key away without a
    // counted read.
    const uint64_t reads = GateReadCount();
    EXPECT_EQ(GateCall(record, L"ImagingROIList").result(), AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(GateReadCount(), reads);
}

TEST(ModelGate, MissingFileInformation)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    // This omission is what separates the area from the one in ChecksAndResults, where IdInfo
    // succeeds.
    spec.lastUnitSectionsOmitted = {1};
    ImageSetArea area(spec, AC_OM_READ);
    EXPECT_EQ(GateCall(area.area(), L"IdInfo").result(), AC_RESULT_ILLEGAL_STATE);
}

// The first call for a key lets the gate read its list, and only the second call is measured. A
// new area is built for each open mode, so nothing read in one mode can serve the other.
TEST(ModelGate, ParsesListsOncePerAreaOnAPlainRead)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    for (const int mode : {AC_OM_READ, AC_OM_READ_WRITE}) {
        SCOPED_TRACE(mode);
        ImageSetArea area(ChannelAxisLutSpec(), mode);
        for (const wchar_t* key : {L"ChannelInfo", L"AxisInfo", L"LUTInfo"}) {
            // AxisInfo gets its axis under the name "channelId" and still succeeds, because the
            // gate goes by the last value and not by its name. LUTInfo needs its own set, as the
            // tables are named CH10, CH1 and CH2 and there is none for "B".
            const Params params = {{L"channelId", std::wstring(key) == L"AxisInfo" ? L"TIMELAPSE" : L"B"}};
            const Params lut = {{L"channelId", L"CH1"}};
            const Params& used = std::wstring(key) == L"LUTInfo" ? lut : params;
            ASSERT_EQ(GateCall(area.area(), key, used).result(), AC_RESULT_SUCCESS) << key;
            const uint64_t reads = GateReadCount();
            ASSERT_EQ(GateCall(area.area(), key, used).result(), AC_RESULT_SUCCESS) << key;
            // On a plain read the second call costs 0 reads, as the list is already in the model.
            // In read-write mode it costs 1, because the section may have been edited between two
            // requests.
            EXPECT_EQ(GateReadCount() - reads, mode == AC_OM_READ ? 0U : 1U) << key;
        }
    }
}

// Tells the two roads apart by ptns_result: null on a handle answered from the model, set on one
// answered by a rule. Both requests succeed at the entry point, so the result code alone would not
// show which road was taken.
TEST(ModelGate, AxisUnknownToTheModelGoesToItsRule)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const AreaProperty known(area.handle(), L"AxisInfo", {{L"axisName", L"ZSTACK"}});
    ASSERT_EQ(known.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(known.record().ptns_result, nullptr);
    const AreaProperty unknown(area.handle(), L"AxisInfo", {{L"axisName", L"XY"}});
    ASSERT_EQ(unknown.result(), AC_RESULT_SUCCESS);
    EXPECT_NE(unknown.record().ptns_result, nullptr);
    // The shipped rule finds no such axis either: a result without elements.
    int count = -1;
    EXPECT_EQ(_AC_GetPropertyValue(&unknown.record(), L"start", nullptr, 0, &count),
              AC_RESULT_DESERIALIZED_ELEMENT_EMPTY);
}

// The area's own model has channels A, B and C only, so a photon answer for CH1 can come only from
// the replaced text. It would fail if the gate read the section as it was when the area was
// opened.
TEST(ModelGate, ReadWriteKeysSeeTheEditedSection)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ_WRITE);
    // The section body needs the length in front of the text. For a text of 300 bytes (0x12C)
    // XmlBody writes 2C 01 00 00 and then the text.
    const std::string body = XmlBody(kPhotonProperties);
    auto* copy = new unsigned char[body.size()];
    std::copy(body.begin(), body.end(), copy);
    area.sections().UpdateSectionData(NOXL_SECTION_IMAGE_PROPERTIES, copy, static_cast<int>(body.size()));
    // Stops here if the update was not registered, so that a failure further down points at the
    // gate and not at the section store.
    ASSERT_TRUE(area.sections().IsSectionUpdated(NOXL_SECTION_IMAGE_PROPERTIES));
    const AreaProperty photon(area.handle(), L"BIO_ChannelImageType", {{L"channelId", L"CH1"}});
    ASSERT_EQ(photon.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(photon.Text(L"imageType"), L"PHOTON");
}

// Fixes the calling rules shared by value requests: what happens to the count, the buffer and
// earlier strings on success, on a short buffer and on refusal. The count is set to -1 before a
// call so that "not written" can be told from a written 0.
TEST(ModelValues, Protocol)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const AreaProperty channel(area.handle(), L"ChannelInfo", {{L"channelId", L"B"}});
    ASSERT_EQ(channel.result(), AC_RESULT_SUCCESS);
    AC_HPROPERTY handle = &channel.record();

    int count = -1;
    // A null buffer is a plain question for the count and succeeds. A real buffer with size 0, as
    // below, reports the same count but as an insufficient buffer.
    EXPECT_EQ(_AC_GetPropertyValue(handle, L"name", nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 1);

    // Size 0: the count, nothing written.
    AC_VALUE untouched{};
    // A marker: "name" would be answered as a string, so a type that is still AC_VT_RECT
    // afterwards proves that the value was not written.
    untouched.nType = AC_VT_RECT;
    count = -1;
    EXPECT_EQ(_AC_GetPropertyValue(handle, L"name", &untouched, 0, &count), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(untouched.nType, AC_VT_RECT);

    count = -1;
    // Parameter names are case-sensitive, and a refused name leaves the count alone.
    EXPECT_EQ(_AC_GetPropertyValue(handle, L"Name", &untouched, 1, &count), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(count, -1);

    // Earlier strings stay valid after later requests.
    const Answer first = Ask(handle, L"name");
    const Answer second = Ask(handle, L"deviceName");
    EXPECT_EQ(std::wstring(first.values[0].value.pszString), L"Beta");
    EXPECT_EQ(std::wstring(second.values[0].value.pszString), L"PMTB");

    // A key the dispatcher does not know.
    channel.record().strkey = L"Unknown";
    count = -1;
    // The key is looked up again at each value request, so changing it on a finished handle is
    // enough to reach this result.
    EXPECT_EQ(_AC_GetPropertyValue(handle, L"name", &untouched, 1, &count), AC_RESULT_ILLEGAL_STATE);
    // The handle lives on to the end of the test, so it gets back the key it was made with.
    channel.record().strkey = L"ChannelInfo";

    // Every spelling the gate serves is answered as "WorkInfo".
    for (const wchar_t* key : {L"WorkInfo", L"Workinfo", L"workinfo", L"workInfo"}) {
        const AreaProperty work(area.handle(), key);
        ASSERT_EQ(work.result(), AC_RESULT_SUCCESS);
        const Answer answer = Ask(&work.record(), L"name");
        EXPECT_EQ(answer.result, AC_RESULT_SUCCESS) << key;
        EXPECT_EQ(answer.count, 1) << key;
    }
}

TEST(ModelValues, ChannelsAndImageSize)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const Params b = {{L"channelId", L"B"}};
    const Params c = {{L"channelId", L"C"}};
    // Expected values follow from ChannelAxisLutModel. Orders A 2, B 1, C 3 give the list B, A, C,
    // and C's elements C2 (order 2) and C1 (order 1) give C1, C2. B has no element channels, so
    // its image channel is B itself. The color type "GlayScale" is answered as "GRAYSCALE", and
    // B's unset compression as "NONE".
    CheckRows(area.handle(),
              {
                  {L"ImageSize", {}, L"size", AC_RESULT_SUCCESS, 1, {AC_POINT{4, 2}}},
                  {L"ImageSize", {}, L"width", AC_RESULT_INVALID_PARAM, -1, {}},
                  {L"EnabledChannelIdList", {}, L"id", AC_RESULT_SUCCESS, 3, {L"B", L"A", L"C"}},
                  {L"EnabledChannelIdList", {}, L"ids", AC_RESULT_INVALID_PARAM, -1, {}},
                  {L"ImageChannelIdList", b, L"id", AC_RESULT_SUCCESS, 1, {L"B"}},
                  {L"ImageChannelIdList", c, L"id", AC_RESULT_SUCCESS, 2, {L"C1", L"C2"}},
                  {L"ChannelInfo", b, L"name", AC_RESULT_SUCCESS, 1, {L"Beta"}},
                  {L"ChannelInfo", b, L"depth", AC_RESULT_SUCCESS, 1, {2}},
                  {L"ChannelInfo", b, L"bitCount", AC_RESULT_SUCCESS, 1, {12}},
                  {L"ChannelInfo", b, L"format", AC_RESULT_SUCCESS, 1, {L"RAW"}},
                  {L"ChannelInfo", b, L"colorSpace", AC_RESULT_SUCCESS, 1, {L"GRAYSCALE"}},
                  {L"ChannelInfo", c, L"colorSpace", AC_RESULT_SUCCESS, 1, {L"RGB"}},
                  {L"ChannelInfo", b, L"order", AC_RESULT_SUCCESS, 1, {1}},
                  {L"ChannelInfo", b, L"compression", AC_RESULT_SUCCESS, 1, {L"NONE"}},
                  {L"ChannelInfo", b, L"deviceName", AC_RESULT_SUCCESS, 1, {L"PMTB"}},
                  {L"ChannelInfo", {{L"channelId", L"C1"}}, L"parent", AC_RESULT_SUCCESS, 1, {L"C"}},
                  // A's x length is 0, B's 0.5: the first non-zero in map order.
                  {L"PixelLength", {}, L"xLength", AC_RESULT_SUCCESS, 1, {0.5}},
                  {L"PixelLength", {}, L"wLength", AC_RESULT_INVALID_PARAM, -1, {}},
              });
}

TEST(ModelValues, ImageSizeIsTheHandlesOwnPoint)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const AreaProperty size(area.handle(), L"ImageSize");
    ASSERT_EQ(size.result(), AC_RESULT_SUCCESS);
    ASSERT_NE(size.record().request_info.pvalue_buffer, nullptr);
    // pvalue_buffer is a plain pointer to the point that psize_value owns, so it is valid only as
    // long as the record and must not be freed on its own.
    EXPECT_EQ(size.record().request_info.pvalue_buffer, size.record().psize_value.get());
    // Asked twice, since the first answer must neither use up nor change the stored point.
    for (int i = 0; i < 2; ++i) {
        const Answer answer = Ask(&size.record(), L"size");
        EXPECT_EQ(answer.result, AC_RESULT_SUCCESS);
        EXPECT_TRUE(Matches(answer.values[0], AC_POINT{4, 2}));
    }
    // Released with the handle (the leak check of the sanitized build).
}

TEST(ModelValues, ChannelOrderFallsBackToDocumentOrder)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    // Changed before ImageSetArea is built, because the area's sections are written from this
    // model. With the orders 2, 1, 3 left in place the answer would be B, A, C, so A, B, C shows
    // the fallback at work.
    for (auto& entry : *spec.model->GetChannel(NOX_XML_IMAGE_MAIN)) entry.second.order = 0;
    ImageSetArea area(spec, AC_OM_READ);
    // Every order 0: the order in which the text lists them.
    CheckRows(area.handle(), {{L"EnabledChannelIdList", {}, L"id", AC_RESULT_SUCCESS, 3, {L"A", L"B", L"C"}}});
}

TEST(ModelValues, PhotonSettings)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    // Must come before the first request: on a plain read a list that the gate has already read
    // into the model is not read again.
    SetImageProperties(area.area(), kPhotonProperties);
    const Params ch1 = {{L"channelId", L"CH1"}};
    const Params ch2 = {{L"channelId", L"CH2"}};
    // The values keep their types: the interval is the double 1.5, the background the integer 12.
    // Asking one of these keys for another key's parameter gives "not found", where ChannelInfo
    // would answer "invalid parameter".
    CheckRows(area.handle(), {
                                 {L"BIO_ChannelImageType", ch1, L"imageType", AC_RESULT_SUCCESS, 1, {L"PHOTON"}},
                                 {L"BIO_ChannelImageType", ch2, L"imageType", AC_RESULT_SUCCESS, 1, {L"NON_PHOTON"}},
                                 {L"BIO_ChannelImageType", ch1, L"value", AC_RESULT_PROPERTY_NOT_FOUND, -1, {}},
                                 {L"BIO_PHOTON_Interval", ch1, L"value", AC_RESULT_SUCCESS, 1, {1.5}},
                                 {L"BIO_PHOTON_Interval", ch1, L"level", AC_RESULT_PROPERTY_NOT_FOUND, -1, {}},
                                 {L"BIO_PHOTON_BackgroundIntensity", ch1, L"level", AC_RESULT_SUCCESS, 1, {12}},
                             });
    // No photon value for CH3: the gate leaves the key to its rule.
    EXPECT_EQ(GateCall(area.area(), L"BIO_ChannelImageType", {{L"channelId", L"CH3"}}).result(),
              AC_RESULT_PROPERTY_NOT_FOUND);
    // The Kalman count belongs to the whole image and not to a channel, so the request has no
    // parameters.
    EXPECT_EQ(GateCall(area.area(), L"BIO_AccumulateKalmanCount").result(), AC_RESULT_SUCCESS);

    // The constant texts are not the handle's copies.
    const AreaProperty photon(area.handle(), L"BIO_ChannelImageType", ch1);
    ASSERT_EQ(photon.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(Ask(&photon.record(), L"imageType").result, AC_RESULT_SUCCESS);
    EXPECT_TRUE(photon.record().vvalues.empty());
    // Photon type 0 of the channel: not there.
    area.area().xml_generator.GetChannelData("CH1")->enableDisplayPhoton = CChannelData::PHOTON_NOT_SET;
    // The handle was made while the channel still had a photon type. It now answers "not found"
    // because the value is read from the area's model at each request and is not stored when the
    // handle is made.
    const Answer none = Ask(&photon.record(), L"imageType");
    EXPECT_EQ(none.result, AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(none.count, -1);
    // Without "channelId" in the request.
    photon.record().request_info.mPropertyAdditionalInfoMap.clear();
    // The photon keys take their channel from the request map kept in the handle. strparam_value
    // still holds the id here, but it does not replace the missing entry.
    EXPECT_EQ(Ask(&photon.record(), L"imageType").result, AC_RESULT_INVALID_PARAM);
}

// A separate generator writes the reference section, which is added to the ordinary image set. Its
// channels are written as A, B, C and Z but asked for as A_ref and so on, since reference ids
// carry that suffix in the area's model.
TEST(ModelValues, ReferenceChannels)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    // A camera's reference channels carry offsets.
    CNOXXmlGenerator writer;
    // Set before the section body is made, as the device name passed to ReferenceInformationBody
    // below is chosen from it.
    writer.SetDeviceType(NOXW_DEVICE_CAMERA);
    CChannelMap& reference = *writer.GetChannel(NOX_XML_IMAGE_REFERENCE);
    for (const auto& [id, order] : {std::pair<const char*, int>{"A", 2}, {"B", 1}, {"C", 3}, {"Z", 0}}) {
        reference[id].order = order;
        reference[id].name = id;
        // The offsets are derived from the order so that each channel has its own pair: A with
        // order 2 gets 20 and -2, the values asked for below.
        reference[id].offsetX = order * 10;
        reference[id].offsetY = -order;
    }
    CImageInfoData size;
    size.width = 640;
    size.height = 480;
    writer.SetImageInfo(NOX_XML_IMAGE_REFERENCE, size);
    spec.extraSections[kReferenceInformationFileCode] =
        ReferenceInformationBody(writer, writer.GetDeviceType() == NOXW_DEVICE_CAMERA ? "CAMERA" : "LSM");
    ImageSetArea area(spec, AC_OM_READ);
    const Params a = {{L"channelId", L"A_ref"}};
    const Params z = {{L"channelId", L"Z_ref"}};
    // CheckRows needs every handle to be made, so the ids "ab" and "Q_ref" pass the entry point
    // and are refused only at the value request, with a count of 0 and not -1. The list row gives
    // no values: it checks the count of 4 but not the sequence. Z was written with order 0 and
    // answers 1.
    CheckRows(area.handle(),
              {
                  {L"ReferenceImageSize", {}, L"size", AC_RESULT_SUCCESS, 1, {AC_POINT{640, 480}}},
                  // Z (order 0) sorts by its reading sequence against the rest.
                  {L"ReferenceEnabledChannelIdList", {}, L"id", AC_RESULT_SUCCESS, 4, {}},
                  {L"ReferenceEnabledChannelIdList", {}, L"name", AC_RESULT_INVALID_PARAM, 0, {}},
                  {L"ReferenceImageChannelIdList", a, L"id", AC_RESULT_SUCCESS, 1, {L"A_ref"}},
                  {L"ReferenceChannelInfo", a, L"order", AC_RESULT_SUCCESS, 1, {2}},
                  {L"ReferenceChannelInfo", z, L"order", AC_RESULT_SUCCESS, 1, {1}},
                  {L"ReferenceChannelInfo", {{L"channelId", L"ab"}}, L"order", AC_RESULT_INVALID_PARAM, 0, {}},
                  {L"ReferenceChannelAdditionalInfo", a, L"offsetX", AC_RESULT_SUCCESS, 1, {20}},
                  {L"ReferenceChannelAdditionalInfo", a, L"offsetY", AC_RESULT_SUCCESS, 1, {-2}},
                  {L"ReferenceChannelAdditionalInfo", {{L"channelId", L"Q_ref"}}, L"offsetX", AC_RESULT_INVALID_PARAM,
                   0, {}},
              });
    // Read once per area: a later change of the merge is not seen.
    const uint64_t reads = GateReadCount();
    EXPECT_EQ(GateCall(area.area(), L"ReferenceChannelInfo", a).result(), AC_RESULT_SUCCESS);
    // The rows above have already made the gate read the reference section, so one more request
    // for the same area adds no read.
    EXPECT_EQ(GateReadCount(), reads);
}

// Every order here is non-zero, so the sequence depends on the orders alone: 1, 2, 3 gives B, A,
// C. This covers the sequence that ReferenceChannels leaves unchecked.
TEST(ModelValues, ReferenceChannelOrder)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    CNOXXmlGenerator writer;
    CChannelMap& reference = *writer.GetChannel(NOX_XML_IMAGE_REFERENCE);
    for (const auto& [id, order] : {std::pair<const char*, int>{"A", 2}, {"B", 1}, {"C", 3}}) reference[id].order = order;
    spec.extraSections[kReferenceInformationFileCode] =
        ReferenceInformationBody(writer, writer.GetDeviceType() == NOXW_DEVICE_CAMERA ? "CAMERA" : "LSM");
    ImageSetArea area(spec, AC_OM_READ);
    CheckRows(area.handle(), {{L"ReferenceEnabledChannelIdList", {}, L"id", AC_RESULT_SUCCESS, 3,
                               {L"B_ref", L"A_ref", L"C_ref"}}});
}

TEST(ModelValues, NoReferenceImage)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    CNOXXmlGenerator empty;
    // The section exists but lists no channels, which is a successful answer with a count of 0. A
    // reference section that is absent altogether gives AC_RESULT_ILLEGAL_STATE instead, as
    // ChecksAndResults shows for ReferenceImageSize.
    spec.extraSections[kReferenceInformationFileCode] = ReferenceInformationBody(empty, "LSM");
    ImageSetArea area(spec, AC_OM_READ);
    CheckRows(area.handle(), {{L"ReferenceEnabledChannelIdList", {}, L"id", AC_RESULT_SUCCESS, 0, {}}});
}

TEST(ModelValues, Axes)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const Params z = {{L"axisName", L"ZSTACK"}};
    // In the order the section lists them (the writer's axis map order).
    CheckRows(area.handle(), {
                                 {L"Axes", {}, L"axisName", AC_RESULT_SUCCESS, 3, {L"LAMBDA", L"TIMELAPSE", L"ZSTACK"}},
                                 {L"Axes", {}, L"name", AC_RESULT_SUCCESS, 0, {}},
                                 {L"AxisInfo", z, L"maxSize", AC_RESULT_SUCCESS, 1, {2}},
                                 {L"AxisInfo", z, L"start", AC_RESULT_SUCCESS, 1, {0.0}},
                                 {L"AxisInfo", z, L"MaxSize", AC_RESULT_INVALID_PARAM, -1, {}},
                             });
    // An axis the list lacks, asked on a handle of a known one.
    const AreaProperty axis(area.handle(), L"AxisInfo", z);
    ASSERT_EQ(axis.result(), AC_RESULT_SUCCESS);
    axis.record().strparam_value = L"XY";
    const Answer unknown = Ask(&axis.record(), L"maxSize");
    // Changing strparam_value gets past the gate, which would have passed XY on to a rule. It
    // shows that the model road looks the axis up again for each value and refuses one it cannot
    // find.
    EXPECT_EQ(unknown.result, AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(unknown.count, -1);
}

TEST(ModelValues, AcquisitionAxes)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const AreaProperty axes(area.handle(), L"AcquisitionAxes");
    ASSERT_EQ(axes.result(), AC_RESULT_SUCCESS);
    // Read only after the handle has been made, because the gate fills the area's model while
    // making it.
    const std::vector<std::string> names = area.area().xml_generator.GetAcqAxisList();
    // names.front() below is undefined on an empty list, so the test has to stop here.
    ASSERT_FALSE(names.empty());
    const Answer list = Ask(&axes.record(), L"axisName");
    EXPECT_EQ(list.result, AC_RESULT_SUCCESS);
    EXPECT_EQ(list.count, static_cast<int>(names.size()));

    const std::wstring first = Utf8ToUtf16(names.front());
    const AreaProperty axis(area.handle(), L"AcquisitionAxisInfo", {{L"axisName", first}});
    ASSERT_EQ(axis.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(Ask(&axis.record(), L"maxSize").result, AC_RESULT_SUCCESS);
    EXPECT_EQ(Ask(&axis.record(), L"paramName").result, AC_RESULT_INVALID_PARAM);
    axis.record().strparam_value = L"XY";
    const Answer unknown = Ask(&axis.record(), L"maxSize");
    EXPECT_EQ(unknown.result, AC_RESULT_INVALID_PARAM);
    // An unknown axis sets the count to 0 here, while AxisInfo leaves it at -1 for the same
    // mistake.
    EXPECT_EQ(unknown.count, 0);
    EXPECT_EQ(GateCall(area.area(), L"AcquisitionAxisInfo", {{L"axisName", L"XY"}}).result(),
              AC_RESULT_PROPERTY_NOT_FOUND);
}

TEST(ModelValues, NoAxes)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    spec.axes.clear();
    // The model that came with the spec was filled while the three axes were still there, so
    // clearing spec.axes alone would leave them in it.
    spec.model = ChannelAxisLutModel(spec);
    ImageSetArea area(spec, AC_OM_READ);
    ASSERT_TRUE(area.area().xml_generator.GetAxisList().empty());
    CheckRows(area.handle(), {{L"Axes", {}, L"axisName", AC_RESULT_SUCCESS, 0, {}}});
    const AreaProperty acquisition(area.handle(), L"AcquisitionAxes");
    ASSERT_EQ(acquisition.result(), AC_RESULT_SUCCESS);
    ASSERT_TRUE(area.area().xml_generator.GetAcqAxisList().empty());
    // The two axis lists differ when empty: Axes succeeds with a count of 0, but AcquisitionAxes
    // refuses the request and does not touch the count.
    const Answer none = Ask(&acquisition.record(), L"axisName");
    EXPECT_EQ(none.result, AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(none.count, -1);
}

// Skips the gate and builds the image and property handles by hand around a small frame text, with
// one position written "1,5" and the other "1.5". Both must read as 1.5 whatever the thread's
// locale.
TEST(ModelValues, AxisPositionReadsEitherDecimalSeparator)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    tagIMAGE_HANDLE image(&area.area());
    image.pdom_parser = CNOXXmlGenerator::GenerateXmlParser(
        "<commonframe:frameProperties>"
        "<commonframe:axisValue><commonframe:axisType>ZSTACK</commonframe:axisType>"
        "<commonframe:position>1,5</commonframe:position></commonframe:axisValue>"
        "<commonframe:axisValue><commonframe:axisType>TIMELAPSE</commonframe:axisType>"
        "<commonframe:position>1.5</commonframe:position></commonframe:axisValue>"
        "</commonframe:frameProperties>");
    tagAREA_PROPERTY_HANDLE position;
    position.parea_handle = &area.area();
    position.pimage_handle = &image;
    position.strkey = L"AxisPosition";

    // Points the one shared handle at an axis and checks the count for every call: 1 on success,
    // otherwise still -1.
    const auto ask = [&](const wchar_t* axis, const wchar_t* parameter, AC_VALUE& value) {
        position.strparam_value = axis;
        int count = -1;
        const AC_Result result = GetPropertyValueUsingDOM(&position, parameter, &value, 1, &count);
        EXPECT_EQ(count, result == AC_RESULT_SUCCESS ? 1 : -1);
        return result;
    };
    // A locale that differs only in its number format, where the decimal separator is a comma. A
    // locale-dependent conversion such as strtod would stop at the dot there and read "1.5" as 1,
    // and would read "1,5" as 1 under the C locale.
    const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    // uselocale with a null locale only returns the current one, so without this stop the second
    // pass would run without the German format and prove nothing.
    ASSERT_NE(german, static_cast<locale_t>(nullptr)) << "the de_DE.UTF-8 locale is missing";
    for (const bool underGerman : {false, true}) {
        SCOPED_TRACE(underGerman);
        // uselocale affects the calling thread only and returns the previous locale, which is put
        // back at the end of each pass. The checks inside the loop are EXPECTs, so a failing one
        // does not leave before that.
        const locale_t before = uselocale(underGerman ? german : LC_GLOBAL_LOCALE);
        for (const wchar_t* axis : {L"ZSTACK", L"TIMELAPSE"}) {
            AC_VALUE value{};
            EXPECT_EQ(ask(axis, L"position", value), AC_RESULT_SUCCESS);
            EXPECT_TRUE(Matches(value, 1.5)) << axis;
        }
        AC_VALUE missing{};
        // The frame text has no LAMBDA entry. That is answered as position 0.0 with success, so a
        // caller cannot tell it from a real position of zero.
        EXPECT_EQ(ask(L"LAMBDA", L"position", missing), AC_RESULT_SUCCESS);
        EXPECT_TRUE(Matches(missing, 0.0));
        EXPECT_EQ(ask(L"ZSTACK", L"value", missing), AC_RESULT_INVALID_PARAM);
        uselocale(before);
    }
    // Must come after the loop has restored the earlier locale, as a locale object may not be
    // freed while a thread still uses it.
    freelocale(german);
}

TEST(ModelValues, LookUpTables)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(ChannelAxisLutSpec(), AC_OM_READ);
    const Params all = {{L"channelId", L"CH1"}, {L"planeName", L"all"}};
    // The tables have the single plane "all", so "purple" names a plane that CH1 lacks.
    const Params red = {{L"channelId", L"CH1"}, {L"planeName", L"purple"}};
    const Params noPlane = {{L"channelId", L"CH1"}};
    // A gamma of 1.5 identifies CH1, as the other two tables have 0.5. A missing or unknown plane
    // is refused with a count of 0 even for "name" and "resolution", which belong to the table and
    // not to a plane. An unknown parameter on a valid plane leaves the count at -1.
    CheckRows(area.handle(),
              {
                  // CH10 comes first in the section; CH1 answers its own table.
                  {L"LUTInfo", all, L"gamma", AC_RESULT_SUCCESS, 1, {1.5}},
                  {L"LUTInfo", all, L"highlightPercent", AC_RESULT_SUCCESS, 1, {7}},
                  {L"LUTInfo", all, L"highlightHighResolutionPercent", AC_RESULT_SUCCESS, 1, {0.0}},
                  {L"LUTInfo", all, L"shadowPercent", AC_RESULT_SUCCESS, 1, {0}},
                  {L"LUTInfo", all, L"opacity", AC_RESULT_INVALID_PARAM, -1, {}},
                  {L"LUTInfo", noPlane, L"gamma", AC_RESULT_INVALID_PARAM, 0, {}},
                  {L"LUTInfo", noPlane, L"name", AC_RESULT_INVALID_PARAM, 0, {}},
                  {L"LUTInfo", red, L"gamma", AC_RESULT_INVALID_PARAM, 0, {}},
                  {L"LUTInfo", red, L"resolution", AC_RESULT_INVALID_PARAM, 0, {}},
              });
    const AreaProperty lut(area.handle(), L"LUTInfo", all);
    ASSERT_EQ(lut.result(), AC_RESULT_SUCCESS);
    // Only CH1 has been asked for. CH10 stands in the section as well but has not been added to
    // the model.
    EXPECT_EQ(area.area().xml_generator.GetLut().count("CH10"), 0U);
    // No table at all: 1 before the parameter is looked at.
    area.area().xml_generator.GetLut().clear();
    const Answer none = Ask(&lut.record(), L"opacity");
    EXPECT_EQ(none.result, AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(none.count, -1);
}

// Rows that run through AnswerOnModelRoad, which builds a bare area around a text, so each answer
// depends on that text alone.
TEST(ModelValues, AgreementRowsOnTheModelRoad)
{
    struct Row {
        const wchar_t* key;
        Params params;
        const wchar_t* parameter;
        AC_Result gate;
        AC_Result result;
        std::vector<Expected> values;
    };
    // Where the gate declines, no value request is made and the result keeps its initial
    // AC_RESULT_FAILURE. That happens for CH2, which has no background intensity in the text. The
    // text gives no image size either, yet ImageSize still succeeds, with the point 0, 0.
    const Row rows[] = {
        {L"BIO_ChannelImageType", {{L"channelId", L"CH1"}}, L"imageType", AC_RESULT_SUCCESS, AC_RESULT_SUCCESS,
         {L"PHOTON"}},
        {L"BIO_PHOTON_Interval", {{L"channelId", L"CH1"}}, L"value", AC_RESULT_SUCCESS, AC_RESULT_SUCCESS, {1.5}},
        {L"BIO_PHOTON_BackgroundIntensity", {{L"channelId", L"CH2"}}, L"level", AC_RESULT_PROPERTY_NOT_FOUND,
         AC_RESULT_FAILURE, {}},
        {L"ImagingROIList", {}, L"id", AC_RESULT_PROPERTY_NOT_FOUND, AC_RESULT_FAILURE, {}},
        {L"ImageSize", {}, L"size", AC_RESULT_SUCCESS, AC_RESULT_SUCCESS, {AC_POINT{0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const ModelRoadAnswer answer = AnswerOnModelRoad(kPhotonProperties, row.key, row.params, row.parameter);
        EXPECT_EQ(answer.gate, row.gate);
        EXPECT_EQ(answer.result, row.result);
        // Stops on a different number of values, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(answer.values.size(), row.values.size());
        for (size_t i = 0; i < row.values.size(); ++i) {
            EXPECT_TRUE(Same(answer.values[i], row.values[i])) << "value " << i;
        }
    }
    // Over a generated section: the channel list in channel order.
    const NoxImageSetSpec spec = ChannelAxisLutSpec();
    const ModelRoadAnswer channels = AnswerOnModelRoad(ImageSetXml(spec), L"EnabledChannelIdList", {}, L"id");
    ASSERT_EQ(channels.values.size(), 3U);
    // With three ids in the list, B first and C last leave only the middle place for A.
    EXPECT_EQ(std::get<std::wstring>(channels.values[0]), L"B");
    EXPECT_EQ(std::get<std::wstring>(channels.values[2]), L"C");
}

TEST(ModelValues, AcquireInfoGivesTheAreaItsDevice)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = ChannelAxisLutSpec();
    CImageInfoData info = spec.model->GetImageInfo(NOX_XML_IMAGE_MAIN);
    info.acquireDevice = "Camera";
    info.acquireMethod = "Scan";
    // info is a copy, so the changed device and method reach the model only through this call, and
    // it has to come before the area is built from the spec.
    spec.model->SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    ImageSetArea area(spec, AC_OM_READ);
    const AreaProperty acquire(area.handle(), L"AcquireInfo");
    ASSERT_EQ(acquire.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(acquire.record().ptns_result, nullptr);
    EXPECT_EQ(acquire.Text(L"acquireDevice"), L"Camera");
    EXPECT_EQ(acquire.Text(L"acquireMethod"), L"Scan");
    EXPECT_EQ(Ask(&acquire.record(), L"device").result, AC_RESULT_INVALID_PARAM);
    // Set to the other device type first, so that the camera type checked below must come from
    // SetupDeviceTypeForXmlGenerator and cannot be left over from the requests above.
    area.area().xml_generator.SetDeviceType(NOXW_DEVICE_LSM);
    EXPECT_EQ(SetupDeviceTypeForXmlGenerator(&area.area()), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.area().xml_generator.GetDeviceType(), NOXW_DEVICE_CAMERA);
}
