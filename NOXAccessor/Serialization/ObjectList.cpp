/*
 * Keeps bare pointers in the order they were added and never deletes one, so each object must
 * outlive its use through the list.
 */
#include "NOXAccessor/Serialization/ObjectList.h"

#include "CommonUtil/Logging.h"

void CObjectList::AddTail(ISerializable* object) { m_items.push_back(object); }

ISerializable* CObjectList::GetAt(int index) const
{
    VORDAL_ASSERT(index >= 0 && static_cast<size_t>(index) < m_items.size());
    return m_items[static_cast<size_t>(index)];
}

int CObjectList::GetCount() const { return static_cast<int>(m_items.size()); }

void CObjectList::RemoveAll() { m_items.clear(); }

bool CObjectList::empty() const { return m_items.empty(); }
