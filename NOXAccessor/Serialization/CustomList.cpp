/*
 * Keeps names in a vector in reading order; adding at the head shifts every entry already there,
 * and a reference from GetAt lasts only until the list changes.
 */
#include "NOXAccessor/Serialization/CustomList.h"

#include "CommonUtil/Logging.h"

void CCustomList::AddHead(const std::wstring& text) { m_items.insert(m_items.begin(), text); }

void CCustomList::AddTail(const std::wstring& text) { m_items.push_back(text); }

void CCustomList::RemoveAll() { m_items.clear(); }

const std::wstring& CCustomList::GetAt(int index) const
{
    VORDAL_ASSERT(index >= 0 && static_cast<size_t>(index) < m_items.size());
    return m_items[static_cast<size_t>(index)];
}

int CCustomList::GetCount() const { return static_cast<int>(m_items.size()); }

bool CCustomList::empty() const { return m_items.empty(); }
