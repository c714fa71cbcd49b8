// Copy compression, scratch memory and polygon flags for the tile cache.
#include "engine/nav/detour/DetourTileCacheParts.h"

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine::detour {

// Stores tile layers as plain copies, serves scratch memory to tile rebuilds and tags the polygons
// they produce. Compress and decompress mirror each other and refuse a target that is too small
// before writing. The allocator moves _top through one block, turns to malloc for a request that
// does not fit, and lets reset free those extras and enlarge the block.
dtStatus CopyCompressor::compress(const unsigned char* buffer, int bufferSize,
                                  unsigned char* compressed, int maxCompressedSize,
                                  int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus CopyCompressor::decompress(const unsigned char* compressed, int compressedSize,
                                    unsigned char* buffer, int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

ScratchAllocator::ScratchAllocator(std::size_t capacity) : _block(capacity) {
    _overflow.reserve(16);
}

ScratchAllocator::~ScratchAllocator() {
    ReleaseOverflow();
}

void ScratchAllocator::ReleaseOverflow() {
    for (void* block : _overflow) std::free(block);
    _overflow.clear();
}

void ScratchAllocator::reset() {
    ReleaseOverflow();
    _most = std::max(_most, _wanted);
    // Growing is possible only here, since a resize may move the block while pieces of it are in
    // use. If a rebuild asked for 80000 bytes of a 65536-byte block, the next reset makes it
    // 120000.
    if (_most > _block.size()) _block.resize(_most + _most / 2);
    _top = 0;
    _wanted = 0;
}

void* ScratchAllocator::alloc(std::size_t size) {
    // 16-byte steps keep every piece as aligned as the block itself.
    size = (size + 15) & ~static_cast<std::size_t>(15);
    // Counted before the fit test, so requests served from the heap also enlarge the block.
    _wanted += size;
    if (_top + size <= _block.size()) {
        void* piece = _block.data() + _top;
        _top += size;
        return piece;
    }
    void* block = std::malloc(size);
    if (block) _overflow.push_back(block);
    return block;
}

void WalkableMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                  unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        polyAreas[i] = GroundArea;
        polyFlags[i] = WalkableFlag;
    }
}

}  // namespace engine::detour
