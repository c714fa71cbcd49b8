// Shelf packing: the lowest fitting shelf close to the item's height, else a new shelf.
#include "engine/render/text/ShelfPacker.h"

#include <algorithm>

namespace engine::text {

ShelfPacker::ShelfPacker(int width, int height, int padding)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _padding(std::max(padding, 0)) {
    _shelves.reserve(64);
}

bool ShelfPacker::Pack(glm::ivec2 size, glm::ivec2& at) {
    if (size.x < 0 || size.y < 0) return false;
    const int w = size.x + 2 * _padding;
    const int h = size.y + 2 * _padding;
    if (w > _width || h > _height) return false;
    Shelf* best = nullptr;
    for (Shelf& shelf : _shelves) {
        // Items much lower than the shelf would waste most of it.
        if (shelf.height < h || shelf.height > h + h / 2 + 4 || shelf.x + w > _width) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        // Heights are rounded up so the many glyphs of one size share shelves.
        const int height = std::min((h + 3) / 4 * 4, _height);
        if (_nextY + height > _height) return false;
        _shelves.push_back({_nextY, height, 0});
        _nextY += height;
        best = &_shelves.back();
    }
    at = {best->x + _padding, best->y + _padding};
    best->x += w;
    return true;
}

void ShelfPacker::Reset() {
    _shelves.clear();
    _nextY = 0;
}

float ShelfPacker::Fill() const {
    return _height > 0 ? static_cast<float>(_nextY) / static_cast<float>(_height) : 1.0f;
}

}  // namespace engine::text
