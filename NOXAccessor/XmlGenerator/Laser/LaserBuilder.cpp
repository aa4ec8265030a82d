// The phase with its group, channels and imaging lasers, and the main
// lasers of the imaging parameters.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

const char kLsmPhaseType[] = "lsmimage:LSMPhase";

}  // namespace

// Both writers below take a laser's link from here, so the "id" of an imagingMainLaser and the
// "laserDataId" of the mainLaser for the same channel carry the same text.
// ReadImagingMainLaserInfo and ReadLsmMainLaserInfo depend on that text to find the channel again.
std::string CNOXXmlGenerator::LaserDataIdOfChannel(const std::string& channelId) const
{
    // A laser of a channel that is not in the map links to nothing.
    const auto channel = channelMap.find(channelId);
    return channel == channelMap.end() ? std::string() : channel->second.laserDataId;
}

void CNOXXmlGenerator::AddNodePhase(DOMDocument* document, DOMElement* parent, bool isImageInfo) const
{
    // The image-information branch and devices other than an LSM still get the phase, its group
    // and its channels; they only lose the phase type and the imaging lasers.
    const bool withLasers = IsLsmDevice() && !isImageInfo;
    DOMElement* phase = CreateElement(document, "commonimage:phase");
    SetElementAttribute(phase, "id", phaseId);
    if (withLasers) SetElementAttribute(phase, "xsi:type", kLsmPhaseType);
    parent->appendChild(phase);

    DOMElement* group = CreateElement(document, "commonphase:group");
    SetElementAttribute(group, "id", groupId);
    AppendElement(document, group, "commonphase:name", groupName);
    phase->appendChild(group);
    for (const auto& [id, record] : channelMap) AddNodeChannel(document, group, isImageInfo, id, record);

    if (!withLasers) return;
    // The loop runs over laserParamMap, not channelMap: a channel without laser parameters gets no
    // element, and two channels that share a laser data id give two elements with the same id.
    for (const auto& [channelId, laser] : laserParamMap) {
        DOMElement* imagingLaser = CreateElement(document, "lsmimage:imagingMainLaser");
        phase->appendChild(imagingLaser);
        SetElementAttribute(imagingLaser, "id", LaserDataIdOfChannel(channelId));
        SetElementAttribute(imagingLaser, "enable", ToBoolStr(laser.enable));
        SetElementAttribute(imagingLaser, "isVariable", ToBoolStr(laser.isVariable));
        SetElementAttribute(imagingLaser, "laserId", laser.laserId);
        // The model holds a double here, while CLaserInfo keeps an int32_t, so a fraction of the
        // wavelength does not survive writing and reading back.
        AppendElement(document, imagingLaser, "commonimage:wavelength", TruncateToInt32(laser.wavelength));
    }
}

// Unlike AddNodePhase, this makes no device test of its own: each entry of laserParamMap becomes a
// mainLaser, whatever the device.
void CNOXXmlGenerator::AddNodeMainLaser(DOMDocument* document, DOMElement* imagingParam) const
{
    for (const auto& [channelId, laser] : laserParamMap) {
        DOMElement* mainLaser = CreateElement(document, "lsmparam:mainLaser");
        imagingParam->appendChild(mainLaser);
        SetElementAttribute(mainLaser, "laserDataId", LaserDataIdOfChannel(channelId));
        AppendElement(document, mainLaser, "commonparam:power", laser.power);
        AppendElement(document, mainLaser, "commonparam:transmissivity", laser.transmissivity);
    }
}
