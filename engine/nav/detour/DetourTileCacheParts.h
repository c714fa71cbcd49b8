// The pieces a Detour tile cache asks its owner for: a compressor for the stored tile layers, a
// scratch allocator for tile rebuilds and the step that marks the rebuilt polygons walkable.
#pragma once

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <vector>

namespace engine::detour {

// Polygon flags and areas of our surfaces: everything built is plain walkable ground. The query
// filters accept any flag, but a polygon without one is rejected by every filter.
constexpr unsigned short WalkableFlag = 0x01;
constexpr unsigned char GroundArea = 0;

// A town holds a few dozen small tiles, so the layers are kept as they are: copying is cheaper
// than a compression library and needs none.
class CopyCompressor final : public dtTileCacheCompressor {
public:
    int maxCompressedSize(int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                      int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                        int maxBufferSize, int* bufferSize) override;
};

// Scratch memory for one tile rebuild, handed out from one block and taken back all at once
// when the next rebuild starts. A rebuild that wants more than the block still gets its memory
// (from the heap, freed at the next reset), and the block grows to fit before the next one, so
// a carve never fails for want of scratch space.
class ScratchAllocator final : public dtTileCacheAlloc {
public:
    explicit ScratchAllocator(std::size_t capacity = 64 * 1024);
    ScratchAllocator(const ScratchAllocator&) = delete;
    ScratchAllocator& operator=(const ScratchAllocator&) = delete;
    ~ScratchAllocator() override;

    void reset() override;
    void* alloc(std::size_t size) override;
    void free(void* ptr) override { (void)ptr; }  // everything goes back at the next reset

    std::size_t Capacity() const { return _block.size(); }

private:
    void ReleaseOverflow();

    std::vector<unsigned char> _block;
    std::vector<void*> _overflow;  // heap blocks of a rebuild that outgrew the block
    std::size_t _top = 0;
    std::size_t _wanted = 0;  // everything the current rebuild asked for
    std::size_t _most = 0;    // the most any rebuild asked for since the block last grew
};

// Gives every polygon of a rebuilt tile its area and flags; left at zero, the tile would be
// there but no query or agent could use it.
class WalkableMeshProcess final : public dtTileCacheMeshProcess {
public:
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

}  // namespace engine::detour
