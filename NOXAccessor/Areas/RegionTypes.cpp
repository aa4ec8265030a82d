/*
 * Answers the types of many region ids from one walk over a parsed image-properties document. The
 * regions of the first image information are gathered in document order, then indexed by id text
 * and by id number. Each requested id is looked up in both indexes, and the earlier region wins.
 * The stored type is passed through the interface's name mapping before it is returned.
 */
#include "NOXAccessor/Areas/RegionTypes.h"

#include <xalanc/DOMSupport/DOMServices.hpp>
#include <xalanc/PlatformSupport/DoubleSupport.hpp>
#include <xalanc/Include/XalanMemoryManagement.hpp>
#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "CommonDefinitions/Namespaces.h"
#include "NOXAccessor/Properties/RoiNameMapping.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace {

using xalanc::XalanDOMString;
using xalanc::XalanNode;

constexpr char kCommonImagePath[] = "/zem/model/commonimage";
constexpr char kRoiPath[] = "/zem/model/roi";
constexpr wchar_t kTypeParameter[] = L"type";

xalanc::MemoryManager& Manager() { return xalanc::XalanMemMgrs::getDefaultXercesMemMgr(); }

XalanDOMString Text(std::u16string_view text)
{
    // The length is passed along because a view need not end in a NUL.
    return XalanDOMString(text.data(), Manager(), static_cast<XalanDOMString::size_type>(text.size()));
}

XalanDOMString Namespace(const char* path) { return Text(vordal::xml::Utf8ToXmlCh(std::string(vordal::kNamespaceBase) + path)); }

std::wstring Wide(const XalanDOMString& text) { return vordal::xml::XmlChToWide(std::u16string_view(text.c_str(), text.length())); }

// The names the rule selects by.
struct Names {
    XalanDOMString commonImage = Namespace(kCommonImagePath);
    XalanDOMString roi = Namespace(kRoiPath);
    XalanDOMString imageInfo = Text(u"imageInfo");
    XalanDOMString region = Text(u"region");
    XalanDOMString roiType = Text(u"roiType");
    XalanDOMString id = Text(u"id");
};

bool IsElement(const XalanNode* node, const XalanDOMString& space, const XalanDOMString& local)
{
    // Compares namespace and local name, so the prefix a document chooses does not matter.
    return node->getNodeType() == XalanNode::ELEMENT_NODE && node->getLocalName() == local &&
           node->getNamespaceURI() == space;
}

// The first element of that name in document order; walked without
// recursion, so a deeply nested document cannot exhaust the stack.
const XalanNode* FirstElement(const XalanNode& root, const XalanDOMString& space, const XalanDOMString& local)
{
    // The root itself is not tested, only what lies below it.
    const XalanNode* node = root.getFirstChild();
    while (node != nullptr) {
        if (IsElement(node, space, local)) {
            return node;
        }
        if (const XalanNode* child = node->getFirstChild()) {
            node = child;
            continue;
        }
        // A node without children is left by climbing until an ancestor has a next sibling.
        // Reaching the root again means that the whole tree has been seen.
        while (node != &root && node->getNextSibling() == nullptr) {
            node = node->getParentNode();
            if (node == nullptr) {
                return nullptr;
            }
        }
        // The root's own siblings lie outside the search, so the walk ends here instead of moving
        // on to them.
        node = node == &root ? nullptr : node->getNextSibling();
    }
    return nullptr;
}

// The string value of the last child element of that name; "" without one.
std::wstring LastChildText(const XalanNode& parent, const XalanDOMString& space, const XalanDOMString& local)
{
    // Only direct children count; an element of that name nested deeper is not found. Each match
    // replaces the one before, which leaves the last.
    const XalanNode* last = nullptr;
    for (const XalanNode* child = parent.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (IsElement(child, space, local)) {
            last = child;
        }
    }
    if (last == nullptr) {
        return std::wstring();
    }
    XalanDOMString text(Manager());
    xalanc::DOMServices::getNodeData(*last, text);
    return Wide(text);
}

// The attribute of that local name and no namespace.
const XalanNode* Attribute(const XalanNode& element, const XalanDOMString& local)
{
    const xalanc::XalanNamedNodeMap* attributes = element.getAttributes();
    const xalanc::XalanSize_t count = attributes != nullptr ? attributes->getLength() : 0;
    for (xalanc::XalanSize_t i = 0; i < count; ++i) {
        const XalanNode* attribute = attributes->item(i);
        // An attribute in a namespace, such as a prefixed id, is not the plain one asked for.
        if (attribute == nullptr || !attribute->getNamespaceURI().empty()) {
            continue;
        }
        // An attribute of no namespace may carry only its plain name.
        const XalanDOMString& name =
            attribute->getLocalName().empty() ? attribute->getNodeName() : attribute->getLocalName();
        if (name == local) {
            return attribute;
        }
    }
    return nullptr;
}

// Converts by the XPath rules: "01" and "1" both become 1, and text that is no number becomes NaN.
double XPathNumber(const XalanDOMString& text) { return xalanc::DoubleSupport::toDouble(text, Manager()); }

// One region with an id: the id as text and as number, and its type.
struct Region {
    std::wstring id;
    // NaN when the id is not numeric; such a region can be found by its text alone.
    double number;
    std::wstring type;
};

std::vector<Region> RegionsOfFirstImageInfo(const xalanc::XalanDocument& document, const Names& names)
{
    std::vector<Region> regions;
    // Later image informations are not searched, even when this one has no regions.
    const XalanNode* info = FirstElement(document, names.commonImage, names.imageInfo);
    if (info == nullptr) {
        return regions;
    }
    for (const XalanNode* child = info->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!IsElement(child, names.commonImage, names.region)) {
            continue;
        }
        const XalanNode* id = Attribute(*child, names.id);
        // A region without an id could never be asked for. Leaving it out keeps the others in
        // document order, which the index comparison in ImagingRegionTypes relies on.
        if (id == nullptr) {
            continue;
        }
        regions.push_back({Wide(id->getNodeValue()), XPathNumber(id->getNodeValue()),
                           LastChildText(*child, names.roi, names.roiType)});
    }
    return regions;
}

}  // namespace

std::map<std::wstring, std::wstring> ImagingRegionTypes(const xalanc::XalanDocument& document,
                                                        const std::vector<std::wstring>& ids)
{
    const Names names;
    const std::vector<Region> regions = RegionsOfFirstImageInfo(document, names);
    // The first region of each id text and of each id number (NaN equals
    // nothing, as in the rule's comparison).
    std::unordered_map<std::wstring, size_t> byText;
    std::unordered_map<double, size_t> byNumber;
    for (size_t i = 0; i < regions.size(); ++i) {
        // emplace leaves an existing key alone, so a repeated id stays with its first region.
        byText.emplace(regions[i].id, i);
        if (!std::isnan(regions[i].number)) {
            // Minus zero equals zero, so both are stored and looked up under the one key 0.0.
            byNumber.emplace(regions[i].number == 0 ? 0.0 : regions[i].number, i);
        }
    }
    std::map<std::wstring, std::wstring> types;
    for (const std::wstring& id : ids) {
        // The size is no valid index and stands for "not found"; it is also larger than any index,
        // so a match by number alone passes the comparison below.
        size_t first = regions.size();
        if (const auto text = byText.find(id); text != byText.end()) {
            first = text->second;
        }
        // The requested id goes through the same conversion as the stored ones, or equal numbers
        // could miss each other.
        const double number = XPathNumber(Text(vordal::xml::WideToXmlCh(id)));
        if (!std::isnan(number)) {
            // With regions "01" and "1" in that order, id "1" matches index 1 by text and index 0
            // by number; 0 is smaller, so region "01" answers.
            if (const auto same = byNumber.find(number == 0 ? 0.0 : number); same != byNumber.end() && same->second < first) {
                first = same->second;
            }
        }
        if (first == regions.size()) {
            continue;
        }
        const std::wstring& stored = regions[first].type;
        const wchar_t* handedOut = MapRoiNameForInterface(kImagingRegionKey, kTypeParameter, stored.c_str());
        // A type for which the mapping gives null is returned as stored. An id listed twice just
        // writes the same entry again.
        types[id] = handedOut != nullptr ? handedOut : stored;
    }
    return types;
}
