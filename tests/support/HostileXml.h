#pragma once
// XML texts that attack a parser, for the tests of every XML entry.
#include <string>

namespace vordal::test {

// Entities nested ten deep: a billion expansions without an expansion limit.
inline std::wstring NestedEntityDocument()
{
    std::wstring dtd = L"<!ENTITY e0 \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        dtd += L"<!ENTITY e" + std::to_wstring(level) + L" \"";
        for (int i = 0; i < 10; ++i) {
            dtd += L"&e" + std::to_wstring(level - 1) + L";";
        }
        dtd += L"\">";
    }
    return L"<?xml version=\"1.0\"?><!DOCTYPE r [" + dtd + L"]><r>&e9;</r>";
}

}  // namespace vordal::test
