/*
 * Holds the switches behind allocation counting: the on/off flag belongs to each thread, while the
 * linked flag and the observer are process-wide.
 */
#include "platform/gfx/counters.h"

namespace gfx {

namespace detail {
thread_local bool countingAllocations = false;
bool allocationCounterLinked = false;
AllocationObserver allocationObserver = nullptr;
}  // namespace detail

void CountAllocations(bool on) { detail::countingAllocations = on; }

bool AllocationsCountable() { return detail::allocationCounterLinked; }

void SetAllocationObserver(AllocationObserver observer) { detail::allocationObserver = observer; }

}  // namespace gfx
