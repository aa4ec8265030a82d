#pragma once
// Model-road property tests: an area over an image set written from a model
// with channels A (order 2), B (order 1), C (order 3, with element channels),
// axes LAMBDA/ZSTACK/TIMELAPSE and LUTs CH10, CH1, CH2; values asked through
// the accessor's own property entry points.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "NOXAccessor/Properties/Model/ModelGate.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/tests/RuleTestSupport.h"

namespace vordal::test {

using Params = std::vector<std::pair<std::wstring, std::wstring>>;
// One typed value as a test expects it.
using Expected = std::variant<int, double, std::wstring, AC_POINT, CMN_RECT>;

inline std::shared_ptr<CNOXXmlGenerator> ChannelAxisLutModel(const NoxImageSetSpec& spec)
{
    auto model = std::make_shared<CNOXXmlGenerator>();
    FillImageSetModel(spec, *model);
    CChannelMap& channels = *model->GetChannel(NOX_XML_IMAGE_MAIN);
    channels.clear();
    const auto channel = [&](const char* id, int order, const char* name) -> CChannelData& {
        CChannelData& record = channels[id];
        record.order = order;
        record.name = name;
        record.depth = 2;
        record.bitCount = 12;
        record.colorType = "GlayScale";
        record.imageType = "INTENSITY";
        record.deviceName = std::string("PMT") + id;
        return record;
    };
    channel("A", 2, "Alpha").lengthX = 0.0;
    channel("B", 1, "Beta").lengthX = 0.5;
    CChannelData& c = channel("C", 3, "Gamma");
    c.compression = L"LZ4";
    c.colorType = "RGB";
    for (const auto& [id, order] : {std::pair<const char*, int>{"C2", 2}, {"C1", 1}}) {
        CChannelData element;
        element.order = order;
        element.name = id;
        element.colorType = "RED";
        (*c.elementChannels)[id] = element;
    }
    model->GetLut().clear();
    for (const char* id : {"CH10", "CH1", "CH2"}) {
        CLutData& lut = model->GetLut(id);
        lut.name = std::string("table ") + id;
        lut.resolution = id == std::string("CH1") ? 4096 : 256;
        lut.linear = id == std::string("CH1");
        CLutParamData plane;
        plane.gamma = id == std::string("CH1") ? 1.5 : 0.5;
        plane.highlightPercent = 7;
        lut.params["all"] = plane;
    }
    return model;
}

// A one-channel ("CH1") image set without axes whose sections the generator
// makes from the image-set model as fill completes it.
inline NoxImageSetSpec GeneratedSpec(const std::function<void(CNOXXmlGenerator&)>& fill)
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes.clear();
    auto model = std::make_shared<CNOXXmlGenerator>();
    FillImageSetModel(spec, *model);
    fill(*model);
    spec.model = model;
    return spec;
}

// An image-properties text of the laser-scanning kind around body.
inline std::string ImagePropertiesText(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lsmimage:imageProperties>" + body +
           "</lsmimage:imageProperties>";
}

inline NoxImageSetSpec ChannelAxisLutSpec()
{
    NoxImageSetSpec spec;
    spec.channels = {{"A"}, {"B"}, {"C"}};
    spec.axes = {{"LAMBDA", 2}, {"ZSTACK", 2}, {"TIMELAPSE", 2}};
    spec.model = ChannelAxisLutModel(spec);
    return spec;
}

// The values of one request: result, count and the values written.
struct Answer {
    AC_Result result = AC_RESULT_FAILURE;
    int count = -1;
    std::vector<AC_VALUE> values;
};

inline Answer Ask(AC_HPROPERTY handle, const wchar_t* parameter, int capacity = 8)
{
    Answer answer;
    answer.values.assign(static_cast<size_t>(capacity), AC_VALUE{});
    answer.result = _AC_GetPropertyValue(handle, parameter, answer.values.data(), capacity, &answer.count);
    return answer;
}

inline bool Matches(const AC_VALUE& value, const Expected& expected)
{
    if (const int* i = std::get_if<int>(&expected)) return value.nType == AC_VT_INTEGER && value.value.nInteger == *i;
    if (const double* d = std::get_if<double>(&expected)) return value.nType == AC_VT_DOUBLE && value.value.dDouble == *d;
    if (const AC_POINT* p = std::get_if<AC_POINT>(&expected)) {
        return value.nType == AC_VT_POINT && value.value.point.x == p->x && value.value.point.y == p->y;
    }
    if (const CMN_RECT* r = std::get_if<CMN_RECT>(&expected)) {
        const CMN_RECT& v = value.value.rRect;
        return value.nType == AC_VT_RECT && v.x == r->x && v.y == r->y && v.width == r->width &&
               v.height == r->height;
    }
    return value.nType == AC_VT_STRING && value.value.pszString != nullptr &&
           std::get<std::wstring>(expected) == value.value.pszString;
}

inline bool Same(const Expected& a, const Expected& b)
{
    if (a.index() != b.index()) return false;
    if (const AC_POINT* p = std::get_if<AC_POINT>(&a)) {
        const AC_POINT& q = std::get<AC_POINT>(b);
        return p->x == q.x && p->y == q.y;
    }
    if (const CMN_RECT* r = std::get_if<CMN_RECT>(&a)) {
        const CMN_RECT& q = std::get<CMN_RECT>(b);
        return r->x == q.x && r->y == q.y && r->width == q.width && r->height == q.height;
    }
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    if (const double* d = std::get_if<double>(&a)) return *d == std::get<double>(b);
    return std::get<std::wstring>(a) == std::get<std::wstring>(b);
}

// One value request and what it must answer.
struct ValueRow {
    const wchar_t* key;
    Params params;
    const wchar_t* parameter;
    AC_Result result;
    int count;  // -1: untouched
    std::vector<Expected> values;
};

// Each row through _AC_GetAreaProperty (a model handle) and
// _AC_GetPropertyValue: result, count and the values written.
inline void CheckRows(AC_HAREA area, const std::vector<ValueRow>& rows)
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

// The results the value tables expect most.
inline constexpr AC_Result kOk = AC_RESULT_SUCCESS;
inline constexpr AC_Result kAbsent = AC_RESULT_PROPERTY_NOT_FOUND;
inline constexpr AC_Result kRefused = AC_RESULT_INVALID_PARAM;

// A request on a model handle made for one id, asked once the handle's
// identifier names another (one the model lacks).
inline Answer AskAsOtherId(AC_HAREA area, const wchar_t* key, const Params& params, const wchar_t* otherId,
                           const wchar_t* parameter)
{
    const AreaProperty property(area, key, params);
    EXPECT_EQ(property.result(), AC_RESULT_SUCCESS);
    if (property.result() != AC_RESULT_SUCCESS) {
        return {};
    }
    property.record().strparam_value = otherId;
    return Ask(&property.record(), parameter);
}

// Replaces the area's image-properties text (for what the generator never
// writes).
inline void SetImageProperties(tagAREA_HANDLE& area, const std::string& text)
{
    DeleteSectionText(area.pimage_properties_xml);
    area.pimage_properties_xml = NewSectionText(text);
}

}  // namespace vordal::test

namespace vordal::test {

// What the model road answers for one row: the gate's result over the
// section text, then the value request's result, count and typed values.
struct ModelRoadAnswer {
    AC_Result gate = AC_RESULT_FAILURE;
    AC_Result result = AC_RESULT_FAILURE;
    int count = -1;
    std::vector<Expected> values;
};

inline Expected Typed(const AC_VALUE& value)
{
    switch (value.nType) {
    case AC_VT_INTEGER:
        return value.value.nInteger;
    case AC_VT_DOUBLE:
        return value.value.dDouble;
    case AC_VT_POINT:
        return value.value.point;
    case AC_VT_RECT:
        return value.value.rRect;
    default:
        return std::wstring(value.value.pszString != nullptr ? value.value.pszString : L"");
    }
}

// A row (image-properties text, key, request, parameter name) answered on
// the model road: a fresh area model, the gate's reads over the text, the
// value request. The rule tests compare their rows with it.
inline ModelRoadAnswer AnswerOnModelRoad(const std::string& imageProperties, const wchar_t* key,
                                         const Params& params, const wchar_t* parameter)
{
    tagFILE_HANDLE file;
    file.nopen_mode = AC_OM_READ;
    tagGROUP_HANDLE group;
    group.pfile_handle = &file;
    tagAREA_HANDLE area;
    area.pgroup_handle = &group;
    area.pimage_properties_xml = NewSectionText(imageProperties);
    tagImagePropertyAdditionalInfo request;
    std::wstring last;
    for (const auto& [name, value] : params) {
        request.mPropertyAdditionalInfoMap[name] = value;
        last = name;
    }
    ModelRoadAnswer answer;
    AC_HPROPERTY handle = nullptr;
    answer.gate = GetAreaPropertyHandleUsingDOM(key, last, request, nullptr, &area, &handle);
    if (answer.gate == AC_RESULT_SUCCESS) {
        constexpr int kRoom = 16;
        std::vector<AC_VALUE> values(kRoom);
        answer.result = _AC_GetPropertyValue(handle, parameter, values.data(), kRoom, &answer.count);
        for (int i = 0; answer.result == AC_RESULT_SUCCESS && i < answer.count && i < kRoom; ++i) {
            answer.values.push_back(Typed(values[static_cast<size_t>(i)]));
        }
        _AC_ReleaseProperty(handle);
    }
    DeleteSectionText(area.pimage_properties_xml);
    area.pimage_properties_xml = nullptr;
    return answer;
}

// An XML section body: its 32-bit little-endian length, then the text.
inline std::string XmlBody(const std::string& text)
{
    const auto size = static_cast<uint32_t>(text.size());
    std::string body(4, '\0');
    for (int i = 0; i < 4; ++i) body[static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return body + text;
}

}  // namespace vordal::test
