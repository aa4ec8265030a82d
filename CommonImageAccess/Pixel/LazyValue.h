#pragma once
// Lazy getters of the image model: counts and enumerations are not known
// while all their bits are set, owned objects while their pointer is null.
#include <cstdint>
#include <memory>

#include "CommonUtil/Logging.h"

template <typename T>
constexpr T NotKnown()
{
    return static_cast<T>(0xFFFFFFFFu);
}

// The cached value, or what init (given the cache itself) produces; a
// failed or throwing init leaves the value not known, to be asked again.
template <typename T, typename Init>
T LazyValue(T& cache, Init init)
{
    if (cache != NotKnown<T>()) {
        return cache;
    }
    bool ok = false;
    try {
        ok = init(cache);
    } catch (...) {
        cache = NotKnown<T>();
        throw;
    }
    if (!ok) {
        cache = NotKnown<T>();
    }
    return cache;
}

// The owned object, or the one init creates (given the pointer itself). A
// failed init is logged and what it created is deleted; the pointer stays
// null, to be asked again.
template <typename T, typename Init>
T* LazyOwned(T*& owned, Init init)
{
    if (owned == nullptr && !init(owned)) {
        std::unique_ptr<T> discarded(owned);
        owned = nullptr;
        VLOG("Error, returning NULL");
    }
    return owned;
}
