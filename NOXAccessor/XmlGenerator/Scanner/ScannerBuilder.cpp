// Scanner settings, zoom area and brightness adjustment of a laser-scanning
// acquisition.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AppendNewElement;
using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

// Writes the image size into a settings subtree that is built on its own and attached to the
// acquisition as the last step. The speed element is added without content.
void CNOXXmlGenerator::AddNodeScannerSettings(DOMDocument* document, DOMElement* acquisition) const
{
    DOMElement* settings = CreateElement(document, "lsmimage:scannerSettings");
    DOMElement* param = AppendNewElement(document, settings, "lsmimage:param");
    DOMElement* imageSize = AppendNewElement(document, param, "lsmparam:imageSize");
    AppendElement(document, imageSize, "commonparam:width", imageInfo.width);
    AppendElement(document, imageSize, "commonparam:height", imageInfo.height);
    AppendNewElement(document, param, "lsmparam:speed");
    acquisition->appendChild(settings);
}

// The parent must be the imaging parameter element of the same document, because DOM nodes cannot
// be appended across documents.
void CNOXXmlGenerator::AddNodeLsmparamArea(DOMDocument* document, DOMElement* imagingParam) const
{
    DOMElement* area = AppendNewElement(document, imagingParam, "lsmparam:area");
    AppendElement(document, area, "lsmparam:zoom", imagingAreaData.zoom);
}

// Nests the data as phase, then Z step, then detectors and lasers. With an empty adjustment map
// the enable flag and the phase element are still written, just without steps.
void CNOXXmlGenerator::AddNodeBrightnessAdjustment(DOMDocument* document, DOMElement* imagingParam) const
{
    DOMElement* adjustment = AppendNewElement(document, imagingParam, "lsmparam:brightnessAdjustmentParam");
    AppendElement(document, adjustment, "lsmparam:enable", true);
    DOMElement* phase = AppendNewElement(document, adjustment, "lsmparam:phaseBrightnessAdjustment");
    SetElementAttribute(phase, "phaseId", phaseId);
    // Recorded against the motorised Z drive.
    SetElementAttribute(phase, "zDriveUnitType", kZDriveUnitType);
    // The map key is the Z position itself and goes out as the relative coordinate, while info.id
    // is a separate number. There is thus one step per stored position.
    for (const auto& [z, info] : brightnessAdjustmentMap) {
        DOMElement* step = AppendNewElement(document, phase, "lsmparam:zBrightnessAdjustment");
        AppendElement(document, step, "lsmparam:id", info.id);
        AppendElement(document, step, "lsmparam:relativeCoordinate", z);
        for (const auto& [detectorId, pmt] : info.pmtParams) {
            DOMElement* pmtParam = AppendNewElement(document, step, "lsmparam:pmtParam");
            SetElementAttribute(pmtParam, "detectorId", detectorId);
            // Voltage and offset go out as 32-bit whole numbers, whereas gain is passed on
            // unconverted. A fractional part of the first two is therefore gone when the text is
            // read again.
            AppendElement(document, pmtParam, "lsmparam:voltage", TruncateToInt32(pmt.hv));
            AppendElement(document, pmtParam, "lsmparam:offset", TruncateToInt32(pmt.offset));
            AppendElement(document, pmtParam, "lsmparam:gain", pmt.gain);
        }
        // Lasers belong to the same step as the detectors above and follow them; a step may have
        // neither.
        for (const auto& [laserDataId, laser] : info.laserParams) {
            DOMElement* laserParam = AppendNewElement(document, step, "lsmparam:laserParam");
            SetElementAttribute(laserParam, "laserDataId", laserDataId);
            AppendElement(document, laserParam, "commonparam:power", laser.power);
            AppendElement(document, laserParam, "commonparam:transmissivity", laser.transmissivity);
        }
    }
}
