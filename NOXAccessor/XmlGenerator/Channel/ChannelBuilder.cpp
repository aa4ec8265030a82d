// Channel and element-channel elements of an image-properties document.
#include "NOXAccessor/XmlGenerator/Channel/ChannelFields.h"
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AppendChannelDeviceFields;
using vordal::xmlgen::AppendChannelLengthAndUnit;
using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// Key of the wavelength axis in axisMap; HasLambdaAxis and AddNodeChannel must use the same one.
constexpr char kLambdaAxis[] = "LAMBDA";
constexpr char kElementChannelType[] = "commonphase:ElementChannelInfo";

}  // namespace

// Both conditions are needed: a LAMBDA axis on a device that is not an LSM does not count, so such
// an image gets neither the lambda channel type nor the series element.
bool CNOXXmlGenerator::HasLambdaAxis() const
{
    return axisMap.count(kLambdaAxis) != 0 && IsLsmDevice();
}

std::string CNOXXmlGenerator::GetChannelType() const
{
    // Tested first, so a camera image gets its type without regard to its axes.
    if (!IsLsmDevice()) return "cameraimage:CameraChannel";
    return HasLambdaAxis() ? "qdLsmimage:LambdaChannel" : "lsmimage:NormalChannel";
}

// Builds one channel in one of two shapes. With isImageInfo it carries compression, an
// imageDefinition and a laser id; otherwise it carries a type, device fields and perhaps a lambda
// series. Name, element channels, length and unit are common to both. The finished element is
// attached to parent last.
void CNOXXmlGenerator::AddNodeChannel(DOMDocument* document, DOMNode* parent, bool isImageInfo,
                                      const std::string& id, const CChannelData& record) const
{
    DOMElement* channel = CreateElement(document, "commonphase:channel");
    SetElementAttribute(channel, "id", id);
    SetElementAttribute(channel, "order", record.order);

    DOMElement* productData = CreateElement(document, "root:productData");
    // A photon setting that was never made must stay distinguishable from a disabled one, so
    // PHOTON_NOT_SET writes no type and no flag. The productData element itself is appended in
    // either case.
    if (!isImageInfo && record.enableDisplayPhoton != CChannelData::PHOTON_NOT_SET) {
        SetElementAttribute(productData, "xsi:type", "qdCommonphase:QDChannel");
        AppendElement(document, productData, "qdCommonphase:enableDisplayPhoton",
                      ToBoolStr(record.enableDisplayPhoton == CChannelData::PHOTON_ENABLED));
    }
    channel->appendChild(productData);

    AppendElement(document, channel, "commonphase:name", record.name);
    // The pointer is dereferenced without a test, so a record must own a map even when it has no
    // element channels.
    AddNodeElementChannel(document, channel, *record.elementChannels, nullptr);
    AppendChannelLengthAndUnit(document, channel, record);

    if (isImageInfo) {
        AppendElement(document, channel, "commonphase:compression", record.compression);
        DOMElement* definition = CreateElement(document, "commonphase:imageDefinition");
        AppendElement(document, definition, "commonphase:depth", record.depth);
        AppendElement(document, definition, "commonphase:bitCounts", record.bitCount);
        AppendElement(document, definition, "commonphase:colorType", record.colorType);
        AppendElement(document, definition, "commonphase:imageType", record.imageType);
        channel->appendChild(definition);
        AppendElement(document, channel, "commonphase:laserDataId", record.laserDataId);
    } else {
        SetElementAttribute(channel, "enable", ToBoolStr(true));
        SetElementAttribute(channel, "xsi:type", GetChannelType());
        // The attribute is present but empty for LSM channels; camera channels do not get it.
        if (IsLsmDevice()) SetElementAttribute(channel, "detectorId", std::string());
        AppendChannelDeviceFields(document, channel, record);
        if (HasLambdaAxis()) {
            // at() finds its key here because HasLambdaAxis has just confirmed it.
            const CAxisData& lambda = axisMap.at(kLambdaAxis);
            DOMElement* series = CreateElement(document, "qdLsmimage:lambdaSeriesParam");
            AppendElement(document, series, "qdLsmimage:startWaveLength", lambda.startPosition);
            AppendElement(document, series, "qdLsmimage:endWaveLength", lambda.endPosition);
            AppendElement(document, series, "qdLsmimage:stepSize", lambda.step);
            // A size of 0 would divide by zero, so the element is left out then. With start 400,
            // end 700 and maxSize 30 the value is 300 / 30 = 10.
            if (lambda.maxSize != 0) {
                AppendElement(document, series, "qdLsmimage:bandWitdh",
                              (lambda.endPosition - lambda.startPosition) / lambda.maxSize);
            }
            channel->appendChild(series);
        }
    }
    parent->appendChild(channel);
}

// Writes the channels and, by recursion, the ones nested in them; an empty map ends the recursion.
// A non-null before must be a child of parent, or insertBefore throws.
void CNOXXmlGenerator::AddNodeElementChannel(DOMDocument* document, DOMElement* parent, const CChannelMap& channels,
                                             DOMNode* before)
{
    for (const auto& entry : channels) {
        const CChannelData& record = entry.second;
        DOMElement* element = CreateElement(document, "commonphase:elementChannel");
        SetElementAttribute(element, "xsi:type", kElementChannelType);
        SetElementAttribute(element, "id", entry.first);
        SetElementAttribute(element, "order", record.order);
        AppendElement(document, element, "commonphase:name", record.name);
        AppendElement(document, element, "commonphase:elementType", record.colorType);
        AppendElement(document, element, "commonphase:depth", record.depth);
        AppendElement(document, element, "commonphase:bitCount", record.bitCount);
        // Passes null because before belongs to parent, not to the new element.
        AddNodeElementChannel(document, element, *record.elementChannels, nullptr);
        if (before != nullptr) {
            // before stays the same through the loop, so map order is kept: A and then B inserted
            // before X give A, B, X.
            parent->insertBefore(element, before);
        } else {
            parent->appendChild(element);
        }
    }
}
