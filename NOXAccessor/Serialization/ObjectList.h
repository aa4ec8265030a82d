#pragma once
// An ordered list of objects of the reading framework; it owns none of them.
#include <vector>

class ISerializable;

class CObjectList {
public:
    void AddTail(ISerializable* object);
    // The entry at a zero-based index; an index outside the list is an
    // internal assertion.
    ISerializable* GetAt(int index) const;
    int GetCount() const;
    // Forgets every pointer; deletes nothing.
    void RemoveAll();
    bool empty() const;

private:
    std::vector<ISerializable*> m_items;
};
