#pragma once
// A DOM parser that keeps the named elements, with their attributes, but
// drops everything inside them. Readers that never look inside those
// elements get the same answers from a much smaller tree: a DOM node costs
// many times the text it was parsed from.
#include <string>
#include <vector>

#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"

namespace vordal::xml {

class TrimmedDomParser : public SecureDomParser {
public:
    // Element names as they stand in the text, prefix included.
    explicit TrimmedDomParser(const std::vector<std::string>& emptiedElements);

    void startElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId, const XMLCh* elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, XMLSize_t attrCount, bool isEmpty,
                      bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, unsigned int urlId, bool isRoot,
                    const XMLCh* elemPrefix) override;
    void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void docComment(const XMLCh* comment) override;
    void docPI(const XMLCh* target, const XMLCh* data) override;
    void startEntityReference(const xercesc::XMLEntityDecl& entDecl) override;
    void endEntityReference(const xercesc::XMLEntityDecl& entDecl) override;

private:
    bool Inside() const { return m_depth > 0; }

    std::vector<std::u16string> m_emptied;
    // Open elements below an emptied one, that one included; 0 outside.
    size_t m_depth = 0;
};

}  // namespace vordal::xml
