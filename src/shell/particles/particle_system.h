// One running particle effect: an explosion, smoke, fire.
#pragma once

class ParticleSystem {
public:
    // Ages and moves the particles by the frame step; the system dies once every particle has.
    void Update(float step);

    bool alive = true;
};
