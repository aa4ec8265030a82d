/*
 * Parses XML from a wide string into a DOM tree with the hardened parser and looks up direct
 * children and attributes in it. The tree belongs to the parser, so documents and elements handed
 * out are valid only until that parser is destroyed. Tag names are compared after ToLower,
 * attribute names exactly. ChildXmlTag and Attribute assert that there is an answer, while
 * ChildXmlTags and AttributeIfExists give an empty result.
 */
#include <xercesc/framework/MemBufInputSource.hpp>

#include <cctype>
#include <cstdint>
#include <limits>
#include <memory>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

constexpr char kInMemorySystemId[] = "xml (in memory)";
constexpr wchar_t kLastSingleByteChar = 0xFF;

std::wstring AttributeText(const XmlElement& xmlEle, const std::wstring& attributeName)
{
    const std::u16string name = vordal::xml::WideToXmlCh(attributeName);
    // A missing attribute and one with an empty value both come back as empty text.
    return vordal::xml::XmlChToWide(xmlEle.getAttribute(name.c_str()));
}

}  // namespace

XmlDoc* XmlDocument(std::wstring xml, XmlParser** xmlParser)
{
    // Has to come before the parser is made: unlike SecureSaxReader, SecureDomParser does not
    // start the library itself.
    InitXmlPlatformUtilsIfNeeded();
    auto parser = std::make_unique<vordal::xml::SecureDomParser>();
    XmlParser* const raw = parser.release();
    *xmlParser = raw;  // the caller owns it from here on, also when parsing throws

    const std::string utf8 = Utf16ToUtf8(xml);
    // The source points into utf8 without copying or adopting it, so utf8 has to outlive the
    // parse.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(utf8.data()), utf8.size(),
                                      kInMemorySystemId, false);
    raw->parse(source);
    return raw->getDocument();
}

void DestroyParser(XmlParser* xmlParser) { delete xmlParser; }

std::vector<XmlElement*> ChildXmlTags(const XmlNode& xmlNode, std::wstring tagName)
{
    const std::wstring wanted = ToLower(std::move(tagName));
    const XmlNodeList* children = xmlNode.getChildNodes();
    const XMLSize_t length = children->getLength();
    VORDAL_ASSERT(length < std::numeric_limits<numOf_t>::max());

    std::vector<XmlElement*> matches;
    for (idx_t i = 0; i < static_cast<numOf_t>(length); ++i) {
        XmlNode* child = children->item(i);
        if (child == nullptr) {
            VLOG("ERROR: How can this be?|!! Anyways, skipping...");
            continue;
        }
        // Text, comments and the whitespace between tags are child nodes too.
        if (child->getNodeType() != XmlNode::ELEMENT_NODE) {
            continue;
        }
        auto* element = static_cast<XmlElement*>(child);
        if (ToLower(vordal::xml::XmlChToWide(element->getTagName())) == wanted) {
            matches.push_back(element);
        }
    }
    return matches;
}

XmlElement& ChildXmlTag(const XmlNode& xmlNode, std::wstring tagName)
{
    const std::vector<XmlElement*> matches = ChildXmlTags(xmlNode, std::move(tagName));
    // front() needs a non-empty list, so the count is checked first; a second match is refused as
    // well, not ignored.
    VORDAL_ASSERT(matches.size() == 1);
    return *matches.front();
}

std::wstring Attribute(const XmlElement& xmlEle, std::wstring attributeName)
{
    std::wstring value = AttributeText(xmlEle, attributeName);
    VORDAL_ASSERT(!value.empty());
    return value;
}

std::wstring AttributeIfExists(const XmlElement& xmlEle, std::wstring attributeName)
{
    return AttributeText(xmlEle, attributeName);
}

std::wstring ToLower(std::wstring text)
{
    for (wchar_t& c : text) {
        // tolower is defined only for unsigned char values and EOF, so characters above 0xFF keep
        // their case. The lower bound matters where wchar_t is signed.
        if (c >= 0 && c <= kLastSingleByteChar) {
            c = static_cast<wchar_t>(tolower(static_cast<int>(c)));
        }
    }
    return text;
}
