#include "world/objects/block_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is out of bounds to the sanitizer until it is handed out again, so a use after
// delete is still caught.
#define TV_HIDE_BLOCK(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TV_SHOW_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TV_HIDE_BLOCK(p, n) ((void)(p), (void)(n))
#define TV_SHOW_BLOCK(p, n) ((void)(p), (void)(n))
#endif

namespace blockpool {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargestBlock / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct Shelf {
    FreeBlock* head = nullptr;
    std::size_t count = 0;
};

// Trivially destructible, so that blocks given back while the thread's other objects are being
// destroyed still find them; the closer frees what they keep when the thread ends.
thread_local Shelf shelves[kClasses];
thread_local bool closed = false;

struct Closer {
    bool armed = false;
    ~Closer() {
        closed = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            Shelf& s = shelves[c];
            while (FreeBlock* b = s.head) {
                TV_SHOW_BLOCK(b, (c + 1) * kGrain);
                s.head = b->next;
                ::operator delete(b);
            }
            s.count = 0;
        }
    }
};
thread_local Closer closer;

// The class of a block of 1 to kLargestBlock bytes.
std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* Take(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestBlock) return ::operator new(bytes);
    const std::size_t c = ClassOf(bytes);
    Shelf& s = shelves[c];
    if (FreeBlock* b = s.head) {
        TV_SHOW_BLOCK(b, (c + 1) * kGrain);
        s.head = b->next;
        --s.count;
        return b;
    }
    return ::operator new((c + 1) * kGrain);
}

void Give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargestBlock || closed) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(bytes);
    Shelf& s = shelves[c];
    if (s.count >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    // The first block kept makes sure the thread frees them all when it ends.
    closer.armed = true;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = s.head;
    s.head = b;
    ++s.count;
    TV_HIDE_BLOCK(b, (c + 1) * kGrain);
}

}  // namespace blockpool
