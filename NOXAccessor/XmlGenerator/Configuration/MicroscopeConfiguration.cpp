// "commonimage:microscopeConfiguration": objective lens, stage position and
// the two pixel calibrations, followed by the whole-slide parameters.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::SetElementAttribute;
using vordal::xmlgen::TextContent;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// A calibration read from a configuration that omits it means one unit
// per pixel.
constexpr double kUncalibrated = 1.0;

// Writes the three axes through the number overload of AppendElement, in the "commonparam" form
// that ReadMicroscopeConfiguration reads back.
void AppendCalibration(DOMDocument* document, DOMElement* parent, const char* name,
                       const CPixelCalibrationData& calibration)
{
    DOMElement* element = CreateElement(document, name);
    parent->appendChild(element);
    CNOXXmlGenerator::AppendElement(document, element, "commonparam:x", calibration.x);
    CNOXXmlGenerator::AppendElement(document, element, "commonparam:y", calibration.y);
    CNOXXmlGenerator::AppendElement(document, element, "commonparam:z", calibration.z);
}

// Exactly one of text and number is set in a row. The reader takes number whenever text is null,
// so a row with neither would go through a null member pointer.
struct ObjectiveLensRow {
    const char* element;
    const char* key;
    std::string CObjectiveLensData::*text;
    double CObjectiveLensData::*number;
};

// Used for reading only; the order in which the lens elements are written is set in
// AddNodeMicroscopeConfiguration, so a new lens field has to be added in both places.
const ObjectiveLensRow kObjectiveLensRows[] = {
    {"opticalelement:name", "ObjectiveLensInfo_name", &CObjectiveLensData::name, nullptr},
    {"opticalelement:magnification", "ObjectiveLensInfo_magnification", nullptr, &CObjectiveLensData::magnification},
    {"opticalelement:immersion", "ObjectiveLensInfo_immersion", &CObjectiveLensData::immersion, nullptr},
    {"opticalelement:naValue", "ObjectiveLensInfo_na", nullptr, &CObjectiveLensData::naValue},
    {"opticalelement:wdValue", "ObjectiveLensInfo_wd", nullptr, &CObjectiveLensData::wdValue},
    {"opticalelement:refraction", "ObjectiveLensInfo_refraction", nullptr, &CObjectiveLensData::refraction},
};

}  // namespace

// Children are appended in a fixed order: lens, stage position, pixel calibration, user
// calibration, product data. Apart from the lens, each of these elements is written even when its
// values are still at their defaults. The finished element is attached to parent as the last step.
void CNOXXmlGenerator::AddNodeMicroscopeConfiguration(DOMDocument* document, DOMElement* parent) const
{
    DOMElement* configuration = CreateElement(document, "commonimage:microscopeConfiguration");

    // A lens without name and magnification was never set (NaN counts as set).
    if (!objectiveLens.name.empty() || !(objectiveLens.magnification == 0.0)) {
        DOMElement* lens = CreateElement(document, "commonimage:objectiveLens");
        configuration->appendChild(lens);
        // An empty name or immersion leaves its element out, since the text overload skips empty
        // values. The numbers have no such check here, so a lens with only a name still passes its
        // magnification of 0 on to be written.
        AppendElement(document, lens, "opticalelement:name", objectiveLens.name);
        AppendElement(document, lens, "opticalelement:magnification", objectiveLens.magnification);
        AppendElement(document, lens, "opticalelement:naValue", objectiveLens.naValue);
        AppendElement(document, lens, "opticalelement:wdValue", objectiveLens.wdValue);
        AppendElement(document, lens, "opticalelement:immersion", objectiveLens.immersion);
        AppendElement(document, lens, "opticalelement:refraction", objectiveLens.refraction);
    }

    DOMElement* stage = CreateElement(document, "commonimage:xyStagePosition");
    configuration->appendChild(stage);
    // The position is held in attributes rather than child elements, which is why reading it back
    // goes through ReadAttributeXY.
    SetElementAttribute(stage, "x", xyStagePosition.x);
    SetElementAttribute(stage, "y", xyStagePosition.y);

    AppendCalibration(document, configuration, "commonimage:pixelCalibration", pixelCalibration);
    AppendCalibration(document, configuration, "commonimage:userPixelCalibration", userPixelCalibration);
    // Product data has to lie inside the configuration element, since that is where
    // ForEachProductDataChild looks for it.
    AddNodeWsiCommonProperties(document, configuration);
    parent->appendChild(configuration);
}

// Reads calibrations and stage position from the configurations directly under the first
// acquisition element. Without an acquisition or a configuration the members keep the values they
// had. The lens is read separately by ReadObjectiveLensInfo.
void CNOXXmlGenerator::ReadMicroscopeConfiguration(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;

    const auto readCalibration = [this](const DOMNode* element, CPixelCalibrationData& calibration,
                                        const std::string& property) {
        // All three keys, such as "PixelCalibration_x", are recorded as soon as the calibration
        // element is met, even if one of its axes is absent.
        for (const char* axis : {"x", "y", "z"}) RecordPropertyKey(property + "_" + axis);
        ForEachChild(element, [&](const DOMNode* child) {
            // An axis that is absent keeps what the caller put in calibration, here 1.0. With only
            // "commonparam:x" of 0.5 the result is 0.5, 1.0, 1.0.
            if (IsNamed(child, "commonparam:x")) calibration.x = ToDouble(TextContent(child));
            if (IsNamed(child, "commonparam:y")) calibration.y = ToDouble(TextContent(child));
            if (IsNamed(child, "commonparam:z")) calibration.z = ToDouble(TextContent(child));
        });
    };
    ForEachChild(acquisition, [&](const DOMNode* configuration) {
        if (!IsNamed(configuration, "commonimage:microscopeConfiguration")) return;
        // The reset must come before the children are read and stands inside the test for the
        // configuration: values of an earlier text do not survive a new configuration, but a text
        // without one changes nothing. The stage position is not reset.
        userPixelCalibration = {kUncalibrated, kUncalibrated, kUncalibrated};
        pixelCalibration = {kUncalibrated, kUncalibrated, kUncalibrated};
        ForEachChild(configuration, [&](const DOMNode* child) {
            if (IsNamed(child, "commonimage:userPixelCalibration")) {
                readCalibration(child, userPixelCalibration, "UserPixelCalibration");
            } else if (IsNamed(child, "commonimage:pixelCalibration")) {
                readCalibration(child, pixelCalibration, "PixelCalibration");
            } else if (IsNamed(child, "commonimage:xyStagePosition")) {
                RecordPropertyKey("XYStagePosition_position");
                ReadAttributeXY(child->getAttributes(), xyStagePosition.x, xyStagePosition.y);
            }
        });
    });
}

// Starts at the first configuration element by name, without going through the acquisition as
// ReadMicroscopeConfiguration does. Lens fields are not reset first, so a field whose element is
// absent keeps its earlier value.
void CNOXXmlGenerator::ReadObjectiveLensInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* configuration = FirstElementNamed(parser->getDocument(), "commonimage:microscopeConfiguration");
    if (configuration == nullptr) return;
    ForEachChild(configuration, [&](const DOMNode* lens) {
        if (!IsNamed(lens, "commonimage:objectiveLens")) return;
        ForEachChild(lens, [&](const DOMNode* child) {
            for (const ObjectiveLensRow& row : kObjectiveLensRows) {
                if (!IsNamed(child, row.element)) continue;
                // Recorded per field, unlike the calibrations, so the keys show exactly which lens
                // elements the text held.
                RecordPropertyKey(row.key);
                if (row.text != nullptr) {
                    objectiveLens.*row.text = TextContent(child);
                } else {
                    objectiveLens.*row.number = ToDouble(TextContent(child));
                }
            }
        });
    });
}
