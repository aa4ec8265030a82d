/*
 * Adds ownership to a list of plain pointers. Entries come in as heap copies through AppendCopy
 * and are deleted by DeleteAll.
 */
#pragma once
// A CObjectList that owns its entries, all of class T: destroying it deletes
// them, copying it copies every entry.
#include <utility>

#include "NOXAccessor/Serialization/CustomList.h"
#include "NOXAccessor/Serialization/ISerializable.h"
#include "NOXAccessor/Serialization/ObjectList.h"
#include "NOXAccessor/Serialization/Property.h"

template <typename T>
class COwnedObjectList {
public:
    COwnedObjectList() = default;
    COwnedObjectList(const COwnedObjectList& other)
    {
        // A constructor that throws gets no destructor call, so the copies made so far are deleted
        // here.
        try {
            AppendCopiesOf(other);
        } catch (...) {
            DeleteAll();
            throw;
        }
    }
    COwnedObjectList& operator=(const COwnedObjectList& other)
    {
        if (this != &other) {
            // The copy is made before anything changes, so a failure leaves this list intact;
            // after the swap, copy deletes the old entries.
            COwnedObjectList copy(other);
            std::swap(m_list, copy.m_list);
        }
        return *this;
    }
    ~COwnedObjectList() { DeleteAll(); }

    // Takes a copy of the object.
    void AppendCopy(const T& object)
    {
        T* copy = new T(object);
        try {
            m_list.AddTail(copy);
        } catch (...) {
            delete copy;
            throw;
        }
    }

    int Count() const { return m_list.GetCount(); }
    // The unchecked cast relies on every entry being a T, including those added through List().
    T* At(int index) const { return static_cast<T*>(m_list.GetAt(index)); }
    CObjectList& List() { return m_list; }

private:
    void AppendCopiesOf(const COwnedObjectList& other)
    {
        for (int i = 0; i < other.Count(); ++i) {
            AppendCopy(*other.At(i));
        }
    }
    void DeleteAll()
    {
        for (int i = 0; i < Count(); ++i) {
            delete At(i);
        }
        m_list.RemoveAll();
    }

    CObjectList m_list;
};
