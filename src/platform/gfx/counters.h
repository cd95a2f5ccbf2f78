// gfx::Counters: what the drawing layer asked of the back end, counted as it goes, for tests and
// benches to read (and to zero between frames). One set for the process: the programs draw on one
// thread. Heap allocations are counted only in a program linked with platform_gfx_allocations
// (its operator new counts them), and only on a thread that turned counting on.
#pragma once
#include <cstdint>

namespace gfx {

struct Counters {
    uint64_t draws = 0;           // draw calls that reached a back end
    uint64_t stateChanges = 0;    // render, sampler, stage, texture, transform, material, light,
                                  // viewport, vertex-format and stream settings that changed a value
    uint64_t uniformUploads = 0;  // effect parameters uploaded to a program
    uint64_t uniformChanges = 0;  // effect parameters whose value differed from the program's last
    uint64_t bytesUploaded = 0;   // buffer and texture bytes sent to the back end
    uint64_t sprites = 0;         // sprites queued
    uint64_t spriteBatches = 0;   // draw calls the sprites took
    uint64_t spriteGroups = 0;    // groups of one texture the sprite flushes drew (one draw each)
    uint64_t spriteTextures = 0;  // sum over sprite flushes of the different textures in the flush
    uint64_t resourcesCreated = 0;  // textures, surfaces, buffers and effects made
    uint64_t presents = 0;
    uint64_t allocations = 0;     // operator new calls on a counting thread (see CountAllocations)
};

extern Counters counters;

// Counts the calling thread's heap allocations into counters.allocations, or stops.
void CountAllocations(bool on);
// Whether allocations can be counted: platform_gfx_allocations is linked in.
bool AllocationsCountable();
// Called after each counted allocation (a bench that records where they come from), or none.
using AllocationObserver = void (*)();
void SetAllocationObserver(AllocationObserver observer);

namespace detail {
extern thread_local bool countingAllocations;
extern bool allocationCounterLinked;
extern AllocationObserver allocationObserver;
}  // namespace detail

}  // namespace gfx
