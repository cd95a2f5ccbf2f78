// The global operator new and delete of a program that counts its heap allocations
// (gfx::CountAllocations): linked in as objects by the benches and tests that read
// gfx::counters.allocations, never by the programs. Storage comes from malloc as usual.
#include <cstdlib>
#include <new>

#include "platform/gfx/counters.h"

namespace {

// The constructor runs at program start, before anything asks AllocationsCountable. The flag it
// raises is constant-initialized to false, so no later initializer can put it back.
struct Linked {
    Linked() { gfx::detail::allocationCounterLinked = true; }
} linked;

// Runs before storage is requested, so an allocation that then fails is counted too. The switch is
// thread-local: turning it off around the observer silences this thread alone.
void Note() {
    if (!gfx::detail::countingAllocations) return;
    // The observer may allocate itself: those are not counted.
    gfx::detail::countingAllocations = false;
    ++gfx::counters.allocations;
    if (gfx::detail::allocationObserver) gfx::detail::allocationObserver();
    gfx::detail::countingAllocations = true;
}

void* Allocate(std::size_t size) {
    Note();
    // malloc(0) may return null, which operator new would take for a failure, so an empty request
    // asks for one byte.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Note();
    const std::size_t a = std::size_t(align);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
    // alignment 16 give 35 / 16 * 16 = 32.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

// The throwing forms turn a null result into std::bad_alloc; the nothrow forms pass the null on.
void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
// Storage from malloc and from aligned_alloc is both released with free, so every delete form ends
// there and ignores the size and alignment. Deletes leave the counter alone.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
