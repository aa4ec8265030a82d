// Scanner settings, zoom area and brightness adjustment of a laser-scanning
// acquisition.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// The brightness adjustment is recorded against the motorised Z drive.
const char kZDriveUnitType[] = "Motor";

// Appends a new element of that name to parent and returns it.
DOMElement* AppendChild(DOMDocument* document, DOMElement* parent, const char* name)
{
    DOMElement* child = CreateElement(document, name);
    parent->appendChild(child);
    return child;
}

}  // namespace

void CNOXXmlGenerator::AddNodeScannerSettings(DOMDocument* document, DOMElement* acquisition) const
{
    DOMElement* settings = CreateElement(document, "lsmimage:scannerSettings");
    DOMElement* param = AppendChild(document, settings, "lsmimage:param");
    DOMElement* imageSize = AppendChild(document, param, "lsmparam:imageSize");
    AppendElement(document, imageSize, "commonparam:width", imageInfo.width);
    AppendElement(document, imageSize, "commonparam:height", imageInfo.height);
    AppendChild(document, param, "lsmparam:speed");
    acquisition->appendChild(settings);
}

void CNOXXmlGenerator::AddNodeLsmparamArea(DOMDocument* document, DOMElement* imagingParam) const
{
    DOMElement* area = AppendChild(document, imagingParam, "lsmparam:area");
    AppendElement(document, area, "lsmparam:zoom", imagingAreaData.zoom);
}

void CNOXXmlGenerator::AddNodeBrightnessAdjustment(DOMDocument* document, DOMElement* imagingParam) const
{
    DOMElement* adjustment = AppendChild(document, imagingParam, "lsmparam:brightnessAdjustmentParam");
    AppendElement(document, adjustment, "lsmparam:enable", true);
    DOMElement* phase = AppendChild(document, adjustment, "lsmparam:phaseBrightnessAdjustment");
    SetElementAttribute(phase, "phaseId", phaseId);
    SetElementAttribute(phase, "zDriveUnitType", kZDriveUnitType);
    for (const auto& [z, info] : brightnessAdjustmentMap) {
        DOMElement* step = AppendChild(document, phase, "lsmparam:zBrightnessAdjustment");
        AppendElement(document, step, "lsmparam:id", info.id);
        AppendElement(document, step, "lsmparam:relativeCoordinate", z);
        for (const auto& [detectorId, pmt] : info.pmtParams) {
            DOMElement* pmtParam = AppendChild(document, step, "lsmparam:pmtParam");
            SetElementAttribute(pmtParam, "detectorId", detectorId);
            AppendElement(document, pmtParam, "lsmparam:voltage", TruncateToInt32(pmt.hv));
            AppendElement(document, pmtParam, "lsmparam:offset", TruncateToInt32(pmt.offset));
            AppendElement(document, pmtParam, "lsmparam:gain", pmt.gain);
        }
        for (const auto& [laserDataId, laser] : info.laserParams) {
            DOMElement* laserParam = AppendChild(document, step, "lsmparam:laserParam");
            SetElementAttribute(laserParam, "laserDataId", laserDataId);
            AppendElement(document, laserParam, "commonparam:power", laser.power);
            AppendElement(document, laserParam, "commonparam:transmissivity", laser.transmissivity);
        }
    }
}
