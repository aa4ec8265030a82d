#pragma once
// A definition whose every entry records that it was called (by its entry
// number) and answers a chosen result, for tests of the routing layers.
#include <cstddef>
#include <vector>

#include "Accessor/AccessorInterface.h"

namespace vordal::test {

struct FakeAccessorLog {
    std::vector<int> calls;  // entry numbers, in call order
    int result = AC_RESULT_SUCCESS;
};
// The log the fake entries write to; one test at a time uses it.
FakeAccessorLog& FakeLog();

// All 57 entries filled with recording fakes; the name is "FAKE".
AC_ACCESSOR_DEF MakeFakeDefinition();

// Entry n (2 to 58) of a definition as an untyped pointer, for loops over
// the table; ClearEntry empties it.
void* EntryOf(const AC_ACCESSOR_DEF& def, int n);
void ClearEntry(AC_ACCESSOR_DEF& def, int n);

}  // namespace vordal::test
