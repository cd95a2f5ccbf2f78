/*
 * Runs one compile step per call and returns its progress; once that is negative, writes the file
 * and returns -1, whether or not the write succeeded.
 */
#include "world/map/game_map.h"

float GameMap::Save(const std::string& path, std::string* error, int64_t workPerCall) {
    const float progress = CompileStep(workPerCall);
    if (progress >= 0) return progress;
    std::string why;
    if (!WriteFile(path, &why) && why.empty()) why = "the file could not be written";
    if (error) *error = why;
    return -1;
}
