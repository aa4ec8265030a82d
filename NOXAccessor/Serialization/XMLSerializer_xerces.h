#pragma once
// The DOM-based reader of the framework: parses one UTF-8 document on
// construction and reads it into an object tree through ISerializable.
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Serialization/ISerializable.h"
#include "NOXAccessor/Serialization/ObjectList.h"
#include "NOXAccessor/Serialization/Property.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

class CXMLSerializer : public ISerializer {
public:
    // Zero-terminated UTF-8 text; a text that does not parse marks the
    // reader failed (no exception leaves the constructor).
    explicit CXMLSerializer(unsigned char* text);
    ~CXMLSerializer() override;
    CXMLSerializer(const CXMLSerializer&) = delete;
    CXMLSerializer& operator=(const CXMLSerializer&) = delete;

    // Reads the document's root element as factory's class into the empty
    // list: 1, or -1 when the parse had failed. Structural faults are
    // internal assertions.
    int Deserialize(IObjectFactory* factory, CObjectList& list) override;
    // node null: the document's only child, which must be an element.
    int DeserializeObject(IObjectFactory* factory, CObjectList& list, xercesc::DOMNode* node);
    // Reads one element into a new object appended to the empty list. An
    // object made here is destroyed again if the walk below it fails.
    void DeserializeObjectFromEle(IObjectFactory* factory, CObjectList& list, xercesc::DOMElement* element);
    // The text of the first direct child element named as the property.
    bool GetProperty(xercesc::DOMNode* node, CProperty& property);
    bool GetAttributeValue(xercesc::DOMNode* node, const std::wstring& name, std::wstring& value);

    static std::string wstrtostr(const std::wstring& text);
    static std::wstring strtowstr(const std::string& text);

private:
    bool m_parseFailed = true;
    std::unique_ptr<XmlParser> m_parser;
    std::unique_ptr<xercesc::MemBufInputSource> m_source;
    xercesc::DOMDocument* m_document = nullptr;
    std::string m_text;
};

// Direct child elements whose tag name equals name exactly, in order.
std::vector<xercesc::DOMElement*> ChildElesOfXNamedY(xercesc::DOMElement* element, std::wstring name);
