// The two documents of one reference channel: the channel element of the
// acquiring device and the image definition.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/Channel/ChannelFields.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AppendChannelDeviceFields;
using vordal::xmlgen::AppendChannelLengthAndUnit;
using vordal::xmlgen::RootElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

constexpr char kNormalChannelType[] = "lsmimage:NormalChannel";

}  // namespace

// The deviceType member picks the layout, while image only picks the channel map. Each case fills
// the root from top to bottom, so the order of the calls is the order of the child elements.
void CNOXXmlGenerator::AddNodeChannelRef(DOMDocument* document, tagNOX_XML_IMAGE image, const std::string& id)
{
    // Taken by value, so the record's own fields are a snapshot. Both cases dereference its
    // elementChannels, which must therefore not be null.
    const CChannelData record = (*GetChannel(image))[id];
    DOMElement* root = RootElement(document);
    SetElementAttribute(root, "id", id);
    // ReadReferenceRecord restores this number; an element without it is numbered by its place in
    // the map instead.
    SetElementAttribute(root, "order", record.order);
    SetElementAttribute(root, "enable", ToBoolStr(true));

    switch (deviceType) {
    case NOXW_DEVICE_LSM:
        SetElementAttribute(root, "xsi:type", kNormalChannelType);
        AppendElement(document, root, "commonphase:name", record.name);
        AddNodeElementChannel(document, root, *record.elementChannels, nullptr);
        AppendChannelLengthAndUnit(document, root, record);
        AppendElement(document, root, "commonphase:deviceName", record.deviceName);
        return;
    case NOXW_DEVICE_CAMERA:
        // A camera channel carries no name.
        AddNodeElementChannel(document, root, *record.elementChannels, nullptr);
        AppendChannelLengthAndUnit(document, root, record);
        AppendChannelDeviceFields(document, root, record);
        return;
    }
    // Reached only for a device type other than the two above, when the root already has its id,
    // order and enable attributes but no children.
    VORDAL_ASSERT_FAIL();
}

// The definition carries no channel id. ReadReferenceChannelInfo applies it to the channel read
// last before it, so a device document must list it after its own channel.
void CNOXXmlGenerator::AddNodeImageDefinition(DOMDocument* document, const std::string& id)
{
    const CChannelData record = referenceChannelMap[id];
    DOMElement* root = RootElement(document);
    AppendElement(document, root, "base:colorType", record.colorType);
    // The size is shared by the whole reference image, unlike the per-channel depth and bit count:
    // two channels of a 512 x 256 image both give 512 and 256.
    AppendElement(document, root, "base:width", referenceImageInfo.width);
    AppendElement(document, root, "base:height", referenceImageInfo.height);
    AppendElement(document, root, "base:depth", record.depth);
    AppendElement(document, root, "base:bitCounts", record.bitCount);
}
