// Axis elements of the image information ("commonimage:axis") and of the
// acquisition ("commonparam:axis"), and the size written for each.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// Besides naming the element, this acts as a switch: BuildAxisElement and AddNodeAxis compare
// against it to tell the acquisition form from the image-information form.
constexpr char kAcquisitionAxisElement[] = "commonparam:axis";
constexpr char kFocusAxis[] = "ZSTACK";
constexpr char kTimeAxis[] = "TIMELAPSE";
constexpr char kLineScan[] = "LINE";
constexpr char kPointScan[] = "POINT";

}  // namespace

// Returns an element without a parent; AddNodeAxis appends it, while CreateAxis2 inserts it at a
// fixed place. Of the axis values, only the maximum size may differ from what the model holds.
DOMElement* CNOXXmlGenerator::BuildAxisElement(DOMDocument* document, const std::string& elementName,
                                               bool imageInfoAxis, const CAxisData& axis) const
{
    DOMElement* element = CreateElement(document, elementName);
    const bool focus = axis.axisName == kFocusAxis;
    if (focus) SetElementAttribute(element, "xsi:type", "commonparam:ZAxisParam");
    AppendElement(document, element, "commonparam:axis", axis.axisName);
    AppendElement(document, element, "commonparam:startPosition", axis.startPosition);
    AppendElement(document, element, "commonparam:endPosition", axis.endPosition);
    AppendElement(document, element, "commonparam:step", axis.step);
    AppendElement(document, element, "commonparam:maxSize",
                  CalcAxisInfoMaxSize(imageInfoAxis, axis.axisName, axis.maxSize));
    // Only the acquisition form carries the enable flags, and only its focus axis has a parameter
    // name and base position, placed behind the size.
    if (elementName == kAcquisitionAxisElement) {
        SetElementAttribute(element, "enable", "true");
        if (focus) {
            SetElementAttribute(element, "paramEnable", "true");
            AppendElement(document, element, "commonparam:paramName", axis.paramName);
            AppendElement(document, element, "commonparam:basePosition", axis.basePosition);
        }
    }
    return element;
}

void CNOXXmlGenerator::AddNodeAxis(DOMDocument* document, xercesc::DOMNode* parent,
                                   const std::string& elementName) const
{
    // Any other element name counts as image information, whose sizes are written as stored.
    const bool imageInfoAxis = elementName != kAcquisitionAxisElement;
    for (const auto& entry : axisMap) {
        parent->appendChild(BuildAxisElement(document, elementName, imageInfoAxis, entry.second));
    }
}

// Picks the first region that is not background, or the first of all when there are only
// background ones. On an empty map it returns the end iterator, so check for that before
// dereferencing.
std::map<int32_t, CRoiData>::const_iterator CNOXXmlGenerator::GetImagingRoi() const
{
    for (auto it = imagingRoiMap.begin(); it != imagingRoiMap.end(); ++it) {
        if (it->second.type != kBackgroundRoiType) return it;
    }
    return imagingRoiMap.begin();
}

// The scan type of the imaging region decides the acquisition size. For a "LINE" scan of 512 by
// 400, a "TIMELAPSE" axis gets 400, and so does "ZSTACK" unless the model also has a time axis.
int32_t CNOXXmlGenerator::CalcAxisInfoMaxSize(bool imageInfoAxis, const std::string& axisName,
                                              int32_t storedSize) const
{
    // The empty check also protects the dereference of GetImagingRoi below.
    if (imageInfoAxis || imagingRoiMap.empty()) return storedSize;
    const std::string& scanType = GetImagingRoi()->second.type;
    if (scanType == kLineScan) {
        // A focus axis beside a time axis keeps its size; every other axis of
        // a line scan counts the lines.
        const bool focusWithTime = axisName == kFocusAxis && axisMap.count(kFocusAxis) != 0 &&
                                   axisMap.count(kTimeAxis) != 0;
        return focusWithTime ? storedSize : imageInfo.height;
    }
    // A 100 by 50 point scan gives 5000. Multiplying in 64 bits matters: 50000 by 50000 is
    // 2500000000, which would overflow 32 bits before the clamp could act.
    if (scanType == kPointScan) {
        // Every pixel is one step; the product is clamped to 32 bits.
        return TruncateToInt32(static_cast<double>(static_cast<int64_t>(imageInfo.width) * imageInfo.height));
    }
    return storedSize;
}
