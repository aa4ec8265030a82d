#pragma once
// Records point to their owner (areas to their group, groups to their file);
// when the owner goes, the records still registered lose it and find none.
#include "CommonUtil/CMN_CGlobalContainer.h"

// Under kindMutex, clears the owner field of every record of the registry
// that holds owner.
template <typename Record, typename Owner>
void ForgetOwner(CMyMutex& kindMutex, CMN_CGlobalContainerVector<void*>& registry, Owner* Record::*field,
                 const Owner* owner)
{
    CLock lock(kindMutex);
    CLock entries(registry.mutex);
    for (void* handle : registry.m_vector) {
        auto* record = static_cast<Record*>(handle);
        if (record->*field == owner) {
            record->*field = nullptr;
        }
    }
}
