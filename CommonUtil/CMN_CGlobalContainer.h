#pragma once
// Process-wide registries: a standard container paired with its own recursive
// mutex, taken for the whole of every operation.
#include <map>
#include <vector>

#include "CommonUtil/ThreadSafe.h"

template <typename K, typename V>
class CMN_CGlobalContainerMap {
public:
    using MapType = std::map<K, V>;

    bool Insert(K key, V value)
    {
        CLock lock(mutex);
        m_map[std::move(key)] = std::move(value);
        return true;
    }
    // An absent key is added with a default value, which is returned.
    V GetAt(K key)
    {
        CLock lock(mutex);
        return m_map[key];
    }
    bool Clear()
    {
        CLock lock(mutex);
        m_map.clear();
        return true;
    }
    size_t Size()
    {
        CLock lock(mutex);
        return m_map.size();
    }
    bool Search(K key)
    {
        CLock lock(mutex);
        return m_map.find(key) != m_map.end();
    }
    bool Erase(K key)
    {
        CLock lock(mutex);
        return m_map.erase(key) > 0;
    }
    // Releases the storage of an emptied registry; no-op while it holds entries.
    void Swap()
    {
        CLock lock(mutex);
        if (m_map.empty()) {
            MapType().swap(m_map);
        }
    }
    bool Empty()
    {
        CLock lock(mutex);
        return m_map.empty();
    }
    // The entry i steps after the first in key order; i <= 0 gives the first.
    // Stops at the end rather than stepping past it.
    typename MapType::iterator returnitr(int i)
    {
        CLock lock(mutex);
        auto it = m_map.begin();
        for (int step = 1; step <= i && it != m_map.end(); ++step) {
            ++it;
        }
        return it;
    }

    MapType m_map;
    CMyMutex mutex;
};

// Same layout and behaviour as CMN_CGlobalContainerMap (ordered as well).
template <typename K, typename V>
class CMN_CGlobalContainerUMap : public CMN_CGlobalContainerMap<K, V> {};

template <typename T>
class CMN_CGlobalContainerVector {
public:
    bool Insert(T item)
    {
        CLock lock(mutex);
        m_vector.push_back(item);
        return true;
    }
    bool Search(T item)
    {
        CLock lock(mutex);
        for (const T& x : m_vector) {
            if (x == item) return true;
        }
        return false;
    }
    // Removes the first equal item, keeping the order of the others.
    bool Delete(T item)
    {
        CLock lock(mutex);
        for (auto it = m_vector.begin(); it != m_vector.end(); ++it) {
            if (*it == item) {
                m_vector.erase(it);
                return true;
            }
        }
        return false;
    }
    T GetAt(unsigned index)
    {
        CLock lock(mutex);
        return index < m_vector.size() ? m_vector[index] : T{};
    }
    size_t Size()
    {
        CLock lock(mutex);
        return m_vector.size();
    }
    void Swap()
    {
        CLock lock(mutex);
        if (m_vector.empty()) {
            std::vector<T>().swap(m_vector);
        }
    }

    std::vector<T> m_vector;
    CMyMutex mutex;
};
