#pragma once
// The parameter names an "Update" of a read-write area can store, per key.
#include <string>

// Whether an "Update" of key may name name: the names its rule or DOM edit
// stores. Most keys store exactly the names they are read under (every name
// for a key without a fixed list); the auto-exposure edit takes every name
// and answers an unknown one itself (1).
bool UpdateAcceptsName(const std::wstring& key, const std::wstring& name);
