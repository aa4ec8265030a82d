#pragma once
// Registers the recording fake definition (tests/support/FakeAccessor.h)
// under an extension for the life of a test, so public calls reach it.
// Header-only: it binds to the registry of the core library the test links.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "AccessorManager/AccessorManager.h"
#include "CommonUtil/CMN_CGlobalContainer.h"
#include "tests/support/FakeAccessor.h"

extern CMN_CGlobalContainerMap<std::wstring, AC_ACCESSOR_DEF*> g_AccessorRegisteryGCMap;

namespace vordal::test {

class FakeRegistration {
public:
    // def: a definition to register (the full fake when not given).
    explicit FakeRegistration(const std::wstring& key, const AC_ACCESSOR_DEF& def = MakeFakeDefinition())
    {
        g_AccessorRegisteryGCMap.Insert(key, new AC_ACCESSOR_DEF(def));
    }
    // The manager frees every registered definition.
    ~FakeRegistration() { ACM_Terminate(); }
    FakeRegistration(const FakeRegistration&) = delete;
    FakeRegistration& operator=(const FakeRegistration&) = delete;
};

}  // namespace vordal::test
