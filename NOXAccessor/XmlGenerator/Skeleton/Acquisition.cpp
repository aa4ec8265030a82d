// The acquisition subtree of an image-properties section: the levels, their
// order and types for a laser-scanning device and for a camera; the leaves
// come from the builders of each subtree.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AppendNewElement;
using vordal::xmlgen::CreateElement;
using vordal::xmlgen::RootElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

constexpr char kXsiType[] = "xsi:type";

}  // namespace

// Needed for the laser-scanning layout alone. Its caller runs it after the phase and before the
// scanner settings.
void CNOXXmlGenerator::AddNodeConfiguration(DOMDocument* document, DOMElement* parent)
{
    DOMElement* configuration = AppendNewElement(document, parent, "commonimage:configuration");
    SetElementAttribute(configuration, kXsiType, "lsmimage:LSMConfiguration");
}

void CNOXXmlGenerator::AddNodeImagingRegionAndAxes(DOMDocument* document, DOMElement* imagingParam,
                                                   const char* roiType) const
{
    // The region is filled while detached and then attached, so under imagingParam it comes ahead
    // of the axes and the drive unit type. With no imaging regions in the map an empty region
    // element is still written.
    DOMElement* region = CreateElement(document, "commonparam:region");
    for (const auto& entry : imagingRoiMap) {
        region->appendChild(AddNodeRoi(document, "roi:ROI", roiType, entry));
    }
    imagingParam->appendChild(region);
    AddNodeAxis(document, imagingParam, "commonparam:axis");
    AppendElement(document, imagingParam, "commonparam:zDriveUnitType", kZDriveUnitType);
}

// Device type selects one of two layouts. Siblings stand in the order in which they are attached,
// so moving a call moves its element in the document. Elements made here belong to the document
// from creation, so leaving one detached leaks nothing beyond the document's life.
void CNOXXmlGenerator::AddNodeAcquistion(DOMDocument* document)
{
    DOMElement* root = RootElement(document);
    DOMElement* acquisition = CreateElement(document, "commonimage:acquisition");
    // Done before the switch because both device types carry it, ahead of imagingParam.
    AddNodeMicroscopeConfiguration(document, acquisition);
    DOMElement* imagingParam = CreateElement(document, "commonimage:imagingParam");

    switch (deviceType) {
    case NOXW_DEVICE_CAMERA: {
        SetElementAttribute(acquisition, kXsiType, "cameraimage:CameraAcquisition");
        SetElementAttribute(imagingParam, kXsiType, "cameraparam:CameraImagingParam");
        // For a camera the product data has a type of its own and is filled at once, before the
        // regions. The laser-scanning branch adds the same element without type or content.
        DOMElement* productData = AppendNewElement(document, imagingParam, "root:productData");
        SetElementAttribute(productData, kXsiType, "trmCameraparam:TRMCameraImagingParam");
        AddNodeCameraparamImageCommon(document, productData);
        AddNodeCcdHdr(document, productData);
        AddNodeImagingRegionAndAxes(document, imagingParam, "roi:CameraImagingROI");
        AddNodeColorDepth(document, imagingParam);
        AddNodeCameraparamImageSize(document, imagingParam);
        AddNodeCameraparamIntegration(document, imagingParam);
        AddNodeCameraparamExposureMode(document, imagingParam);
        AddNodeCameraparamChannelParam(document, imagingParam);
        AddNodeCameraparamGammaCorrection(document, imagingParam);
        AddNodeCameraparamWhiteBalance(document, imagingParam);
        AddNodeSharpnessFilter(document, imagingParam);
        AddNodeContrastFilter(document, imagingParam);
        // imagingParam is complete before it is attached, and the acquisition joins the root last,
        // so the document gains this subtree in one step.
        acquisition->appendChild(imagingParam);
        AddNodePhase(document, acquisition, false);
        root->appendChild(acquisition);
        return;
    }
    case NOXW_DEVICE_LSM:
        SetElementAttribute(acquisition, kXsiType, "lsmimage:LSMAcquisition");
        SetElementAttribute(imagingParam, kXsiType, "lsmparam:LSMImagingParam");
        AppendNewElement(document, imagingParam, "root:productData");
        // Attached while it holds only productData. The pointer still refers to the same node, so
        // the laser, area and detector elements added further down land inside it, while its place
        // before the phase, configuration and scanner settings is already settled.
        acquisition->appendChild(imagingParam);
        AddNodeImagingRegionAndAxes(document, imagingParam, "roi:LSMImagingROI");
        root->appendChild(acquisition);
        AddNodePhase(document, acquisition, false);
        AddNodeConfiguration(document, acquisition);
        AddNodeMainLaser(document, imagingParam);
        AddNodeLsmparamArea(document, imagingParam);
        // These three stay empty here and hold their places between the scan area and the
        // brightness adjustment.
        AppendNewElement(document, imagingParam, "lsmparam:pmt");
        AppendNewElement(document, imagingParam, "lsmparam:method");
        AppendNewElement(document, imagingParam, "lsmparam:pmtCommon");
        AddNodeBrightnessAdjustment(document, imagingParam);
        AddNodeScannerSettings(document, acquisition);
        return;
    default:
        // Nothing of the acquisition is attached to the document yet.
        VORDAL_ASSERT_FAIL();
    }
}
