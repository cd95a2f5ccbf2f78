// gfx::Counters: what the drawing layer asked of the back end, counted as it goes, for tests and
// benches to read (and to zero between frames). One set for the process: the programs draw on one
// thread.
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
};

extern Counters counters;

}  // namespace gfx
