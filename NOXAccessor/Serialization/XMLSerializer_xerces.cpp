/*
 * Parses an XML text into a DOM when constructed and later builds an object tree from it.
 * Deserialize hands the root element to DeserializeObjectFromEle, which creates an object from the
 * factory, asks it for its attribute and property names, and passes it the values found under
 * those names. Child objects are built by the same method, called again with the child's factory,
 * and are given to their parent as soon as they are complete. The objects decide what is read;
 * elements they do not name are passed over.
 */
#include "NOXAccessor/Serialization/XMLSerializer_xerces.h"

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Serialization/CustomList.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace {

constexpr char kSystemId[] = "test";
constexpr wchar_t kXsiType[] = L"xsi:type";
constexpr wchar_t kNonXsiTypeNode[] = L"NON_XSITYPE_NODE";

// An object of the walk, destroyed through its factory unless handed on.
class CreatedObject {
public:
    // The factory is used at once, so it must not be null; callers assert this before they get
    // here.
    explicit CreatedObject(IObjectFactory* factory) : m_factory(factory), m_object(factory->Create())
    {
        VORDAL_ASSERT(m_object != nullptr);
    }
    ~CreatedObject()
    {
        if (m_object != nullptr) {
            m_factory->Destroy(m_object);
        }
    }
    CreatedObject(const CreatedObject&) = delete;
    CreatedObject& operator=(const CreatedObject&) = delete;

    ISerializable* get() const { return m_object; }
    ISerializable* release()
    {
        ISerializable* object = m_object;
        // Clearing the pointer keeps the destructor from destroying an object that now belongs to
        // the caller.
        m_object = nullptr;
        return object;
    }

private:
    IObjectFactory* m_factory;
    ISerializable* m_object;
};

std::u16string ToXml(const std::wstring& text) { return vordal::xml::WideToXmlCh(text); }

}  // namespace

CXMLSerializer::CXMLSerializer(unsigned char* text)
{
    // Nothing thrown while setting up or parsing leaves the constructor; it is kept in
    // m_parseFailed, and Deserialize then returns -1.
    try {
        InitXmlPlatformUtilsIfNeeded();
        m_parser = std::make_unique<vordal::xml::SecureDomParser>();
        // The input source is told not to adopt the buffer and reads straight from m_text, so the
        // copy must stay unchanged while the source is in use. The text ends at its first zero
        // byte; null counts as empty.
        m_text = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        m_source = std::make_unique<xercesc::MemBufInputSource>(reinterpret_cast<const XMLByte*>(m_text.data()),
                                                                m_text.size(), kSystemId, false);
        m_parser->parse(*m_source);
        m_document = m_parser->getDocument();
        m_parseFailed = m_document == nullptr;
    } catch (...) {
        m_parseFailed = true;
    }
}

CXMLSerializer::~CXMLSerializer() = default;

int CXMLSerializer::Deserialize(IObjectFactory* factory, CObjectList& list)
{
    if (m_parseFailed) {
        VLOG("Initialization had failed, so returning...");
        return -1;
    }
    return DeserializeObject(factory, list, nullptr);
}

int CXMLSerializer::DeserializeObject(IObjectFactory* factory, CObjectList& list, xercesc::DOMNode* node)
{
    VORDAL_ASSERT(list.empty());
    VORDAL_ASSERT(factory != nullptr);
    // A null node means the whole document. It must have exactly one top-level node, so a document
    // type declaration beside the root breaks the assertion.
    if (node == nullptr) {
        VORDAL_ASSERT(m_document != nullptr);
        const xercesc::DOMNodeList* top = m_document->getChildNodes();
        VORDAL_ASSERT(top->getLength() == 1);
        node = top->item(0);
    }
    VORDAL_ASSERT(node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE);
    DeserializeObjectFromEle(factory, list, static_cast<xercesc::DOMElement*>(node));
    VORDAL_ASSERT(list.GetCount() == 1);
    return 1;
}

void CXMLSerializer::DeserializeObjectFromEle(IObjectFactory* factory, CObjectList& list,
                                              xercesc::DOMElement* element)
{
    VORDAL_ASSERT(list.empty());
    VORDAL_ASSERT(factory != nullptr && element != nullptr);
    // Until release at the end, the new object is destroyed through its factory if anything below
    // throws.
    CreatedObject created(factory);
    ISerializable& object = *created.get();

    CCustomList attributes;
    object.GetAttributes(attributes);
    // The type is handled early only when the class lists it as its first attribute.
    if (!attributes.empty() && attributes.GetAt(0) == kXsiType) {
        // The type comes first: it may change the class's other attributes.
        std::wstring type;
        if (GetAttributeValue(element, kXsiType, type)) {
            CProperty value(kXsiType);
            value = type;
            object.SetAttributeValue(kXsiType, value);
        } else {
            // The object is told through this made-up attribute name that the element carries no
            // type, so it can choose what to do without one.
            CProperty flag(kNonXsiTypeNode);
            flag = true;
            object.SetAttributeValue(kNonXsiTypeNode, flag);
        }
        // GetAttributes appends, so the old names must go first or they would be read twice.
        attributes.RemoveAll();
        object.GetAttributes(attributes);
    }
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const std::wstring name = attributes.GetAt(i);
        std::wstring text;
        // The result is not looked at: a missing attribute reaches the object as empty text, the
        // same as one written empty.
        GetAttributeValue(element, name, text);
        CProperty value(name);
        value = text;
        object.SetAttributeValue(name, value);
    }

    CCustomList properties;
    object.GetProperties(properties);
    // Properties are set in the order the class lists them, whatever their order in the document.
    for (int i = 0; i < properties.GetCount(); ++i) {
        const std::wstring name = properties.GetAt(i);
        CProperty description(name);
        VORDAL_ASSERT(object.GetPropertyValue(name, description));
        switch (description.GetType()) {
        case CProperty::kTypeSingleValue:
            // With no such child element the setter is not called, and the object keeps the value
            // it had.
            if (GetProperty(element, description)) {
                object.SetPropertyValue(name, description);
            }
            break;
        case CProperty::kTypeObject:
            // Each matching child becomes an object of its own, in document order: two such
            // elements mean two SetPropertyValue calls under one name, so a class that holds many
            // must add rather than replace.
            for (xercesc::DOMElement* child : ChildElesOfXNamedY(element, name)) {
                CProperty childProperty(name);
                childProperty.SetFactory(description.GetFactory());
                // Made anew for each child, because the call below asserts that the list it fills
                // is empty.
                CObjectList childList;
                DeserializeObjectFromEle(description.GetFactory(), childList, child);
                VORDAL_ASSERT(childList.GetCount() == 1);
                childProperty = childList.GetAt(0);
                object.SetPropertyValue(name, childProperty);  // takes the child over
            }
            break;
        default:
            // Only single values and objects can be filled here; a property described as a list or
            // left without a type is an assertion.
            VORDAL_ASSERT_FAIL();
        }
    }

    list.AddTail(created.release());
    VORDAL_ASSERT(list.GetCount() == 1);
}

bool CXMLSerializer::GetProperty(xercesc::DOMNode* node, CProperty& property)
{
    try {
        if (node == nullptr || node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) {
            return false;
        }
        const std::vector<xercesc::DOMElement*> children =
            ChildElesOfXNamedY(static_cast<xercesc::DOMElement*>(node), property.GetName());
        if (children.empty()) {
            return false;
        }
        // The first match wins and later ones are ignored. The assignment also turns the property
        // into a text value, so the object's setter has to convert numbers and flags itself.
        property = vordal::xml::XmlChToWide(children.front()->getTextContent());
        return true;
    } catch (...) {
        return false;
    }
}

bool CXMLSerializer::GetAttributeValue(xercesc::DOMNode* node, const std::wstring& name, std::wstring& value)
{
    try {
        if (node == nullptr || node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) {
            return false;
        }
        // Asking for the node rather than the value tells a missing attribute (false, value
        // untouched) from an empty one (true, empty text).
        const xercesc::DOMAttr* attribute =
            static_cast<xercesc::DOMElement*>(node)->getAttributeNode(ToXml(name).c_str());
        if (attribute == nullptr) {
            return false;
        }
        value = vordal::xml::XmlChToWide(attribute->getValue());
        return true;
    } catch (...) {
        return false;
    }
}

std::string CXMLSerializer::wstrtostr(const std::wstring& text) { return Utf16ToUtf8(text); }

std::wstring CXMLSerializer::strtowstr(const std::string& text) { return Utf8ToUtf16(text); }

std::vector<xercesc::DOMElement*> ChildElesOfXNamedY(xercesc::DOMElement* element, std::wstring name)
{
    std::vector<xercesc::DOMElement*> matches;
    const std::u16string wanted = ToXml(name);
    // Only direct children are looked at, and the whole tag name must match, prefix included:
    // "Frame" does not find "x:Frame".
    for (xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling()) {
        if (wanted == child->getTagName()) {
            matches.push_back(child);
        }
    }
    return matches;
}
