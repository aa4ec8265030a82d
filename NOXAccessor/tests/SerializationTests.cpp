/*
 * Checks how XML text is read into a tree of objects, and how the property and list types beneath
 * that reading behave. The small classes below act both as objects to be filled and as factories
 * for their own kind. The reader asks an object for its attribute and property names, asks what
 * each property is, and hands back texts or newly made children, which the receiver then owns.
 * Read runs one such walk and returns the root. A shared count of live objects lets the fault
 * tests see whether an aborted walk freed what it had made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Serialization/CustomList.h"
#include "NOXAccessor/Serialization/ISerializable.h"
#include "NOXAccessor/Serialization/ObjectList.h"
#include "NOXAccessor/Serialization/Property.h"
#include "NOXAccessor/Serialization/XMLSerializer_xerces.h"

namespace {

// Counts the live objects of the test classes, so a failed walk can be
// checked for objects it left behind.
int g_liveObjects = 0;

// Gives each test class both roles: an object to fill and the factory of its class. Self is the
// deriving class, so Create makes the right type without an override. The defaults list no names
// and answer false, so a class overrides just the parts it takes part in.
template <typename Self>
class TestObject : public ISerializable, public IObjectFactory {
public:
    TestObject() { ++g_liveObjects; }
    // Has to count as well: the destructor lowers the count for copies too, and an uncounted copy
    // would leave g_liveObjects too low.
    TestObject(const TestObject&) : ISerializable(), IObjectFactory() { ++g_liveObjects; }
    ~TestObject() override { --g_liveObjects; }

    // The caller owns the new object until it is passed to a SetPropertyValue, which takes it
    // over, or to Destroy.
    ISerializable* Create() override { return new Self(); }
    void Destroy(ISerializable* object) override { delete object; }
    int GetAttributes(CCustomList& list) override { return list.GetCount(); }
    int GetProperties(CCustomList& list) override { return list.GetCount(); }
    bool GetPropertyValue(const std::wstring&, CProperty&) override { return false; }
    bool GetAttributeValue(const std::wstring&, CProperty&) override { return false; }
    bool SetPropertyValue(const std::wstring&, CProperty&) override { return false; }
    bool SetAttributeValue(const std::wstring&, CProperty&) override { return false; }
    std::wstring& GetNodeName() override { return m_nodeName; }

private:
    std::wstring m_nodeName;
};

class Book : public TestObject<Book> {
public:
    std::wstring isbn;
    std::wstring pages = L"start";

    int GetAttributes(CCustomList& list) override
    {
        list.AddTail(L"isbn");
        return list.GetCount();
    }
    int GetProperties(CCustomList& list) override
    {
        list.AddTail(L"pages");
        return list.GetCount();
    }
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override
    {
        // Answers with an empty text instead of the current pages: the answer describes the kind
        // of value expected, here plain text.
        property = std::wstring();
        return name == L"pages";
    }
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override
    {
        pages = property;
        return name == L"pages";
    }
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override
    {
        isbn = property;
        return name == L"isbn";
    }
};

// Keeps its books as objects of its own: takes each child over as it comes.
class Shelf : public TestObject<Shelf> {
public:
    std::wstring label;
    std::vector<std::unique_ptr<Book>> books;

    int GetAttributes(CCustomList& list) override
    {
        list.AddTail(L"label");
        return list.GetCount();
    }
    int GetProperties(CCustomList& list) override
    {
        list.AddTail(L"Book");
        return list.GetCount();
    }
    bool GetPropertyValue(const std::wstring&, CProperty& property) override
    {
        // The prototype serves twice, as the sample object that marks the property as an object
        // and as the factory that makes the real children. It is never put in books itself.
        property = static_cast<ISerializable*>(&m_prototype);
        property.SetFactory(&m_prototype);
        return true;
    }
    bool SetPropertyValue(const std::wstring&, CProperty& property) override
    {
        // The cast is unchecked. It holds because Book is the one property listed and its children
        // come from m_prototype's Create.
        books.emplace_back(static_cast<Book*>(property.GetObject()));
        return true;
    }
    bool SetAttributeValue(const std::wstring&, CProperty& property) override
    {
        label = property;
        return true;
    }

private:
    // Properties carry a pointer to this member, so the shelf must outlive their use. It also adds
    // one Book to g_liveObjects for every live Shelf.
    Book m_prototype;
};

// The class of a shape is chosen by its xsi:type; each kind has its own attributes.
class Shape : public TestObject<Shape> {
public:
    std::wstring type = L"unset";
    bool nonXsiTypeNode = false;
    std::vector<std::wstring> received;  // "name=value" in order

    // The list depends on the type already set: "unset" or an empty type gives xsi:type alone,
    // Circle adds radius, Rect adds width and height. A caller therefore has to set the type first
    // and ask for the list afterwards.
    int GetAttributes(CCustomList& list) override
    {
        list.AddTail(L"xsi:type");
        if (type == L"Circle") {
            list.AddTail(L"radius");
        } else if (type == L"Rect") {
            list.AddTail(L"width");
            list.AddTail(L"height");
        }
        return list.GetCount();
    }
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override
    {
        if (name == L"NON_XSITYPE_NODE") {
            nonXsiTypeNode = property.GetType() == CProperty::kTypeSingleValue && std::wstring(property) == L"true";
        } else if (name == L"xsi:type") {
            type = property;
        }
        // Logs the call whatever the name, the NON_XSITYPE_NODE flag included, so the tests can
        // compare the exact order and any repeats.
        received.push_back(name + L"=" + std::wstring(property));
        return true;
    }
};

class Library : public TestObject<Library> {
public:
    std::wstring name;
    int count = 0;
    std::wstring title = L"start";
    std::wstring year = L"start";
    std::wstring missing = L"start";
    std::vector<std::unique_ptr<Book>> books;
    std::vector<std::unique_ptr<Shelf>> shelves;
    std::vector<std::unique_ptr<Shape>> shapes;

    int GetAttributes(CCustomList& list) override
    {
        list.AddTail(L"name");
        list.AddTail(L"count");
        return list.GetCount();
    }
    int GetProperties(CCustomList& list) override
    {
        for (const wchar_t* p : {L"title", L"year", L"missing", L"Book", L"Shelf", L"Shape"}) {
            list.AddTail(p);
        }
        return list.GetCount();
    }
    bool GetPropertyValue(const std::wstring& property, CProperty& value) override
    {
        if (property == L"Book") {
            value = static_cast<ISerializable*>(&m_book);
            value.SetFactory(&m_book);
        } else if (property == L"Shelf") {
            value = static_cast<ISerializable*>(&m_shelf);
            value.SetFactory(&m_shelf);
        } else if (property == L"Shape") {
            value = static_cast<ISerializable*>(&m_shape);
            value.SetFactory(&m_shape);
        } else {
            // The remaining listed names, title, year and missing, are plain texts.
            value = std::wstring();
        }
        return true;
    }
    // Takes over children in two ways, and both must leave exactly one owner: books and shapes are
    // kept as passed, while a shelf is copied and the passed one destroyed.
    bool SetPropertyValue(const std::wstring& property, CProperty& value) override
    {
        if (property == L"Book") {
            books.emplace_back(static_cast<Book*>(value.GetObject()));
        } else if (property == L"Shelf") {
            // Copies the shelf and destroys the passed one through the factory.
            auto* passed = static_cast<Shelf*>(value.GetObject());
            auto copy = std::make_unique<Shelf>();
            copy->label = passed->label;
            // The books must move out before Destroy, since the passed shelf deletes whatever
            // books it still holds.
            copy->books = std::move(passed->books);
            value.GetFactory()->Destroy(passed);
            shelves.push_back(std::move(copy));
        } else if (property == L"Shape") {
            shapes.emplace_back(static_cast<Shape*>(value.GetObject()));
        } else if (property == L"title") {
            title = value;
        } else if (property == L"year") {
            year = value;
        } else {
            missing = value;
        }
        return true;
    }
    bool SetAttributeValue(const std::wstring& attribute, CProperty& value) override
    {
        if (attribute == L"name") {
            name = value;
        } else {
            // std::stoi throws on text that does not start with a number, so a count passed here
            // has to be numeric.
            count = std::stoi(std::wstring(value));
        }
        return true;
    }

private:
    Book m_book;
    Shelf m_shelf;
    Shape m_shape;
};

// Names a property it cannot describe: the walk must stop there.
class Broken : public TestObject<Broken> {
public:
    int GetProperties(CCustomList& list) override
    {
        // GetPropertyValue is still the base's, which returns false, so ghost is listed but never
        // described.
        list.AddTail(L"ghost");
        return list.GetCount();
    }
};

// Root of the structural fault cases. Book comes before Broken, both in its list and in the test's
// text, so a sound child precedes the failing one.
class Holder : public TestObject<Holder> {
public:
    std::vector<std::unique_ptr<ISerializable>> children;
    int GetProperties(CCustomList& list) override
    {
        list.AddTail(L"Book");
        list.AddTail(L"Broken");
        return list.GetCount();
    }
    bool GetPropertyValue(const std::wstring& property, CProperty& value) override
    {
        // The cast gives both branches one type, as Book and Broken pointers have none in common.
        IObjectFactory* factory = property == L"Book" ? static_cast<IObjectFactory*>(&m_book) : &m_broken;
        // A cross-cast between the two bases of the same object, which needs dynamic_cast because
        // neither interface derives from the other.
        value = dynamic_cast<ISerializable*>(factory);
        value.SetFactory(factory);
        return true;
    }
    bool SetPropertyValue(const std::wstring&, CProperty& value) override
    {
        children.emplace_back(value.GetObject());
        return true;
    }

private:
    Book m_book;
    Broken m_broken;
};

// Returns the root object, now owned by the caller, or null when Deserialize does not return 1.
// Assertions thrown during the walk pass through to the test.
template <typename Root>
std::unique_ptr<Root> Read(const std::string& text)
{
    // The reader wants a writable buffer and is given no length; the copy supplies both the buffer
    // and its closing null.
    std::string copy = text;
    CXMLSerializer reader(reinterpret_cast<unsigned char*>(copy.data()));
    Root factory;
    CObjectList list;
    if (reader.Deserialize(&factory, list) != 1) {
        return nullptr;
    }
    return std::unique_ptr<Root>(static_cast<Root*>(list.GetAt(0)));
}

constexpr char kLibrary[] = R"(<Library name="Stadtb&#252;cherei" count="3">
  <title>Caf&#233; <b>des</b> Livres</title>
  <year> 1999 </year>
  <Book isbn="1"><pages>10</pages></Book>
  <Book isbn="2"/>
  <book isbn="wrong case"/>
  <Shelf label="A"><Book isbn="3"><pages>30</pages></Book><Book isbn="4"/></Shelf>
  <Shelf label="B"/>
  <Shape xsi:type="Circle" radius="5" width="9"/>
  <Shape xsi:type="Rect" width="2" height="3"/>
  <Shape radius="1"/>
</Library>)";

TEST(XMLSerializer, ReadsATreeOfTextsNumbersListsAndNestedLists)
{
    const auto library = Read<Library>(kLibrary);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->name, L"Stadtb\u00fccherei");
    EXPECT_EQ(library->count, 3);
    EXPECT_EQ(library->title, L"Caf\u00e9 des Livres");  // all text below the element
    // The blanks around the year are kept, not trimmed.
    EXPECT_EQ(library->year, L" 1999 ");
    EXPECT_EQ(library->missing, L"start");  // absent child element: nothing passed

    ASSERT_EQ(library->books.size(), 2u);  // "book" differs in case and is not read
    EXPECT_EQ(library->books[0]->isbn, L"1");
    EXPECT_EQ(library->books[0]->pages, L"10");
    EXPECT_EQ(library->books[1]->isbn, L"2");
    EXPECT_EQ(library->books[1]->pages, L"start");

    ASSERT_EQ(library->shelves.size(), 2u);
    EXPECT_EQ(library->shelves[0]->label, L"A");
    ASSERT_EQ(library->shelves[0]->books.size(), 2u);
    EXPECT_EQ(library->shelves[0]->books[0]->pages, L"30");
    EXPECT_EQ(library->shelves[0]->books[1]->isbn, L"4");
    EXPECT_TRUE(library->shelves[1]->books.empty());
}

TEST(XMLSerializer, XsiTypeChoosesTheAttributesThatAreRead)
{
    const auto library = Read<Library>(kLibrary);
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->shapes.size(), 3u);
    // The type arrives twice: radius is listed only once type is Circle, and the list then names
    // xsi:type again ahead of it. The width of 9 never arrives.
    const std::vector<std::wstring> circle{L"xsi:type=Circle", L"xsi:type=Circle", L"radius=5"};
    const std::vector<std::wstring> rect{L"xsi:type=Rect", L"xsi:type=Rect", L"width=2", L"height=3"};
    // Without the attribute: the flag, then an empty type as the list still names it.
    const std::vector<std::wstring> untyped{L"NON_XSITYPE_NODE=true", L"xsi:type="};
    EXPECT_EQ(library->shapes[0]->received, circle);
    EXPECT_EQ(library->shapes[1]->received, rect);
    EXPECT_EQ(library->shapes[2]->received, untyped);
    EXPECT_TRUE(library->shapes[2]->nonXsiTypeNode);
}

// The root's name is not compared with anything, whereas child elements are matched by name and
// case.
TEST(XMLSerializer, AnyRootElementIsReadAsTheFactorysClass)
{
    const auto book = Read<Book>("<Other isbn='7'><pages>1</pages></Other>");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->isbn, L"7");
}

// Text that does not parse is reported through the return value, unlike the structural faults
// below, which throw.
TEST(XMLSerializer, MalformedTextFailsTheRead)
{
    for (const char* text : {"<Library><title></Library>", "", "not xml"}) {
        EXPECT_EQ(Read<Library>(text), nullptr) << text;
    }
}

TEST(XMLSerializer, StructuralFaultsAssertAndLeaveNoObjectBehind)
{
    // A baseline, not zero, so objects alive from elsewhere do not disturb the comparison.
    const int before = g_liveObjects;
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"<!-- note --><Holder/>", "a comment beside the root"},
        {"<?pi x?><Holder/>", "a processing instruction beside the root"},
        {"<Holder><Book isbn='1'/><Broken/></Holder>", "a property the object cannot describe"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Read<Holder>(c.text), const char*) << c.why;
        EXPECT_EQ(g_liveObjects, before) << c.why;
    }
}

TEST(CProperty, ConvertsValuesToText)
{
    CProperty p(L"n");
    EXPECT_EQ(std::wstring(p = 2.5), L"2.500000");
    // Six decimals round the value to zero, but the sign stays.
    EXPECT_EQ(std::wstring(p = -0.0000004), L"-0.000000");
    EXPECT_EQ(std::wstring(p = 12345678.5), L"12345678.500000");  // longer than 14 characters, whole
    // Written as a subtraction because 2147483648 does not fit an int, and the negated literal
    // would have a wider type.
    EXPECT_EQ(std::wstring(p = -2147483647 - 1), L"-2147483648");
    EXPECT_EQ(std::wstring(p = true), L"true");
    EXPECT_EQ(std::wstring(p = false), L"false");
    // A wide literal converts to bool more readily than to std::wstring, so without an overload of
    // its own it would read "true".
    EXPECT_EQ(std::wstring(p = L"text"), L"text");  // a literal is text, not a flag
    EXPECT_EQ(p.GetType(), CProperty::kTypeSingleValue);
    EXPECT_EQ(p.GetName(), L"n");
}

TEST(CProperty, ObjectAssignmentsSetTheTypeAndClearTheObject)
{
    // Lives on the stack, so neither the property nor the lists may delete it when they are
    // cleared or overwritten.
    Book book;
    CProperty p;
    EXPECT_EQ(p.GetType(), CProperty::kTypeNone);
    p = L"text";
    p = static_cast<ISerializable*>(&book);
    EXPECT_EQ(p.GetType(), CProperty::kTypeObject);
    EXPECT_EQ(p.GetObject(), &book);
    EXPECT_EQ(std::wstring(p), L"");  // the text went with the object assignment
    p = 3;
    EXPECT_EQ(p.GetObject(), nullptr);

    CObjectList list;
    list.AddTail(&book);
    list.AddTail(nullptr);
    p = list;
    EXPECT_EQ(p.GetType(), CProperty::kTypeObjectList);
    CObjectList copy;
    // Starts with one entry, so a count of 2 after the copy, not 3, shows that the old content is
    // replaced. The null entry is copied like the others.
    copy.AddTail(&book);
    CopyPtrList(copy, list);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(1), nullptr);
    // Copying a list onto itself must keep its entries; clearing the target first would empty the
    // source too.
    CopyPtrList(copy, copy);
    EXPECT_EQ(copy.GetCount(), 2);
}

TEST(Lists, IndexOutsideTheListAsserts)
{
    CCustomList names;
    names.AddTail(L"b");
    names.AddHead(L"a");
    EXPECT_EQ(names.GetAt(0), L"a");
    EXPECT_EQ(names.GetAt(1), L"b");
    // With two entries the valid indexes are 0 and 1, so 2 and -1 are the nearest ones outside.
    EXPECT_THROW(names.GetAt(2), const char*);
    EXPECT_THROW(names.GetAt(-1), const char*);
    CObjectList objects;
    EXPECT_THROW(objects.GetAt(0), const char*);
}

}  // namespace
