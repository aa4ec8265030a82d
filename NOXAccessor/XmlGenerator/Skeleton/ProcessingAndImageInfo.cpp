// The processing subtree (analysis regions, camera processing history) and
// the image information of an image-properties section.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"

using vordal::xmlgen::AppendNewElement;
using vordal::xmlgen::CreateElement;
using vordal::xmlgen::RootElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// Used both for the declaration and for the table lookup, so it must be a prefix NamespaceUri
// knows. The element names below spell the prefix out, so a change has to be made in both places.
constexpr char kHistoryPrefix[] = "trmprocessingHistory";
constexpr char kAnalysisRoiType[] = "roi:AnalysisROI";

// One processing-history entry; it carries its own namespace declaration.
void AppendHistoryEntry(DOMDocument* document, DOMElement* histories, const std::string& id,
                        const CImageProcessingInfo& info)
{
    DOMElement* entry = AppendNewElement(document, histories, "trmprocessingHistory:trmprocessingHistory");
    // Declared on the entry itself although the camera root template binds the same prefix, so an
    // entry can be taken out of the section and still resolve its names.
    SetElementAttribute(entry, std::string("xmlns:") + kHistoryPrefix, vordal::xmlgen::NamespaceUri(kHistoryPrefix));
    SetElementAttribute(entry, "id", id);
    SetElementAttribute(entry, "name", info.name);
    SetElementAttribute(entry, "order", info.order);
    // Keys are written as one run and values as a second: two of each come out as key, key, value,
    // value. Nothing in the elements links a key to its value except position.
    for (const std::string& key : info.keys) {
        CNOXXmlGenerator::AppendElement(document, entry, "trmprocessingHistory:key", key);
    }
    for (const std::string& value : info.values) {
        CNOXXmlGenerator::AppendElement(document, entry, "trmprocessingHistory:value", value);
    }
}

}  // namespace

// The region element is written for both device types, even when there are no analysis regions;
// the subtree reaches the root only once it is finished.
void CNOXXmlGenerator::AddNodeProcessing(DOMDocument* document)
{
    DOMElement* root = RootElement(document);
    DOMElement* processing = CreateElement(document, "commonimage:processing");
    DOMElement* region = CreateElement(document, "commonimage:region");
    for (const auto& entry : analysisRoiMap) {
        region->appendChild(AddNodeRoi(document, "roi:ROI", kAnalysisRoiType, entry));
    }
    processing->appendChild(region);
    // A camera section gets productData and the histories element even when no processing was
    // recorded, so an empty history differs from the laser-scanning case, where both are absent.
    if (deviceType == NOXW_DEVICE_CAMERA) {
        DOMElement* productData = AppendNewElement(document, processing, "commonimage:productData");
        DOMElement* histories = AppendNewElement(document, productData, "commonimage:trmprocessingHistories");
        // Entries follow the iteration order of the map, not info.order, which is only stored as
        // an attribute. A reader that needs the processing sequence has to sort by that attribute.
        for (const auto& [id, info] : imageProcessingInfoMap) {
            AppendHistoryEntry(document, histories, id, info);
        }
    }
    root->appendChild(processing);
}

void CNOXXmlGenerator::AddNodeImageInfo(DOMDocument* document)
{
    DOMElement* root = RootElement(document);
    DOMElement* info = CreateElement(document, "commonimage:imageInfo");
    // The phase is the first child here and is requested with true, where the acquisition subtree
    // passes false.
    AddNodePhase(document, info, true);
    // Attaching early does not close the element: the axes, region and size below are still added
    // to this same node, after the phase.
    root->appendChild(info);
    AddNodeAxis(document, info, "commonimage:axis");
    AddNodeRegion(document, info);
    AppendElement(document, info, "commonimage:width", imageInfo.width);
    AppendElement(document, info, "commonimage:height", imageInfo.height);
    AppendElement(document, info, "commonimage:acquireMethod", imageInfo.acquireMethod);
    AppendElement(document, info, "commonimage:acquireDevice", imageInfo.acquireDevice);
    AppendElement(document, info, "commonimage:totalAcquireMethod", imageInfo.totalAcquireMethod);
    AppendElement(document, info, "commonimage:totalAcquireDevice", imageInfo.totalAcquireDevice);
}
