// Reading the axes of an image-properties text into the read lists.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// A child of an axis element, the field it fills and, for acquisition axes,
// the presence key it records. The focus parameters are read only from
// image information axes.
struct AxisFieldRow {
    // Child element name, compared with IsNamed; a child whose name matches no row is skipped.
    const char* element;
    // Recorded only when ReadAxisElement runs with imageInfoAxis false. The axis name has no key
    // here because ReadAcquisitionAxes records its own key for the axis as a whole.
    const char* acquisitionKey;  // null: none
    bool imageInfoOnly;
    std::string CAxisData::*text;
    double CAxisData::*number;
    int32_t CAxisData::*count;
};

// A new axis field needs only a row here, since ReadAxisElement has no names of its own. Keep one
// non-null member pointer per row.
const AxisFieldRow kAxisFieldRows[] = {
    {"commonparam:axis", nullptr, false, &CAxisData::axisName, nullptr, nullptr},
    {"commonparam:startPosition", "AcquisitionAxisInfo_start", false, nullptr, &CAxisData::startPosition, nullptr},
    {"commonparam:endPosition", "AcquisitionAxisInfo_end", false, nullptr, &CAxisData::endPosition, nullptr},
    {"commonparam:step", "AcquisitionAxisInfo_step", false, nullptr, &CAxisData::step, nullptr},
    {"commonparam:maxSize", "AcquisitionAxisInfo_maxSize", false, nullptr, nullptr, &CAxisData::maxSize},
    {"commonparam:paramName", nullptr, true, &CAxisData::paramName, nullptr, nullptr},
    {"commonparam:basePosition", nullptr, true, nullptr, &CAxisData::basePosition, nullptr},
};

}  // namespace

// Starts from a default CAxisData and overwrites the fields whose elements are found, so a missing
// child leaves its default. With imageInfoAxis false, a "commonparam:paramName" child is skipped
// even though the table lists it.
CAxisData CNOXXmlGenerator::ReadAxisElement(const DOMNode* axisElement, bool imageInfoAxis)
{
    CAxisData axis;
    ForEachChild(axisElement, [&](const DOMNode* child) {
        for (const AxisFieldRow& row : kAxisFieldRows) {
            if (!IsNamed(child, row.element) || (row.imageInfoOnly && !imageInfoAxis)) continue;
            // Recorded before the text is looked at, so the key says that the element was present,
            // not that it held a usable number.
            if (!imageInfoAxis && row.acquisitionKey != nullptr) RecordPropertyKey(row.acquisitionKey);
            const std::string text = TextContent(child);
            if (row.text != nullptr) axis.*row.text = text;
            if (row.number != nullptr) axis.*row.number = ToDouble(text);
            if (row.count != nullptr) axis.*row.count = ToNum(text);
        }
    });
    return axis;
}

void CNOXXmlGenerator::ReadAxes(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* imageInfoElement = FirstElementNamed(parser->getDocument(), "commonimage:imageInfo");
    // Without the element both lists stay as they were. They are not cleared on entry either, so a
    // second call appends to what the first one read.
    if (imageInfoElement == nullptr) return;
    ForEachChild(imageInfoElement, [&](const DOMNode* axisElement) {
        if (!IsNamed(axisElement, "commonimage:axis")) return;
        CAxisData axis = ReadAxisElement(axisElement, true);
        // The name is copied out before the next line moves the record away; in the other order a
        // moved-from name would be stored. Pushing to both lists together keeps name and data of
        // an axis at matching positions.
        axisNameList.push_back(axis.axisName);
        axisDataList.push_back(std::move(axis));
    });
}

void CNOXXmlGenerator::ReadAcquisitionAxes(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    // A text without an acquisition records no keys and leaves the acquisition lists and the zoom
    // unchanged.
    if (acquisition == nullptr) return;
    ForEachChild(acquisition, [&](const DOMNode* imagingParam) {
        if (!IsNamed(imagingParam, "commonimage:imagingParam")) return;
        ForEachChild(imagingParam, [&](const DOMNode* child) {
            if (IsNamed(child, "commonparam:axis")) {
                // This key stands for the axis element itself, so it is recorded even when the
                // axis has no children. ReadAxisElement then adds the keys of the children it
                // finds.
                RecordPropertyKey("AcquisitionAxes_axisName");
                CAxisData axis = ReadAxisElement(child, false);
                acqAxisNameList.push_back(axis.axisName);
                acqAxisDataList.push_back(std::move(axis));
            } else if (IsNamed(child, "lsmparam:area")) {
                // Depends on the area element alone. An area without a zoom child still records
                // the key, and imagingAreaData.zoom keeps its earlier value.
                RecordPropertyKey("OpticalZoom_zoom");
                ForEachChild(child, [&](const DOMNode* zoom) {
                    if (IsNamed(zoom, "lsmparam:zoom")) imagingAreaData.zoom = ToDouble(TextContent(zoom));
                });
            }
        });
    });
}
