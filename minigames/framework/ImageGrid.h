// A grid of 2-D images among a scene object's drawables: the list kept at a
// given length (surplus images removed from the end and from the owner's
// drawables, missing ones made and appended), and laid out as rows and
// columns of equal cells from an origin, each image either showing its own
// whole texture or its cell's part of one picture cut across the grid.
// The digit mask and the inertial cipher wheel's row of symbols use it.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class IGfxObject2D;

namespace ImageGrid {

using Images = std::vector<std::shared_ptr<IGfxObject2D>>;

// The list made exactly count images long.
void Resize(CHierarchyObject2D& owner, Images& images, size_t count);
// Every image removed from the owner's drawables; the list empties.
void Clear(CHierarchyObject2D& owner, Images& images);
void SetVisible(const Images& images, bool visible);

struct SLayout {
    uint32_t rows = 1;
    uint32_t columns = 1;
    vec2 origin;
    vec2 cell;
    // Each image shows its cell's part of the picture (texture rectangle
    // (c / C, r / R, (c + 1) / C, (r + 1) / R)) instead of its whole texture.
    bool cutPicture = false;
};
// Image r × columns + c gets the cell's size, its texture rectangle and the
// translation origin + (c × cell.x, r × cell.y); images beyond the grid are
// left alone.
void LayOut(const Images& images, const SLayout& layout);

} // namespace ImageGrid
} // namespace Orvex
