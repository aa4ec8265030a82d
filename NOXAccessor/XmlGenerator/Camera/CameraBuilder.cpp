// Camera imaging parameters of the image-properties section: zoom, colour
// depth, image size, integration, exposure, channel settings, filters and
// white balance.

#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AppendNewElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// A camera image is always stored unbinned and as single frames.
constexpr int32_t kBinning = 1;
// Written together with kIntegrationCount, so the integration element reads as one "Frame".
const char kIntegrationType[] = "Frame";
constexpr int32_t kIntegrationCount = 1;
// The exposure mode written when none was given.
const char kDefaultExposureMode[] = "Auto";

}  // namespace

// Looks up the record through operator[], so an unknown id creates a default record instead of
// failing. The id is stored in the record as well, which makes the "id" and "channelId" attributes
// written by AddNodeCameraparamChannelParam agree for records obtained here.
CCameraChannelParamData& CNOXXmlGenerator::FindCameraChannelParam(const std::string& id)
{
    // Must stay a reference: a copy would lose whatever the caller sets on the result.
    CCameraChannelParamData& record = cameraChannelParams[id];
    record.channelId = id;
    return record;
}

void CNOXXmlGenerator::AddNodeCameraparamImageCommon(DOMDocument* document, DOMElement* parent) const
{
    // Zoom is optional, and a magnification that was not given leaves the element out instead of
    // writing a default number.
    if (!cameraParam.hasZoomMagnification) return;
    AppendElement(document, parent, "trmCameraparam:zoomMagnification", ToOneDecimalStr(cameraParam.zoomMagnification));
}

// Colour type and bit count come from a single channel, the first in the iteration order of
// channelMap; the other channels are not compared with it.
void CNOXXmlGenerator::AddNodeColorDepth(DOMDocument* document, DOMElement* parent) const
{
    // Attached to the parent before the channel test, so an image without channels still gets an
    // empty colorDepth element.
    DOMElement* colorDepth = AppendNewElement(document, parent, "cameraparam:colorDepth");
    if (channelMap.empty()) return;
    const CChannelData& first = channelMap.begin()->second;
    AppendElement(document, colorDepth, "cameraparam:colorType", first.colorType);
    AppendElement(document, colorDepth, "cameraparam:bitCounts", first.bitCount);
}

// Width and height are taken from imageInfo, while the binning is the fixed kBinning in both
// directions. An image of 1024 by 768 therefore gives a size of 1024 and 768 with a binning of 1
// and 1.
void CNOXXmlGenerator::AddNodeCameraparamImageSize(DOMDocument* document, DOMElement* parent) const
{
    DOMElement* imageSize = AppendNewElement(document, parent, "cameraparam:imageSize");
    DOMElement* size = AppendNewElement(document, imageSize, "cameraparam:size");
    AppendElement(document, size, "commonparam:width", imageInfo.width);
    AppendElement(document, size, "commonparam:height", imageInfo.height);
    DOMElement* binning = AppendNewElement(document, imageSize, "cameraparam:binning");
    AppendElement(document, binning, "cameraparam:x", kBinning);
    AppendElement(document, binning, "cameraparam:y", kBinning);
}

void CNOXXmlGenerator::AddNodeCameraparamIntegration(DOMDocument* document, DOMElement* parent) const
{
    DOMElement* integration = AppendNewElement(document, parent, "cameraparam:integration");
    AppendElement(document, integration, "commonparam:type", kIntegrationType);
    AppendElement(document, integration, "commonparam:count", kIntegrationCount);
}

void CNOXXmlGenerator::AddNodeCameraparamExposureMode(DOMDocument* document, DOMElement* parent) const
{
    // A mode the host set is kept; otherwise the camera ran automatically.
    DOMElement* mode = AppendNewElement(document, parent, "cameraparam:exposureMode");
    // The two branches have different types, so the expression yields a std::string and the
    // default is converted to one. An empty exposureMode counts as not given and is written as
    // "Auto".
    AppendElement(document, mode, "cameraparam:mode", exposureMode.empty() ? kDefaultExposureMode : exposureMode);
}

// Writes one channelParam for a record of cameraChannelParams, in the iteration order of that map.
// An empty map adds nothing to the parent, unlike the colour depth, which leaves an empty element.
void CNOXXmlGenerator::AddNodeCameraparamChannelParam(DOMDocument* document, DOMElement* parent) const
{
    for (const auto& [id, record] : cameraChannelParams) {
        DOMElement* channel = AppendNewElement(document, parent, "cameraparam:channelParam");
        // The map key goes into "id" and the record's own field into "channelId". They are
        // separate values, equal only when the record's channelId was set to its key.
        SetElementAttribute(channel, "id", id);
        SetElementAttribute(channel, "channelId", record.channelId);
        DOMElement* imaging = AppendNewElement(document, channel, "cameraparam:imaging");
        AppendElement(document, imaging, "cameraparam:emGain", record.emGain);
        AppendElement(document, imaging, "cameraparam:gain", record.gain);
        AppendElement(document, imaging, "cameraparam:offset", record.offset);
        // Manual and automatic settings are both written whatever the exposure mode is. The mode
        // stands in its own element, added by AddNodeCameraparamExposureMode, so it has to be read
        // together with this block.
        DOMElement* exposure = AppendNewElement(document, channel, "cameraparam:exposure");
        DOMElement* manual = AppendNewElement(document, exposure, "cameraparam:manualExposure");
        AppendElement(document, manual, "cameraparam:exposureTime", record.exposureTime);
        DOMElement* automatic = AppendNewElement(document, exposure, "cameraparam:autoExposure");
        SetElementAttribute(automatic, "locked", ToBoolStr(record.locked));
        AppendElement(document, automatic, "cameraparam:autoExposureType", record.autoExposureType);
        AppendElement(document, automatic, "cameraparam:targetValue", record.targetValue);
        AppendElement(document, automatic, "cameraparam:maxExposureTime", record.maxExposureTime);
        AppendElement(document, automatic, "cameraparam:spotSize", record.spotSize);
        AppendElement(document, automatic, "cameraparam:exposureAdjustment", record.exposureAdjustment);
        AppendElement(document, automatic, "cameraparam:sflMode", record.sflMode);
    }
}

// There is no test for a missing value: the current gammaCorrection is written even if it was
// neither set nor read.
void CNOXXmlGenerator::AddNodeCameraparamGammaCorrection(DOMDocument* document, DOMElement* parent) const
{
    DOMElement* gamma = AppendNewElement(document, parent, "cameraparam:gammaCorrection");
    AppendElement(document, gamma, "cameraparam:value", gammaCorrection);
}

// Writes the three manual gains and the automatic switch side by side, so the gains are kept in
// the document even while automatic white balance is on.
void CNOXXmlGenerator::AddNodeCameraparamWhiteBalance(DOMDocument* document, DOMElement* parent) const
{
    DOMElement* whiteBalance = AppendNewElement(document, parent, "cameraparam:whiteBalance");
    DOMElement* manual = AppendNewElement(document, whiteBalance, "cameraparam:manualWhiteBalance");
    AppendElement(document, manual, "cameraparam:redGain", cameraParam.redGain);
    AppendElement(document, manual, "cameraparam:blueGain", cameraParam.blueGain);
    AppendElement(document, manual, "cameraparam:greenGain", cameraParam.greenGain);
    DOMElement* automatic = AppendNewElement(document, whiteBalance, "cameraparam:autoWhiteBalance");
    AppendElement(document, automatic, "cameraparam:enable", cameraParam.autoWhiteBalance);
}

// Shared by the sharpness and contrast filters, which differ only in element name and value. It
// touches no member of the object and is called from const methods, so it has to be declared
// static.
void CNOXXmlGenerator::AddNodeFilter(DOMDocument* document, DOMElement* parent, const char* name, double value)
{
    DOMElement* filter = AppendNewElement(document, parent, name);
    AppendElement(document, filter, "cameraparam:value", value);
    // The filter is written as enabled whatever its value. A value of 0 therefore appears as an
    // enabled filter with strength 0, not as a disabled one.
    AppendElement(document, filter, "cameraparam:enable", true);
}

// Passes on the value that ReadCameraParamInfo fills from the element of the same name, so the
// name here and in the reader's filter table must stay equal.
void CNOXXmlGenerator::AddNodeSharpnessFilter(DOMDocument* document, DOMElement* parent) const
{
    AddNodeFilter(document, parent, "cameraparam:sharpnessFilter", sharpnessFilter);
}

// Bound in the same way to the contrast row of the filter table in ReadCameraParamInfo.
void CNOXXmlGenerator::AddNodeContrastFilter(DOMDocument* document, DOMElement* parent) const
{
    AddNodeFilter(document, parent, "cameraparam:contrastFilter", contrastFilter);
}
