/*
 * Keeps a table of 64-bit values sized by Initialize; indexes outside it are refused by Insert and
 * read as 0.
 */
#include "NOXLoader/NoxReaderTypes.h"

void CustomMap::Initialize(uint64_t count)
{
    Clear();
    m_entries.assign(count, 0);
}

bool CustomMap::Insert(uint64_t i, uint64_t v)
{
    if (i >= m_entries.size()) {
        return false;
    }
    m_entries[i] = v;
    return true;
}

uint64_t CustomMap::GetAt(uint64_t i) const { return i < m_entries.size() ? m_entries[i] : 0; }

// Swapping with an empty vector gives up the storage, which clear() would keep.
void CustomMap::Clear() { std::vector<uint64_t>().swap(m_entries); }
