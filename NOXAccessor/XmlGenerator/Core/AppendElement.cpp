// Simple elements: a qualified name and one text child.
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

// The overload that creates the node; the others turn their value into text and end here. An empty
// value adds no element at all, so a reader sees the field as absent, not as blank.
void CNOXXmlGenerator::AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                     const std::string& name, const std::string& value)
{
    if (value.empty()) {
        return;
    }
    xercesc::DOMElement* element = document->createElement(C2X(name));
    element->appendChild(document->createTextNode(C2X(value)));
    parent->appendChild(element);
}

// Wide text is converted to UTF-8 first, and the test for an empty value is then made on the
// converted text.
void CNOXXmlGenerator::AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                     const std::string& name, const std::wstring& value)
{
    AppendElement(document, parent, name, Utf16ToUtf8(value));
}

// Null counts as empty and adds nothing. This overload also keeps string literals from choosing
// the bool overload, since C++ prefers pointer to bool over a conversion to std::string.
void CNOXXmlGenerator::AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                     const std::string& name, const char* value)
{
    AppendElement(document, parent, name, std::string(value != nullptr ? value : ""));
}

void CNOXXmlGenerator::AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                     const std::string& name, int32_t value)
{
    AppendElement(document, parent, name, ToStr(value));
}

// Uses ToExactStr where the integer overload uses ToStr.
void CNOXXmlGenerator::AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                     const std::string& name, double value)
{
    AppendElement(document, parent, name, ToExactStr(value));
}

void CNOXXmlGenerator::AppendElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                     const std::string& name, bool value)
{
    AppendElement(document, parent, name, ToBoolStr(value));
}
