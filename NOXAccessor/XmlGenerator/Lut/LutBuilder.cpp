// LUT texts built from the model, and a neutral LUT text around a table.
#include <optional>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Images/ReferenceChannelId.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

constexpr char kLutVersion[] = "1.1.1.1";
// One blank: the element is written although it says nothing.
constexpr char kBlank[] = " ";
// The planes CreateLutInfo names; "alpha" is written with zeros all the same.
constexpr const char* kNeutralPlanes[] = {"all", "red", "green", "blue"};

// An empty optional writes no element at all, not a zero. The difference survives a round trip,
// since ReadLutInfo sets the optional only when it meets the element.
void AppendOptional(DOMDocument* document, DOMElement* parent, const std::string& name,
                    const std::optional<double>& value)
{
    if (value) CNOXXmlGenerator::AppendElement(document, parent, name, *value);
}

}  // namespace

// An id with the reference suffix is looked up in referenceLutMap under the bare id; other ids go
// to lutMap unchanged. The main and the reference LUT of one channel can thus exist side by side.
// A lookup of an unknown id creates a default record, so calling this merely to test for a LUT
// would add one.
CLutData& CNOXXmlGenerator::GetLut(std::string id)
{
    if (HasReferenceSuffix(id)) {
        return referenceLutMap[WithoutReferenceSuffix(std::move(id))];
    }
    return lutMap[id];
}

// Writes one plane as an element named by prefix and plane, so "red" becomes "lut:red". The
// element is written even when the record does not know the plane.
void CNOXXmlGenerator::AddElementLutParam(DOMDocument* document, DOMElement* parent, CLutData record,
                                          const std::string& plane)
{
    const std::string elementName = kLutElementPrefix + plane;
    DOMElement* element = CreateElement(document, elementName);
    parent->appendChild(element);
    // A record read back keys its planes by element name.
    CLutParamData values;
    // The plain name is tried first and the element name second: for "red", a record set by the
    // accessor matches at once, while one filled by ReadLutInfo matches as "lut:red". If neither
    // is present, values keeps its defaults, which gives zeros and no high-resolution elements.
    auto found = record.params.find(plane);
    if (found == record.params.end()) found = record.params.find(elementName);
    if (found != record.params.end()) values = found->second;
    AppendElement(document, element, "lut:intensity", values.intensity);
    AppendElement(document, element, "lut:contrast", values.contrast);
    AppendElement(document, element, "lut:gamma", values.gamma);
    AppendElement(document, element, "lut:highlight", values.highlight);
    AppendElement(document, element, "lut:highlightPercent", values.highlightPercent);
    // Each high-resolution percentage directly after its low-resolution
    // sibling, where the read-write edit puts it too.
    AppendOptional(document, element, "lut:highlightHighResolutionPercent", values.highlightHighResolutionPercent);
    AppendElement(document, element, "lut:shadow", values.shadow);
    AppendElement(document, element, "lut:shadowPercent", values.shadowPercent);
    AppendOptional(document, element, "lut:shadowHighResolutionPercent", values.shadowHighResolutionPercent);
}

// Fills the root element that the document must already have, as CreateLutInfo gets it from
// XML_LUT_ROOT.
void CNOXXmlGenerator::AddNodeLut(DOMDocument* document, const CLutData& record)
{
    DOMElement* root = vordal::xmlgen::RootElement(document);
    SetElementAttribute(root, "applicationVersion", kLutVersion);
    SetElementAttribute(root, "platformVersion", kLutVersion);
    SetElementAttribute(root, "id", record.id);
    AppendElement(document, root, "lut:name", record.name);
    AppendElement(document, root, "lut:resolution", record.resolution);
    AppendElement(document, root, "lut:linear", record.linear);
    // The order comes from kLutPlanes, not from the map. Iterating over record.params would sort
    // the names and put "alpha" before "blue", and would skip planes without an entry.
    for (const char* plane : kLutPlanes) AddElementLutParam(document, root, record, plane);
    AppendElement(document, root, "lut:data", record.data);
}

void CNOXXmlGenerator::CreateLutInfo(const char* table, std::string& out)
{
    const XmlGeneratorParser parser = GenerateXmlParser(XML_LUT_ROOT);
    CLutData record;
    record.id = kBlank;
    record.name = kBlank;
    // The table is copied into a std::string, so it must be a non-null, zero-terminated text.
    // Resolution and linear are left at their defaults, 0 and false.
    record.data = table;
    for (const char* plane : kNeutralPlanes) record.params[plane] = CLutParamData();
    AddNodeLut(parser->getDocument(), record);
    GetXML(*parser, out);
}
