#pragma once
// Front end that reads the two kinds of document of the reflective reader:
// rule result documents into CTnsResult trees and multi-area information
// documents into CWexoProperties trees. The roots returned belong to the
// caller; any failure gives null.
#include <string>

#include "NOXAccessor/MultiArea/WexoProperties.h"
#include "NOXAccessor/RuleResult/Xslt.h"
#include "NOXAccessor/Serialization/CustomList.h"
#include "NOXAccessor/Serialization/ISerializable.h"
#include "NOXAccessor/Serialization/ObjectList.h"
#include "NOXAccessor/Serialization/Property.h"

class XMLDeserializer {
public:
    XMLDeserializer() = default;
    XMLDeserializer(const XMLDeserializer&) = delete;
    XMLDeserializer& operator=(const XMLDeserializer&) = delete;
    // Does not delete the roots it handed out.
    ~XMLDeserializer() = default;

    // Zero-terminated UTF-8 text of a multi-area information document whose
    // namespaces are up to date.
    CWexoProperties* DeserializeImageProperties(unsigned char* text);
    // Zero-terminated UTF-8 text of a rule result document; any root element
    // is read as a result.
    CTnsResult* DeserializeTnsResultProperties(unsigned char* text);
    CTnsResult* DeserializeTnsResultProperties(std::wstring text);

    static std::string wstrtostr(const std::wstring& text);

private:
    template <typename Root>
    Root* Deserialize(unsigned char* text, IObjectFactory& rootFactory);

    CObjectList m_objects;
    CWexoProperties m_wexoPropertiesFactory;
};
