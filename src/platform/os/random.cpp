/*
 * Holds the default generator and an optional replacement, which is borrowed and must outlive its
 * installation.
 */
#include "platform/os/random.h"

namespace os {
namespace {
Random g_process;
Random* g_current = nullptr;
}  // namespace

Random& CurrentRandom() { return g_current ? *g_current : g_process; }

Random* SetRandom(Random* random) {
    Random* previous = g_current;
    g_current = random;
    return previous;
}

}  // namespace os
