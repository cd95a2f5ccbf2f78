// The intro shown when the program starts: a field of blocks falls into the maker's logo, whose
// picture then fades in over it, stays and fades out.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Model;
class Sprite2D;

class IntroLogo {
public:
    static constexpr int kWidth = 298, kHeight = 67;  // cells of the field

    // Reads the block models "Models//0.x" and "Models//1.x", the picture "Textures//DRV.jpg" and
    // the mask "Textures//DRV_BW.raw": a byte per cell, rows from the top, each row from the left;
    // a byte of 1 to 127 marks a block. Cells the mask has no byte for stay empty.
    IntroLogo();
    ~IntroLogo();
    IntroLogo(const IntroLogo&) = delete;
    IntroLogo& operator=(const IntroLogo&) = delete;

    // The intro's clock starts now.
    void Start();
    // Draws the intro at the time on its clock, inside the caller's scene; sets finished once the
    // intro is over, 12 s after the start.
    void Render();

    // The block kind of the cell (0 empty, 1 or 2) and the height its block falls from.
    int Kind(int row, int column) const { return cells_[Index(row, column)]; }
    double DropHeight(int row, int column) const { return dropHeights_[Index(row, column)]; }

    bool finished = false;  // set when the intro is over or the player skipped it

private:
    static size_t Index(int row, int column) { return size_t(row) * kWidth + size_t(column); }

    std::array<std::unique_ptr<Model>, 2> blocks_;
    std::vector<uint8_t> cells_;
    std::vector<double> dropHeights_;
    uint32_t startTick_ = 0;
    std::unique_ptr<Sprite2D> logo_;
};
