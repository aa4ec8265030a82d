/*
 * Keeps the size of the biggest allocation reported by a sanitizer hook while a gate flag is open.
 * A watch installs the hook, clears the maximum and opens the gate; its destructor closes it. Flag
 * and maximum belong to the whole process, so two watches at once would disturb each other.
 */
#include "LargestAllocation.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORDAL_TEST_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORDAL_TEST_ALLOCATION_HOOKS 1
#endif

#ifdef VORDAL_TEST_ALLOCATION_HOOKS
// The sanitizer runtimes' own entry (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));
#endif

namespace vordal::zygtest {
namespace {

std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

#ifdef VORDAL_TEST_ALLOCATION_HOOKS
void OnAllocation(const volatile void*, size_t size)
{
    if (!watching.load(std::memory_order_relaxed)) {
        return;
    }
    size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored something at
    // least as large.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void*) {}

// The hooks cannot be removed: installed once, they count only while a
// watch lives.
bool InstallHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;
    return installed;
}
#else
bool InstallHooks() { return false; }
#endif

}  // namespace

LargestAllocationWatch::LargestAllocationWatch()
{
    InstallHooks();
    // Cleared before the gate opens, or an allocation in between could be lost.
    largest = 0;
    watching = true;
}

LargestAllocationWatch::~LargestAllocationWatch() { watching = false; }

bool LargestAllocationWatch::Measures() { return InstallHooks(); }

size_t LargestAllocationWatch::Largest() const { return largest; }

}  // namespace vordal::zygtest
