/*
 * Builds the document in two steps: Open and AddGroup lay down empty elements, then the two
 * custom-data entries choose a mapping by name and fill those elements. The class holds no state;
 * everything lives in the document passed in. Mappings look up the skeleton elements instead of
 * creating them, so Open must come before file-level data and AddGroup before group-level data.
 * Both entries run their mapping through RunCustomData, which checks the list first and turns a
 * DOM exception into false.
 */
#include "NOXAccessor/MultiArea/Tav2InfoWriter.h"

#include <xercesc/dom/DOMException.hpp>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/MultiArea/AttributeOrder.h"
#include "NOXAccessor/MultiArea/GenericWriter.h"
#include "NOXAccessor/MultiArea/MultiAreaNamespaces.h"

using namespace xercesc;
using namespace vordal::multiarea;

namespace {

constexpr wchar_t kPlatformVersion[] = L"1.19.1.5600";
constexpr wchar_t kDocumentVersion[] = L"2.1";
constexpr wchar_t kSingleAreaRoiType[] = L"wexo:SingleAreaROI";

// Local names of the skeleton.
constexpr wchar_t kProperties[] = L"properties";
constexpr wchar_t kMicroPlate[] = L"microPlate";
constexpr wchar_t kCycle[] = L"cycle";
constexpr wchar_t kStage[] = L"stage";
constexpr wchar_t kSwOrigin[] = L"swOrigin";
constexpr wchar_t kStrokeRange[] = L"strokeRange";
constexpr wchar_t kGroup[] = L"group";
constexpr wchar_t kAreaInfo[] = L"areaInfo";
constexpr wchar_t kArea[] = L"area";
constexpr wchar_t kRegionInfo[] = L"regionInfo";
constexpr wchar_t kCoordinates[] = L"coordinates";
constexpr wchar_t kWell[] = L"well";

void SetPlainAttribute(DOMElement* element, const std::wstring& name, const std::wstring& value)
{
    // The null namespace leaves the attribute unqualified, as names such as "id" or "version"
    // need.
    SetOrderedAttribute(element, nullptr, ToXml(name), ToXml(value));
}

void SetXsiType(DOMElement* element, const std::wstring& value)
{
    // A prefixed attribute name is passed together with the namespace of its prefix, unlike the
    // plain attributes above.
    SetOrderedAttribute(element, ToXml(kXsiNamespace), ToXml(L"xsi:type"), ToXml(value));
}

void DeclareNamespace(DOMElement* root, const std::wstring& prefix, const std::wstring& namespaceUri)
{
    // Namespace declarations are themselves attributes in the reserved xmlns namespace: prefix
    // "xsi" becomes the attribute "xmlns:xsi" with the URI as its value.
    SetOrderedAttribute(root, ToXml(kXmlnsNamespace), ToXml(L"xmlns:" + prefix), ToXml(namespaceUri));
}

DOMElement* AppendEmpty(DOMDocument* doc, DOMElement* parent, const std::wstring& namespaceUri,
                        const std::wstring& localName)
{
    // The document owns the new node; the returned pointer is for filling it or appending to it,
    // not for deleting.
    DOMElement* child = CGenericWriter::CreateElementNS(doc, namespaceUri, localName, nullptr);
    parent->appendChild(child);
    return child;
}

// The value child of wexo:strokeRange a "Stage" key names, or null.
const wchar_t* StrokeRangeChild(const std::wstring& key)
{
    struct StrokeKey {
        const wchar_t* key;
        const wchar_t* child;
    };
    // Keys match exactly, letter case included: "strokeRangeMinX" leads to "minX", while
    // "StrokeRangeMinX" matches nothing.
    static constexpr StrokeKey kStrokeKeys[] = {
        {L"strokeRangeMinX", L"minX"},
        {L"strokeRangeMinY", L"minY"},
        {L"strokeRangeMaxX", L"maxX"},
        {L"strokeRangeMaxY", L"maxY"},
    };
    for (const StrokeKey& candidate : kStrokeKeys) {
        if (key == candidate.key) {
            return candidate.child;
        }
    }
    // Null tells SetStage that the key is an ordinary child of the stage and not one of the
    // bounds.
    return nullptr;
}

// Every key a keyed value child of the element in the namespace.
void SetValueChildren(DOMDocument* doc, DOMElement* element, const std::wstring& namespaceUri,
                      const tagAC_PARAM* params)
{
    // The vector returned by ParamEntries lives until the loop ends, so the bound key and value
    // stay valid in the body.
    for (const auto& [key, value] : ParamEntries(params)) {
        CGenericWriter::SetElementValueNS(doc, element, namespaceUri, key, value);
    }
}

// Runs one custom-data mapping for the host: a malformed list or a key the
// XML library refuses as a name is a failed call, never an exception.
template <typename Mapping>
bool RunCustomData(const std::wstring& name, const tagAC_PARAM* params, Mapping mapping)
{
    // Checking before the mapping starts means that one incomplete element keeps the whole list
    // out of the document. A null or zero-length list passes, and the mapping then runs without
    // pairs.
    if (!IsWellFormed(params)) {
        VLOGW(L"Custom data '%s': parameter list without key or value", name.c_str());
        return false;
    }
    // Nothing is rolled back here: when the third key is refused, what the first two pairs wrote
    // stays in the document although the call returns false.
    try {
        return mapping();
    } catch (const DOMException& e) {
        VLOGW(L"Custom data '%s': the XML library refused a key or value (DOM error %d)", name.c_str(),
              static_cast<int>(e.code));
        return false;
    }
}

}  // namespace

// The calls below fix the order of the children: plate, cycle, stage, and inside the stage the
// origin before the range. The two inner elements must exist even while empty, because SetStage
// refuses a stage that lacks either of them.
DOMDocument* CTav2InfoWriter::Open()
{
    DOMDocument* doc = CGenericWriter::Open();
    DOMElement* root = CreateProperties(doc);
    AppendEmpty(doc, root, kWexoNamespace, kMicroPlate);
    AppendEmpty(doc, root, kWexoNamespace, kCycle);
    DOMElement* stage = AppendEmpty(doc, root, kWexoNamespace, kStage);
    AppendEmpty(doc, stage, kWexoNamespace, kSwOrigin);
    AppendEmpty(doc, stage, kWexoNamespace, kStrokeRange);
    return doc;
}

// The root must be in place before anything else is added, since AddGroup and both custom-data
// entries find it through the document or refuse to work without it. Four namespace declarations
// come first, then three plain attributes.
DOMElement* CTav2InfoWriter::CreateProperties(DOMDocument* doc)
{
    DOMElement* root = CGenericWriter::CreateRootElement(
        doc, CGenericWriter::CreateElementNS(doc, kWexoNamespace, kProperties, nullptr));
    DeclareNamespace(root, L"xsi", kXsiNamespace);
    // These prefixes come from PrefixOfNamespace instead of being written out, so a changed prefix
    // there carries over to the declarations.
    DeclareNamespace(root, PrefixOfNamespace(kMarkerNamespace), kMarkerNamespace);
    DeclareNamespace(root, PrefixOfNamespace(kWexoNamespace), kWexoNamespace);
    DeclareNamespace(root, PrefixOfNamespace(kMicroplateNamespace), kMicroplateNamespace);
    SetPlainAttribute(root, L"platformVersion", kPlatformVersion);
    SetPlainAttribute(root, L"version", kDocumentVersion);
    SetPlainAttribute(root, L"id", GetGUID());
    return root;
}

// Each call appends a further group behind the existing children of the root. The caller has to
// keep the returned pointer, because SetGroupCustomData takes the group itself and does not search
// for it.
DOMElement* CTav2InfoWriter::AddGroup(DOMDocument* doc)
{
    DOMElement* root = doc == nullptr ? nullptr : doc->getDocumentElement();
    if (root == nullptr) {
        return nullptr;
    }
    DOMElement* group = AppendEmpty(doc, root, kWexoNamespace, kGroup);
    AppendEmpty(doc, group, kWexoNamespace, kAreaInfo);
    AppendEmpty(doc, group, kWexoNamespace, kArea);
    // The region and its coordinates are in the marker namespace, unlike their siblings;
    // SetRegionInfo and its caller look them up there, so both sides must change together.
    DOMElement* region = AppendEmpty(doc, group, kMarkerNamespace, kRegionInfo);
    AppendEmpty(doc, region, kMarkerNamespace, kCoordinates);
    return group;
}

bool CTav2InfoWriter::SetCustomData(DOMDocument* doc, const std::wstring& name, const tagAC_PARAM* params)
{
    DOMElement* root = doc == nullptr ? nullptr : doc->getDocumentElement();
    if (root == nullptr) {
        return false;
    }
    // Capturing by reference is fine because RunCustomData calls the mapping before it returns and
    // does not keep it.
    return RunCustomData(name, params, [&]() {
        // "System" writes on the root itself and so needs no lookup. The other names first fetch
        // their skeleton element; if the lookup gives null, the mapping answers false.
        if (name == L"System") {
            SetProperties(doc, root, params);
            return true;
        }
        if (name == L"Cycle") {
            return SetCycle(doc, CGenericWriter::GetElementNS(root, kWexoNamespace, kCycle), params);
        }
        if (name == L"Stage") {
            return SetStage(doc, CGenericWriter::GetElementNS(root, kWexoNamespace, kStage), params);
        }
        if (name == L"Plate") {
            return SetPlate(doc, CGenericWriter::GetElementNS(root, kWexoNamespace, kMicroPlate), params);
        }
        // This shares the plate element with "Plate": that list supplies values of the plate, this
        // one its wells.
        if (name == L"WellIDs") {
            return SetPlateWells(doc, CGenericWriter::GetElementNS(root, kWexoNamespace, kMicroPlate), params);
        }
        return false;
    });
}

bool CTav2InfoWriter::SetGroupCustomData(DOMDocument* doc, DOMElement* group, const std::wstring& name,
                                         const tagAC_PARAM* params)
{
    // A root is required as well as the group, so a document that never got its skeleton is
    // refused even when a group pointer is at hand.
    if (doc == nullptr || group == nullptr || doc->getDocumentElement() == nullptr) {
        return false;
    }
    return RunCustomData(name, params, [&]() {
        // The fixed type is set before the pairs are read, so even an empty list marks the group
        // as a single-area one.
        if (name == L"SingleAreaROI") {
            SetXsiType(group, kSingleAreaRoiType);
            SetGroup(doc, group, params);
            return true;
        }
        if (name == L"AreaInfo") {
            return SetAreaInfo(doc, CGenericWriter::GetElementNS(group, kWexoNamespace, kAreaInfo), params);
        }
        if (name == L"Area") {
            return SetArea(doc, CGenericWriter::GetElementNS(group, kWexoNamespace, kArea), params);
        }
        if (name == L"RegionInfo") {
            return SetRegionInfo(doc, CGenericWriter::GetElementNS(group, kMarkerNamespace, kRegionInfo), params);
        }
        return false;
    });
}

// Every pair becomes an attribute here, whereas the other mappings turn the keys they do not
// single out into child elements.
void CTav2InfoWriter::SetProperties(DOMDocument* /*doc*/, DOMElement* element, const tagAC_PARAM* params)
{
    if (element == nullptr) {
        return;
    }
    for (const auto& [key, value] : ParamEntries(params)) {
        SetPlainAttribute(element, key, value);
    }
}

bool CTav2InfoWriter::SetCycle(DOMDocument* doc, DOMElement* cycle, const tagAC_PARAM* params)
{
    if (cycle == nullptr) {
        return false;
    }
    for (const auto& [key, value] : ParamEntries(params)) {
        // Just "id" is an attribute of the cycle: the pair "id", "3" gives id="3", and another key
        // becomes a child element named after it.
        if (key == L"id") {
            SetPlainAttribute(cycle, key, value);
        } else {
            CGenericWriter::SetElementValueNS(doc, cycle, kWexoNamespace, key, value);
        }
    }
    return true;
}

bool CTav2InfoWriter::SetStage(DOMDocument* doc, DOMElement* stage, const tagAC_PARAM* params)
{
    if (stage == nullptr) {
        return false;
    }
    // Both targets are fetched before the loop, so a stage without one of them is refused before
    // any pair is written, even if no pair would use it.
    DOMElement* swOrigin = CGenericWriter::GetElementNS(stage, kWexoNamespace, kSwOrigin);
    DOMElement* strokeRange = CGenericWriter::GetElementNS(stage, kWexoNamespace, kStrokeRange);
    if (swOrigin == nullptr || strokeRange == nullptr) {
        return false;
    }
    for (const auto& [key, value] : ParamEntries(params)) {
        // The key carries the target and the axis: "swOriginX" with "10" becomes x="10" on the
        // origin element, not a child of the stage.
        if (key == L"swOriginX") {
            SetPlainAttribute(swOrigin, L"x", value);
            continue;
        }
        if (key == L"swOriginY") {
            SetPlainAttribute(swOrigin, L"y", value);
            continue;
        }
        // "strokeRangeMaxY" with "75" becomes the child "maxY" of the stroke range. A key outside
        // the table keeps its own name and goes directly under the stage.
        if (const wchar_t* bound = StrokeRangeChild(key)) {
            CGenericWriter::SetElementValueNS(doc, strokeRange, kWexoNamespace, bound, value);
        } else {
            CGenericWriter::SetElementValueNS(doc, stage, kWexoNamespace, key, value);
        }
    }
    return true;
}

bool CTav2InfoWriter::SetPlate(DOMDocument* doc, DOMElement* plate, const tagAC_PARAM* params)
{
    if (plate == nullptr) {
        return false;
    }
    // The plate element is in the wexo namespace, but its values are written in the microplate
    // namespace.
    SetValueChildren(doc, plate, kMicroplateNamespace, params);
    return true;
}

bool CTav2InfoWriter::SetPlateWells(DOMDocument* doc, DOMElement* plate, const tagAC_PARAM* params)
{
    if (plate == nullptr) {
        return false;
    }
    // Here the key is not an element name but the id by which the well is found, so it need not be
    // a valid XML name.
    for (const auto& [wellId, indices] : ParamEntries(params)) {
        DOMElement* well =
            CGenericWriter::GetElementByAttributeNS(doc, plate, kMicroplateNamespace, kWell, L"id", wellId);
        // The value is "<x index>-<y index>".
        const std::wstring::size_type dash = indices.find(L'-');
        if (dash == std::wstring::npos) {
            return false;
        }
        // The split is at the first dash: "3-7" gives xIndex "3" and yIndex "7". With "3-" the
        // second part starts at the end of the text, which substr allows, and is empty.
        CGenericWriter::SetElementValueNS(doc, well, kMicroplateNamespace, L"xIndex", indices.substr(0, dash));
        CGenericWriter::SetElementValueNS(doc, well, kMicroplateNamespace, L"yIndex", indices.substr(dash + 1));
    }
    return true;
}

bool CTav2InfoWriter::SetAreaInfo(DOMDocument* doc, DOMElement* areaInfo, const tagAC_PARAM* params)
{
    if (areaInfo == nullptr) {
        return false;
    }
    SetValueChildren(doc, areaInfo, kWexoNamespace, params);
    return true;
}

bool CTav2InfoWriter::SetArea(DOMDocument* doc, DOMElement* area, const tagAC_PARAM* params)
{
    if (area == nullptr) {
        return false;
    }
    for (const auto& [key, value] : ParamEntries(params)) {
        // The attribute is renamed on the way: "areaId" with "4" becomes id="4", the name under
        // which CWexoAreaId reads it back.
        if (key == L"areaId") {
            SetPlainAttribute(area, L"id", value);
        } else {
            CGenericWriter::SetElementValueNS(doc, area, kWexoNamespace, key, value);
        }
    }
    return true;
}

bool CTav2InfoWriter::SetRegionInfo(DOMDocument* doc, DOMElement* region, const tagAC_PARAM* params)
{
    if (region == nullptr) {
        return false;
    }
    // As in SetStage, the inner element is fetched first, so a region without coordinates is
    // refused before any pair is written.
    DOMElement* coordinates = CGenericWriter::GetElementNS(region, kMarkerNamespace, kCoordinates);
    if (coordinates == nullptr) {
        return false;
    }
    for (const auto& [key, value] : ParamEntries(params)) {
        // Keys go to three places: "type" to the region's xsi:type, the four position keys to
        // attributes of the coordinates, the rest to marker children of the region. So "width"
        // with "20" gives width="20" on the coordinates element.
        if (key == L"type") {
            SetXsiType(region, value);
        } else if (key == L"x" || key == L"y" || key == L"width" || key == L"height") {
            SetPlainAttribute(coordinates, key, value);
        } else {
            CGenericWriter::SetElementValueNS(doc, region, kMarkerNamespace, key, value);
        }
    }
    return true;
}

// There is no result, so a null group is silently ignored; SetGroupCustomData has already refused
// one. "objectId" stays an attribute because CWexoGroup reads it as one.
void CTav2InfoWriter::SetGroup(DOMDocument* doc, DOMElement* group, const tagAC_PARAM* params)
{
    if (group == nullptr) {
        return;
    }
    for (const auto& [key, value] : ParamEntries(params)) {
        if (key == L"objectId") {
            SetPlainAttribute(group, key, value);
        } else {
            CGenericWriter::SetElementValueNS(doc, group, kWexoNamespace, key, value);
        }
    }
}
