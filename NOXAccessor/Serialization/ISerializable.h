#pragma once
// The reflective reading framework: a readable class tells the reader which
// attributes and child elements ("properties") it has and what each holds;
// the reader walks a DOM and fills objects through these operations.
#include <string>

class CCustomList;
class CProperty;
class CObjectList;

class ISerializable {
public:
    virtual ~ISerializable() = default;
    // Appends the property names (child element names as written) in reading
    // order; returns the list's count.
    virtual int GetProperties(CCustomList& list) = 0;
    // Appends the attribute names likewise.
    virtual int GetAttributes(CCustomList& list) = 0;
    // Describes property `name` (its kind; for objects the prototype and
    // factory); false for a name the class does not have.
    virtual bool GetPropertyValue(const std::wstring& name, CProperty& property) = 0;
    virtual bool GetAttributeValue(const std::wstring& name, CProperty& property) = 0;
    // Takes a value read from the document; an object passed in is taken over.
    virtual bool SetPropertyValue(const std::wstring& name, CProperty& property) = 0;
    virtual bool SetAttributeValue(const std::wstring& name, CProperty& property) = 0;
    // The class's element name.
    virtual std::wstring& GetNodeName() = 0;
};

// Every readable class is also the factory of its own class.
class IObjectFactory {
public:
    virtual ~IObjectFactory() = default;
    virtual ISerializable* Create() = 0;
    // Deletes an object this factory made; null is ignored.
    virtual void Destroy(ISerializable* object) = 0;
};

class ISerializer {
public:
    virtual ~ISerializer() = default;
    // 1 read, -1 failed.
    virtual int Deserialize(IObjectFactory* factory, CObjectList& list) = 0;
};
