#pragma once
// Look-ups in the lazily filled containers of the image model, and how a
// parent frees the children it owns through raw pointers.
#include <algorithm>
#include <map>
#include <vector>

// Whether the map holds the key.
template <typename K, typename V, typename C, typename Alloc>
bool Exists(const std::map<K, V, C, Alloc>& m, const K& key)
{
    return m.find(key) != m.end();
}

// Whether the vector holds the value (==, from the front; never a NaN).
template <typename T, typename Alloc>
bool Exists(const std::vector<T, Alloc>& v, const T& value)
{
    return std::find(v.begin(), v.end(), value) != v.end();
}

// Whether the set holds the key: the set first, the key second.
template <typename K, typename S>
bool Exists(const S& set, const K& key)
{
    return set.find(key) != set.end();
}

// Deletes every non-null pointer, front to back. The vector keeps its
// entries; the caller clears or destroys it straight after.
template <typename P, typename Alloc>
void CallDeleteOnAllPointersIn(std::vector<P, Alloc>& v)
{
    for (P p : v) {
        delete p;
    }
}

// The same for each mapped value, in key order.
template <typename K, typename P, typename C, typename Alloc>
void CallDeleteOnAllPointersIn(std::map<K, P, C, Alloc>& m)
{
    for (auto& entry : m) {
        delete entry.second;
    }
}

// Maps owning wide character arrays release them as arrays.
template <typename K, typename C, typename Alloc>
void CallDeleteOnAllPointersIn(std::map<K, const wchar_t*, C, Alloc>& m)
{
    for (auto& entry : m) {
        delete[] entry.second;
    }
}

// Frees the children and empties the container: a failed lazy build is
// undone this way.
template <typename Container>
void DeleteAllAndClear(Container& c)
{
    CallDeleteOnAllPointersIn(c);
    c.clear();
}

// A container that owns the pointers it holds until it goes, so that a
// build failing or throwing halfway frees what it made; swap the contents
// out to keep them.
template <typename Container>
struct OwnedPointers {
    OwnedPointers() = default;
    OwnedPointers(const OwnedPointers&) = delete;
    OwnedPointers& operator=(const OwnedPointers&) = delete;
    ~OwnedPointers() { DeleteAllAndClear(held); }

    Container held;
};
