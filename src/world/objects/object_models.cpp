/*
 * Turns a model index, or a set base plus a colour, into a table entry, with null for whatever is
 * out of range.
 */
#include "world/objects/object_models.h"

#include "shell/global_state.h"

namespace objmodels {

Model* Entry(int index) {
    if (index < 0 || index >= GlobalState::kModelCount) return nullptr;
    return globalState.models[size_t(index)];
}

// Without the colour check, colour 8 of the bullets (8 + 8) would give the first turret top.
Model* OfColour(int base, int colour) { return ValidColour(colour) ? Entry(base + colour) : nullptr; }

Model* Ship(int shipKind, int colour) {
    static constexpr int kSets[kShipKinds] = {kSmallShips, kShip1, kShip2};
    if (shipKind < 0 || shipKind >= kShipKinds) return nullptr;
    return OfColour(kSets[shipKind], colour);
}

Model* BaseBody(int colour) { return OfColour(kBaseBodies, colour); }
Model* FactoryBody(int colour) { return OfColour(kFactoryBodies, colour); }

}  // namespace objmodels
