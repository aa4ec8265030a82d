// HDR settings of a camera image in the camera product data.
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using xercesc::DOMDocument;
using xercesc::DOMElement;

// Writes the HDR settings held in hdrInfoData as one trmCameraparam:ccdHdr element with a flat
// list of children, placed under the parent the caller supplies.
void CNOXXmlGenerator::AddNodeCcdHdr(DOMDocument* document, DOMElement* parent) const
{
    DOMElement* hdr = vordal::xmlgen::CreateElement(document, "trmCameraparam:ccdHdr");
    // The parent has to belong to the same document, as the DOM refuses nodes created by another
    // one.
    parent->appendChild(hdr);
    const CHdrInfoData& data = hdrInfoData;
    // No field is tested here: whatever hdrInfoData holds, defaults included, goes to
    // AppendElement, and the order of the calls sets the order in which the children are added.
    AppendElement(document, hdr, "trmCameraparam:imageTrimmingSizeX", data.imageTrimmingSizeX);
    AppendElement(document, hdr, "trmCameraparam:imageTrimmingSizeY", data.imageTrimmingSizeY);
    AppendElement(document, hdr, "trmCameraparam:hdrCorrectionType", data.hdrCorrectionType);
    AppendElement(document, hdr, "trmCameraparam:hdrMode", data.hdrMode);
    AppendElement(document, hdr, "trmCameraparam:colorLedLevel", data.colorLedLevel);
    AppendElement(document, hdr, "trmCameraparam:hdrBrightnessLevel", data.hdrBrightnessLevel);
    AppendElement(document, hdr, "trmCameraparam:hdrTextureLevel", data.hdrTextureLevel);
    AppendElement(document, hdr, "trmCameraparam:hdrContrastLevel", data.hdrContrastLevel);
    AppendElement(document, hdr, "trmCameraparam:hdrSaturationLevel", data.hdrSaturationLevel);
    AppendElement(document, hdr, "trmCameraparam:hdrMeanBase", data.hdrMeanBase);
    AppendElement(document, hdr, "trmCameraparam:hdrUpperLimit", data.hdrUpperLimit);
    AppendElement(document, hdr, "trmCameraparam:hdrLowerLimit", data.hdrLowerLimit);
}
