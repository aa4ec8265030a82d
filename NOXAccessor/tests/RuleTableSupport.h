#pragma once
// The property-rule table: a row names an input document, a key, its
// request parameters, one parameter name and the exact answer (result and
// typed values). The rule road runs the key's rule over the document and
// reads the parameter through the value side; the model road (a property
// handle answered from the metadata model) runs the same row and must give
// the same answer unless the row names the model's own.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXAccessor/tests/XmlGeneratorFixedModels.h"

namespace vordal::test {

using RulePoint = std::pair<int, int>;
// x, y, width and height.
using RuleRect = std::array<uint64_t, 4>;
// One handed-out value: AC_VT_INTEGER, AC_VT_DOUBLE, AC_VT_STRING, AC_VT_POINT or AC_VT_RECT.
using RuleValue = std::variant<int, double, std::wstring, RulePoint, RuleRect>;
using RuleParams = std::vector<std::pair<std::wstring, std::wstring>>;

inline RuleValue I(int value) { return value; }
inline RuleValue D(double value) { return value; }
inline RuleValue S(std::wstring value) { return value; }
inline RuleValue P(int x, int y) { return RulePoint{x, y}; }
inline RuleValue R(uint64_t x, uint64_t y, uint64_t width, uint64_t height) { return RuleRect{x, y, width, height}; }

// The answer to one parameter of a property handle.
struct RuleAnswer {
    AC_Result result = AC_RESULT_SUCCESS;
    std::vector<RuleValue> values;

    bool operator==(const RuleAnswer& other) const { return result == other.result && values == other.values; }
};

inline std::ostream& operator<<(std::ostream& out, const RuleValue& value)
{
    struct Print {
        std::ostream& out;
        void operator()(int v) const { out << "I " << v; }
        void operator()(double v) const { out << "D " << v; }
        void operator()(const std::wstring& v) const { out << "S \"" << Utf16ToUtf8(v) << '"'; }
        void operator()(const RulePoint& v) const { out << "P (" << v.first << ", " << v.second << ')'; }
        void operator()(const RuleRect& v) const
        {
            out << "R (" << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3] << ')';
        }
    };
    std::visit(Print{out}, value);
    return out;
}

inline std::ostream& operator<<(std::ostream& out, const RuleAnswer& answer)
{
    out << "result " << answer.result << " {";
    for (const RuleValue& value : answer.values) {
        out << ' ' << value << ';';
    }
    return out << " }";
}

// A failure answer: no values.
inline RuleAnswer Fails(AC_Result result) { return RuleAnswer{result, {}}; }
// A successful answer.
inline RuleAnswer Gives(std::vector<RuleValue> values) { return RuleAnswer{AC_RESULT_SUCCESS, std::move(values)}; }

// What the model road answers for a row.
struct ModelSide {
    bool answers = false;                // the model answers this key (else the row is rule-only)
    std::optional<RuleAnswer> differs;  // the model's own answer, when it is not the rule's
};
inline ModelSide RuleOnly() { return {}; }
inline ModelSide SameOnModel() { return {true, std::nullopt}; }
inline ModelSide ModelGives(RuleAnswer answer) { return {true, std::move(answer)}; }

// The input document of a row, made on first use.
using DocumentOf = const std::string& (*)();

struct RuleRow {
    const char* name;
    DocumentOf document;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    RuleAnswer expected;
    ModelSide model;
};

inline std::ostream& operator<<(std::ostream& out, const RuleRow& row) { return out << row.name; }

// The first count handed-out values, typed.
inline std::vector<RuleValue> RuleValuesOf(const std::vector<AC_VALUE>& values, int count)
{
    std::vector<RuleValue> typed;
    for (int i = 0; i < count; ++i) {
        const AC_VALUE& value = values[static_cast<size_t>(i)];
        switch (value.nType) {
        case AC_VT_INTEGER: typed.push_back(value.value.nInteger); break;
        case AC_VT_DOUBLE: typed.push_back(value.value.dDouble); break;
        case AC_VT_STRING:
            typed.push_back(std::wstring(value.value.pszString != nullptr ? value.value.pszString : L""));
            break;
        case AC_VT_POINT: typed.push_back(RulePoint{value.value.point.x, value.value.point.y}); break;
        case AC_VT_RECT: {
            const auto& rect = value.value.rRect;
            typed.push_back(RuleRect{rect.x, rect.y, rect.width, rect.height});
            break;
        }
        default: ADD_FAILURE() << "value of type " << value.nType; break;
        }
    }
    return typed;
}

// The values of one parameter of a property handle, by the two-call protocol.
inline RuleAnswer AnswerOf(AC_HPROPERTY handle, const std::wstring& parameter)
{
    int count = 0;
    RuleAnswer answer;
    answer.result = _AC_GetPropertyValue(handle, parameter.c_str(), nullptr, 0, &count);
    if (answer.result != AC_RESULT_SUCCESS || count <= 0) {
        return answer;
    }
    std::vector<AC_VALUE> values(static_cast<size_t>(count));
    answer.result = _AC_GetPropertyValue(handle, parameter.c_str(), values.data(), count, &count);
    if (answer.result == AC_RESULT_SUCCESS) {
        answer.values = RuleValuesOf(values, count);
    }
    return answer;
}

// The keys of a property handle, in its order.
inline std::vector<std::wstring> KeyListOf(AC_HPROPERTY handle)
{
    int count = 0;
    if (_AC_GetPropertyKeyList(handle, nullptr, 0, &count) != AC_RESULT_SUCCESS || count <= 0) {
        return {};
    }
    std::vector<const wchar_t*> keys(static_cast<size_t>(count));
    EXPECT_EQ(_AC_GetPropertyKeyList(handle, keys.data(), count, &count), AC_RESULT_SUCCESS);
    return std::vector<std::wstring>(keys.begin(), keys.end());
}

// A property handle of an area whose image-properties text is document and
// which belongs to no file, so the key is answered by its rule.
class RuleRoadHandle {
public:
    RuleRoadHandle(const std::string& document, const std::wstring& key, const RuleParams& params)
        : m_document(document)
    {
        m_area->pimage_properties_xml = m_document.data();
        m_property = std::make_unique<AreaProperty>(m_area.get(), key.c_str(), params);
    }
    ~RuleRoadHandle()
    {
        m_property.reset();
        m_area->pimage_properties_xml = nullptr;
    }
    RuleRoadHandle(const RuleRoadHandle&) = delete;
    RuleRoadHandle& operator=(const RuleRoadHandle&) = delete;

    AC_Result result() const { return m_property->result(); }
    AC_HPROPERTY handle() const { return &m_property->record(); }

private:
    AccessorConnection m_connection;
    std::string m_document;
    RegisteredArea m_area;
    std::unique_ptr<AreaProperty> m_property;
};

// The rule road's answer to a row: the handle's failure, or the parameter's answer.
inline RuleAnswer RuleRoadAnswer(const RuleRow& row)
{
    const RuleRoadHandle property(row.document(), row.key, row.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(property.handle(), row.parameter);
}

// The model road's answer to a row: an area of a file opened for reading
// whose image-properties text is the row's document, so the property gate
// has the area's model read it.
inline RuleAnswer ModelRoadAnswer(const RuleRow& row)
{
    const ImageSetArea area(NoxImageSetSpec{}, AC_OM_READ);
    DeleteSectionText(area.area().pimage_properties_xml);
    area.area().pimage_properties_xml = NewSectionText(row.document());
    const AreaProperty property(area.handle(), row.key.c_str(), row.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(&property.record(), row.parameter);
}

// An XML document whose root element (name with its prefix) declares the
// generator's namespace of each prefix given; body is its content.
inline std::string SectionDocument(const std::string& root, const std::vector<std::string>& prefixes,
                                   const std::string& body)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root;
    for (const std::string& prefix : prefixes) {
        text += " xmlns:" + prefix + "=\"" + xmlgen::NamespaceUri(prefix) + "\"";
    }
    return text + ">" + body + "</" + root + ">";
}

// The rows of a table whose key the model answers (by answers) and whose
// model side is not rule-only.
template <size_t N>
std::vector<RuleRow> RowsOnTheModelRoad(const RuleRow (&rows)[N], bool (*answers)(const std::wstring&))
{
    std::vector<RuleRow> selected;
    for (const RuleRow& row : rows) {
        if (row.model.answers && answers(row.key)) {
            selected.push_back(row);
        }
    }
    return selected;
}

inline std::string RuleRowName(const ::testing::TestParamInfo<RuleRow>& info) { return info.param.name; }

// The two roads over a table's rows; each table instantiates them.
class ImagePropertyRuleTable : public ::testing::TestWithParam<RuleRow> {};
class ImagePropertyModelTable : public ::testing::TestWithParam<RuleRow> {};

// A row over an image set written from its spec: the key is read from an
// area of that file, by its rule on a forced read and by the model on a
// plain read.
using SpecOf = NoxImageSetSpec (*)();

struct ImageSetRuleRow {
    const char* name;
    SpecOf spec;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    RuleAnswer expected;
    ModelSide model;
};

inline std::ostream& operator<<(std::ostream& out, const ImageSetRuleRow& row) { return out << row.name; }

// The answer to a row on an area of its image set opened in openMode.
inline RuleAnswer ImageSetAnswer(const ImageSetRuleRow& row, int openMode)
{
    const ImageSetArea area(row.spec(), openMode);
    const AreaProperty property(area.handle(), row.key.c_str(), row.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(&property.record(), row.parameter);
}

inline std::string ImageSetRowName(const ::testing::TestParamInfo<ImageSetRuleRow>& info) { return info.param.name; }

// Both roads over a table's rows; each table instantiates it.
class ImageSetRuleTable : public ::testing::TestWithParam<ImageSetRuleRow> {};

// The keys a rule's handle lists, in their order.
struct RuleKeyCase {
    DocumentOf document;
    const wchar_t* key;
    RuleParams params;
    std::vector<std::wstring> keys;
};

inline void ExpectRuleKeyLists(const std::vector<RuleKeyCase>& cases)
{
    for (const RuleKeyCase& c : cases) {
        const RuleRoadHandle property(c.document(), c.key, c.params);
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS) << Utf16ToUtf8(c.key);
        EXPECT_EQ(KeyListOf(property.handle()), c.keys) << Utf16ToUtf8(c.key);
    }
}

// The image-properties text of a model filled by fill, at the fixed clock.
inline std::string ImagePropertiesOf(void (*fill)(CNOXXmlGenerator&))
{
    const xmlgen::ScopedFixedClock clock(xmlgen_test::kFixedClock);
    CNOXXmlGenerator generator;
    fill(generator);
    std::string text;
    generator.Generate(NOXL_SECTION_IMAGE_PROPERTIES, "", "", "", text);
    return text;
}

}  // namespace vordal::test
