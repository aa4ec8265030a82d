// Channel and element-channel elements of an image-properties document.
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

constexpr char kLambdaAxis[] = "LAMBDA";
constexpr char kElementChannelType[] = "commonphase:ElementChannelInfo";

// Appends <name> holding the three children with the three values.
template <typename T>
void AppendTriple(DOMDocument* document, DOMElement* parent, const char* name, const char* const (&children)[3],
                  const T& x, const T& y, const T& z)
{
    DOMElement* element = CreateElement(document, name);
    CNOXXmlGenerator::AppendElement(document, element, children[0], x);
    CNOXXmlGenerator::AppendElement(document, element, children[1], y);
    CNOXXmlGenerator::AppendElement(document, element, children[2], z);
    parent->appendChild(element);
}

constexpr const char* kLengthChildren[3] = {"commonparam:x", "commonparam:y", "commonparam:z"};
constexpr const char* kPixelUnitChildren[3] = {"commonphase:x", "commonphase:y", "commonphase:z"};

}  // namespace

bool CNOXXmlGenerator::HasLambdaAxis() const
{
    return axisMap.count(kLambdaAxis) != 0 && IsLsmDevice();
}

std::string CNOXXmlGenerator::GetChannelType() const
{
    if (!IsLsmDevice()) return "cameraimage:CameraChannel";
    return HasLambdaAxis() ? "qdLsmimage:LambdaChannel" : "lsmimage:NormalChannel";
}

void CNOXXmlGenerator::AddNodeChannel(DOMDocument* document, DOMNode* parent, bool isImageInfo,
                                      const std::string& id, const CChannelData& record) const
{
    DOMElement* channel = CreateElement(document, "commonphase:channel");
    SetElementAttribute(channel, "id", id);
    SetElementAttribute(channel, "order", record.order);

    DOMElement* productData = CreateElement(document, "root:productData");
    if (!isImageInfo && record.enableDisplayPhoton != CChannelData::PHOTON_NOT_SET) {
        SetElementAttribute(productData, "xsi:type", "qdCommonphase:QDChannel");
        AppendElement(document, productData, "qdCommonphase:enableDisplayPhoton",
                      ToBoolStr(record.enableDisplayPhoton == CChannelData::PHOTON_ENABLED));
    }
    channel->appendChild(productData);

    AppendElement(document, channel, "commonphase:name", record.name);
    AddNodeElementChannel(document, channel, *record.elementChannels, nullptr);
    AppendTriple(document, channel, "commonphase:length", kLengthChildren, record.lengthX, record.lengthY,
                 record.lengthZ);
    AppendTriple(document, channel, "commonphase:pixelUnit", kPixelUnitChildren, record.pixelUnitX,
                 record.pixelUnitY, record.pixelUnitZ);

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
        if (IsLsmDevice()) SetElementAttribute(channel, "detectorId", std::string());
        DOMElement* offset = CreateElement(document, "commonphase:offset");
        SetElementAttribute(offset, "x", record.offsetX);
        SetElementAttribute(offset, "y", record.offsetY);
        channel->appendChild(offset);
        AppendElement(document, channel, "commonphase:deviceName", record.deviceName);
        AppendElement(document, channel, "commonphase:imageType", record.imageType);
        AppendElement(document, channel, "commonphase:depth", record.depth);
        AppendElement(document, channel, "commonphase:bitCount", record.bitCount);
        AppendElement(document, channel, "commonphase:colorType", record.colorType);
        if (HasLambdaAxis()) {
            const CAxisData& lambda = axisMap.at(kLambdaAxis);
            DOMElement* series = CreateElement(document, "qdLsmimage:lambdaSeriesParam");
            AppendElement(document, series, "qdLsmimage:startWaveLength", lambda.startPosition);
            AppendElement(document, series, "qdLsmimage:endWaveLength", lambda.endPosition);
            AppendElement(document, series, "qdLsmimage:stepSize", lambda.step);
            if (lambda.maxSize != 0) {
                AppendElement(document, series, "qdLsmimage:bandWitdh",
                              (lambda.endPosition - lambda.startPosition) / lambda.maxSize);
            }
            channel->appendChild(series);
        }
    }
    parent->appendChild(channel);
}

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
        AddNodeElementChannel(document, element, *record.elementChannels, nullptr);
        if (before != nullptr) {
            parent->insertBefore(element, before);
        } else {
            parent->appendChild(element);
        }
    }
}
