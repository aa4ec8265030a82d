// The laser of each channel read back: the channels' laser data ids first,
// then the values of the laser elements that carry those ids.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PalLog.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// Calls visit with every grandchild named grandchild below the children of
// parent named child.
template <typename Visit>
void ForEachGrandchild(const DOMNode* parent, const char* child, const char* grandchild, Visit&& visit)
{
    // Only direct children are compared on both levels, so an element of the right name nested
    // deeper is not visited. If several children match the middle name, the grandchildren of each
    // of them are visited.
    ForEachChild(parent, [&](const DOMNode* middle) {
        if (!IsNamed(middle, child)) return;
        ForEachChild(middle, [&](const DOMNode* node) {
            if (IsNamed(node, grandchild)) visit(node);
        });
    });
}

}  // namespace

// An entry of laserInfoMap is created only when a channel has both an "id" and the named child
// element. A channel without that element leaves no trace, which is why ReadLaserInfo can take an
// empty map to mean that this branch held no ids.
void CNOXXmlGenerator::ReadChannelLaserDataIds(const DOMNode* branch, const char* laserDataIdElement)
{
    ForEachGrandchild(branch, "commonimage:phase", "commonphase:group", [&](const DOMNode* group) {
        ForEachChild(group, [&](const DOMNode* channel) {
            if (!IsNamed(channel, "commonphase:channel")) return;
            const auto id = AttributeText(channel->getAttributes(), "id");
            if (!id) {
                // Only this channel is skipped; its siblings are still read.
                PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"LaserInfo:: pAttr is NULL for channelId");
                return;
            }
            ForEachChild(channel, [&](const DOMNode* child) {
                // The subscript creates the entry on first use and keeps an existing one, so a
                // repeated element overwrites the laser data id and leaves the other values alone.
                if (IsNamed(child, laserDataIdElement)) laserInfoMap[*id].laserDataId = TextContent(child);
            });
        });
    });
}

// This has to run before ReadImagingMainLaserInfo and ReadLsmMainLaserInfo. Those two only update
// entries already in laserInfoMap, so with an empty map they would walk the lasers and store
// nothing.
void CNOXXmlGenerator::ReadLaserInfo(const char* xml, int32_t length)
{
    // Ids found by an earlier call are kept, and the text is not even parsed again. Reading
    // another file's lasers needs the map emptied first.
    if (!laserInfoMap.empty()) return;
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    ReadChannelLaserDataIds(acquisition, "lsmimage:laserDataId");
    // The acquisition branch has precedence: one id found there is enough to leave the
    // image-information branch unread, so the two sources are not mixed.
    if (!laserInfoMap.empty()) return;
    // Our own sections carry the ids on the image-information channels only.
    const DOMElement* imageInfoBranch = FirstElementNamed(parser->getDocument(), "commonimage:imageInfo");
    if (imageInfoBranch != nullptr) ReadChannelLaserDataIds(imageInfoBranch, "commonphase:laserDataId");
}

// Fills in the enable text and the wavelength of channels that ReadLaserInfo has already linked. A
// laser whose id no channel carries is ignored.
void CNOXXmlGenerator::ReadImagingMainLaserInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    ForEachGrandchild(acquisition, "commonimage:phase", "lsmimage:imagingMainLaser", [&](const DOMNode* laser) {
        const auto id = AttributeText(laser->getAttributes(), "id");
        if (!id) {
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"ImagingMainLaserInfo:: pAttr is NULL for channelId");
            return;
        }
        const auto enable = AttributeText(laser->getAttributes(), "enable");
        // The map is keyed by channel id, not by laser data id, so every entry is compared. The
        // loop does not stop at the first match because channels may share a laser: if two
        // channels both hold "L1", both receive the values of laser "L1".
        for (auto& [channelId, info] : laserInfoMap) {
            if (info.laserDataId != *id) continue;
            // A missing "enable" is no error: the earlier text stays, its key is not recorded, and
            // the wavelength is still read.
            if (enable) {
                info.enable = *enable;
                RecordPropertyKey("LaserInfo_enable");
            }
            ForEachChild(laser, [&](const DOMNode* child) {
                if (!IsNamed(child, "commonimage:wavelength")) return;
                // The text is parsed as a double before it becomes an integer, so a wavelength
                // written with a decimal point can be read too.
                info.wavelength = TruncateToInt32(ToDouble(TextContent(child)));
                RecordPropertyKey("LaserInfo_wavelength");
            });
        }
    });
}

// Works like ReadImagingMainLaserInfo but for power and transmissivity, which sit below the
// imaging parameters instead of the phase. The link is therefore the "laserDataId" attribute here,
// not "id".
void CNOXXmlGenerator::ReadLsmMainLaserInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    ForEachGrandchild(acquisition, "commonimage:imagingParam", "lsmparam:mainLaser", [&](const DOMNode* laser) {
        const auto laserDataId = AttributeText(laser->getAttributes(), "laserDataId");
        if (!laserDataId) {
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"LsmMainLaserInfo:: pAttr is NULL for laserDatalId");
            return;
        }
        for (auto& [channelId, info] : laserInfoMap) {
            if (info.laserDataId != *laserDataId) continue;
            // Power and transmissivity are independent of each other: an absent element leaves its
            // field unchanged and its key unrecorded, so a recorded key tells a value of 0 that
            // was read from a default of 0.
            ForEachChild(laser, [&](const DOMNode* child) {
                if (IsNamed(child, "commonparam:power")) {
                    info.power = ToDouble(TextContent(child));
                    RecordPropertyKey("LaserInfo_power");
                } else if (IsNamed(child, "commonparam:transmissivity")) {
                    info.transmissivity = ToDouble(TextContent(child));
                    RecordPropertyKey("LaserInfo_transmissivity");
                }
            });
        }
    });
}
