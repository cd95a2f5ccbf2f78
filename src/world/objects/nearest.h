// The target searches of the fighting buildings and ships: the nearest eligible, visible member
// of one of the world's lists.
#pragma once
#include "world/map/game_map.h"

// The member of `objects` whose wrap-aware squared ground distance d from `from` lies below
// `best` and which `eligible(object, d)` and then `visible(object)` accept, nearest first; `best`
// becomes its distance. Null, with `best` unchanged, when none qualifies.
template <typename Container, typename Eligible, typename Visible>
auto NearestOf(const GameMap& map, const math::Vec3& from, const Container& objects, float& best, Eligible eligible,
               Visible visible) -> typename Container::value_type {
    typename Container::value_type found = nullptr;
    for (auto* object : objects) {
        const float d = map.DistanceSq(object->position.x, object->position.z, from.x, from.z);
        if (d < best && eligible(*object, d) && visible(*object)) {
            best = d;
            found = object;
        }
    }
    return found;
}
