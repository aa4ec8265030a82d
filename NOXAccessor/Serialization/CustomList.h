#pragma once
// An ordered list of names, as ISerializable reports its properties and
// attributes.
#include <string>
#include <vector>

class CCustomList {
public:
    void AddHead(const std::wstring& text);
    void AddTail(const std::wstring& text);
    void RemoveAll();
    // The entry at a zero-based index; an index not below the count is an
    // internal assertion.
    const std::wstring& GetAt(int index) const;
    int GetCount() const;
    bool empty() const;

private:
    std::vector<std::wstring> m_items;
};
