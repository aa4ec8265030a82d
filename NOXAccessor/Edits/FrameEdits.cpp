// Edits of the frame-properties document an image handle keeps: additional
// data and stimulation ROIs are replaced element by element. The new record
// is complete before anything is removed, so a refused edit leaves the
// document as it was.
#include <xercesc/dom/DOM.hpp>

#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/Properties/ValueReaders.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace {

constexpr char kStimulationRegion[] = "commonframe:stimulationRegion";
// A ROI number the document does not hold yet starts from this type and shape with one point at
// (0, 0), and the edit then works on that record.
constexpr char kDefaultRoiType[] = "MULTI_POINT";
constexpr char kDefaultRoiShape[] = "POINT";

// The document of the handle's image; null for a handle without an image
// or an image without frame properties.
xercesc::DOMDocument* FrameDocument(const tagAREA_PROPERTY_HANDLE* handle)
{
    // The handle itself must not be null; only its image link or the image's parser may be
    // missing. The parser keeps ownership of the document, so callers edit it in place and do not
    // release it.
    const tagIMAGE_HANDLE* image = handle->pimage_handle;
    return image != nullptr && image->pdom_parser ? image->pdom_parser->getDocument() : nullptr;
}

void RemoveAndRelease(xercesc::DOMElement* element)
{
    // removeChild only unlinks the element and hands it back; release then gives it up. The
    // element must have a parent, and no pointer to it may be used afterwards.
    element->getParentNode()->removeChild(element)->release();
}

// Reads the "roiId" parameter of the handle as a number. index is written only on success, so a
// caller has to check the result before using it.
AC_Result RoiIndex(const tagAREA_PROPERTY_HANDLE* handle, int32_t& index)
{
    std::string roiId;
    const AC_Result found = GetInputAreaProperty(handle, "roiId", roiId);
    if (found == AC_RESULT_SUCCESS) {
        index = ToNum(roiId);
    }
    return found;
}

}  // namespace

// The pair of channelId and type identifies the element to replace. Both come from the parameters
// of the handle, and if either cannot be read the edit ends before the document is looked at.
AC_Result AC_EditFrameAdditionalDataPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName,
                                                const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    CFrameAdditionalData record;
    if (const AC_Result found = vordal::nox::GetInputAreaProperties(
            handle, {{"channelId", &record.channelId}, {"type", &record.typeName}});
        found != AC_RESULT_SUCCESS) {
        return found;
    }
    xercesc::DOMDocument* document = FrameDocument(handle);
    if (document == nullptr) {
        return AC_RESULT_FAILURE;
    }
    // The record holds only the two keys here: nothing is read from the old element, so the new
    // one consists of the keys and what this call fills in.
    if (const AC_Result filled = SetFrameAdditionalData(record, paramName, values, count);
        filled != AC_RESULT_SUCCESS) {
        return filled;
    }
    // Finding no old element is not an error; the edit then simply adds the first one for this
    // pair.
    if (xercesc::DOMElement* old =
            CNOXXmlGenerator::SearchFrameAdditionalData(document, record.channelId, record.typeName)) {
        RemoveAndRelease(old);
    }
    CNOXXmlGenerator::AddNodeAdditionalData(document, record);
    return AC_RESULT_SUCCESS;
}

AC_Result AC_EditStimulationRoiInfoPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName,
                                               const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    int32_t index = 0;
    if (const AC_Result found = RoiIndex(handle, index); found != AC_RESULT_SUCCESS) {
        return found;
    }
    xercesc::DOMDocument* document = FrameDocument(handle);
    // Without a stimulation region there is no place for the ROI element.
    if (document == nullptr || vordal::xmlgen::FirstElementNamed(document, kStimulationRegion) == nullptr) {
        return AC_RESULT_FAILURE;
    }
    // Null means that the document has no ROI with this number; the same index is written back
    // below, so an edit never renumbers a ROI.
    xercesc::DOMElement* old = CNOXXmlGenerator::SearchStimulationRoi(document, index);
    CRoiData roi;
    if (old != nullptr) {
        // The whole old ROI is read first, so that the parts which paramName does not address are
        // carried into the new element.
        roi = EditModel(handle->parea_handle).ReadNodeRoi(document, old);
    } else {
        roi.type = kDefaultRoiType;
        roi.shape = kDefaultRoiShape;
        roi.points = {CPointData(0, 0)};
    }
    // Works on the local copy only. The old element is still in the document here, which is why
    // returning early needs no undo.
    if (const AC_Result set = SetRoiData(roi, paramName, values, count); set != AC_RESULT_SUCCESS) {
        return set;
    }
    if (old != nullptr) {
        RemoveAndRelease(old);
    }
    CNOXXmlGenerator::AddNodeStimulationRoi(document, {index, roi});
    return AC_RESULT_SUCCESS;
}

// The number read here is not used further. The read only makes the call fail early, with the
// result of that lookup, when the handle has no "roiId"; the edit itself runs through
// AC_SetPropertyXml.
AC_Result AC_SetStimulationRoiInfoPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName,
                                              const AC_VALUE* values, int count, const wchar_t* action)
{
    std::string roiId;
    if (const AC_Result found = GetInputAreaProperty(handle, "roiId", roiId); found != AC_RESULT_SUCCESS) {
        return found;
    }
    return AC_SetPropertyXml(handle, std::move(paramName), values, count, action);
}

AC_Result DeleteXmlStimulationRoiByDom(tagAREA_PROPERTY_HANDLE* handle, const std::string& roiNumber)
{
    xercesc::DOMDocument* document = FrameDocument(handle);
    if (document == nullptr) {
        return AC_RESULT_FAILURE;
    }
    // A number without a ROI still ends in success, so deleting the same ROI twice is harmless;
    // only a missing document is a failure.
    if (xercesc::DOMElement* roi = CNOXXmlGenerator::SearchStimulationRoi(document, ToNum(roiNumber))) {
        RemoveAndRelease(roi);
    }
    return AC_RESULT_SUCCESS;
}
