#pragma once
// The key texts ("<property>_<parameter>", UTF-8) that readers met while
// parsing. The list keeps every entry in order, duplicates included; the
// set beside it answers membership in constant time.
#include <string>
#include <unordered_set>
#include <vector>

class CKeyPresenceList {
public:
    void Add(const std::string& key)
    {
        m_entries.push_back(key);
        m_keys.insert(key);
    }
    bool Contains(const std::string& key) const { return m_keys.count(key) != 0; }
    void Clear()
    {
        m_entries.clear();
        m_keys.clear();
    }
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
    std::unordered_set<std::string> m_keys;
};
