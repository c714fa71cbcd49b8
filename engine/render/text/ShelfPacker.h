// Places rectangles (glyphs, sprites) into an atlas texture row by row: each shelf holds items
// of about its height, new shelves open below the last. Nothing is ever freed singly; a full
// atlas is reset as a whole.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine::text {

class ShelfPacker {
public:
    // padding: empty pixels kept round every item so filtering never bleeds into a neighbour.
    ShelfPacker(int width, int height, int padding);

    // Where an item of the size goes (its top-left, padding excluded); false when it does not
    // fit any more (or never could).
    bool Pack(glm::ivec2 size, glm::ivec2& at);
    void Reset();

    glm::ivec2 Size() const { return {_width, _height}; }
    // Fraction of the atlas height taken by shelves.
    float Fill() const;

private:
    struct Shelf {
        int y;
        int height;
        int x;
    };

    int _width;
    int _height;
    int _padding;
    int _nextY = 0;
    std::vector<Shelf> _shelves;
};

}  // namespace engine::text
