/*
 * Filters the scanner's events before they reach the DOM builder: once a listed element has
 * opened, everything up to its end tag is swallowed. The depth count is the shared state: the
 * element handlers change it, the others only test it. The start and end of the emptied element
 * itself are both forwarded, so the base class sees balanced calls.
 */
#include "UtilityProjects/XmlUtil/TrimmedDomParser.h"

#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>

namespace vordal::xml {

TrimmedDomParser::TrimmedDomParser(const std::vector<std::string>& emptiedElements)
{
    for (const std::string& name : emptiedElements) {
        // Element names are ASCII: widened byte by byte.
        m_emptied.emplace_back(name.begin(), name.end());
    }
}

void TrimmedDomParser::startElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId,
                                    const XMLCh* elemPrefix, const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                                    XMLSize_t attrCount, bool isEmpty, bool isRoot)
{
    if (Inside()) {
        // An empty tag arrives as this one call with no end to match, so counting it would keep
        // the depth above zero for good.
        if (!isEmpty) {
            ++m_depth;
        }
        return;
    }
    SecureDomParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
    // The full name includes the prefix and is compared with case: a listed "p:Data" matches
    // neither "Data" nor "p:data".
    const XMLCh* name = elemDecl.getFullName();
    const bool emptied = std::any_of(m_emptied.begin(), m_emptied.end(), [name](const std::u16string& emptiedName) {
        return xercesc::XMLString::equals(name, emptiedName.c_str());
    });
    if (emptied && !isEmpty) {
        m_depth = 1;
    }
}

void TrimmedDomParser::endElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId, bool isRoot,
                                  const XMLCh* elemPrefix)
{
    // With "a" emptied, <a><b/><c>t</c></a> takes the depth through 1, 1, 2, 1, 0; the end that
    // reaches 0 is that of "a" and is passed on. Outside, the test of Inside() keeps the unsigned
    // count from wrapping below 0.
    if (Inside() && --m_depth > 0) {
        return;
    }
    SecureDomParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

void TrimmedDomParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection)
{
    if (!Inside()) {
        SecureDomParser::docCharacters(chars, length, cdataSection);
    }
}

void TrimmedDomParser::ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection)
{
    if (!Inside()) {
        SecureDomParser::ignorableWhitespace(chars, length, cdataSection);
    }
}

void TrimmedDomParser::docComment(const XMLCh* comment)
{
    if (!Inside()) {
        SecureDomParser::docComment(comment);
    }
}

void TrimmedDomParser::docPI(const XMLCh* target, const XMLCh* data)
{
    if (!Inside()) {
        SecureDomParser::docPI(target, data);
    }
}

void TrimmedDomParser::startEntityReference(const xercesc::XMLEntityDecl& entDecl)
{
    if (!Inside()) {
        SecureDomParser::startEntityReference(entDecl);
    }
}

void TrimmedDomParser::endEntityReference(const xercesc::XMLEntityDecl& entDecl)
{
    if (!Inside()) {
        SecureDomParser::endEntityReference(entDecl);
    }
}

}  // namespace vordal::xml
