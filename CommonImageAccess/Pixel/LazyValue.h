#pragma once
// The lazy getters of the pixel model: counts and enumerations are not known
// while all their bits are set.
#include <cstdint>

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
