// Storage for the small things a round makes and deletes all the time (shots, nuggets, their
// model lists, the nodes of the world's lists and of the spatial grid's cells): blocks of a size
// that were freed are kept by the thread that freed them and handed out again, so once the first
// of each size has gone, making another costs no heap allocation.
#pragma once
#include <cstddef>
#include <list>
#include <new>
#include <vector>

namespace blockpool {

// Blocks up to this size are kept, in classes 16 bytes apart; larger ones come from the heap.
inline constexpr std::size_t kLargestBlock = 512;
// How many blocks of one class a thread keeps at most; the rest go back to the heap.
inline constexpr std::size_t kKeptPerClass = 4096;

// A block of at least `bytes`: one kept of its class, else a new one.
void* Take(std::size_t bytes);
// A block from Take(bytes) is given back: kept for the next Take of its class, or freed.
void Give(void* block, std::size_t bytes) noexcept;

}  // namespace blockpool

// A standard allocator over the blocks: all of them are equal, so storage moves freely between
// containers of one type (splice, swap, move).
template <typename T>
struct PoolAllocator {
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the blocks have the heap's alignment");

    PoolAllocator() noexcept = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(blockpool::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { blockpool::Give(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

// A list whose nodes come from the blocks.
template <typename T>
using PooledList = std::list<T, PoolAllocator<T>>;
// A vector whose storage comes from the blocks (for short ones).
template <typename T>
using PooledVector = std::vector<T, PoolAllocator<T>>;
