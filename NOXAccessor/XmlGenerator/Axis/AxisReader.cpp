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

void CNOXXmlGenerator::ReadAxes(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* imageInfoElement = FirstElementNamed(parser->getDocument(), "commonimage:imageInfo");
    if (imageInfoElement == nullptr) return;
    ForEachChild(imageInfoElement, [&](const DOMNode* axisElement) {
        if (!IsNamed(axisElement, "commonimage:axis")) return;
        CAxisData axis;
        ForEachChild(axisElement, [&](const DOMNode* child) {
            if (IsNamed(child, "commonparam:axis")) {
                axis.axisName = TextContent(child);
            } else if (IsNamed(child, "commonparam:startPosition")) {
                axis.startPosition = ToDouble(TextContent(child));
            } else if (IsNamed(child, "commonparam:endPosition")) {
                axis.endPosition = ToDouble(TextContent(child));
            } else if (IsNamed(child, "commonparam:step")) {
                axis.step = ToDouble(TextContent(child));
            } else if (IsNamed(child, "commonparam:basePosition")) {
                axis.basePosition = ToDouble(TextContent(child));
            } else if (IsNamed(child, "commonparam:maxSize")) {
                axis.maxSize = ToNum(TextContent(child));
            } else if (IsNamed(child, "commonparam:paramName")) {
                axis.paramName = TextContent(child);
            }
        });
        axisNameList.push_back(axis.axisName);
        axisDataList.push_back(std::move(axis));
    });
}

void CNOXXmlGenerator::ReadAcquisitionAxes(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;

    const auto readAxis = [this](const DOMNode* axisElement) {
        RecordPropertyKey("AcquisitionAxes_axisName");
        CAxisData axis;
        ForEachChild(axisElement, [&](const DOMNode* child) {
            if (IsNamed(child, "commonparam:axis")) {
                axis.axisName = TextContent(child);
            } else if (IsNamed(child, "commonparam:startPosition")) {
                RecordPropertyKey("AcquisitionAxisInfo_start");
                axis.startPosition = ToDouble(TextContent(child));
            } else if (IsNamed(child, "commonparam:endPosition")) {
                RecordPropertyKey("AcquisitionAxisInfo_end");
                axis.endPosition = ToDouble(TextContent(child));
            } else if (IsNamed(child, "commonparam:step")) {
                RecordPropertyKey("AcquisitionAxisInfo_step");
                axis.step = ToDouble(TextContent(child));
            } else if (IsNamed(child, "commonparam:maxSize")) {
                RecordPropertyKey("AcquisitionAxisInfo_maxSize");
                axis.maxSize = ToNum(TextContent(child));
            }
        });
        acqAxisNameList.push_back(axis.axisName);
        acqAxisDataList.push_back(std::move(axis));
    };
    const auto readZoom = [this](const DOMNode* area) {
        RecordPropertyKey("OpticalZoom_zoom");
        ForEachChild(area, [&](const DOMNode* child) {
            if (IsNamed(child, "lsmparam:zoom")) imagingAreaData.zoom = ToDouble(TextContent(child));
        });
    };
    ForEachChild(acquisition, [&](const DOMNode* imagingParam) {
        if (!IsNamed(imagingParam, "commonimage:imagingParam")) return;
        ForEachChild(imagingParam, [&](const DOMNode* child) {
            if (IsNamed(child, "commonparam:axis")) {
                readAxis(child);
            } else if (IsNamed(child, "lsmparam:area")) {
                readZoom(child);
            }
        });
    });
}
