// PNG encoding through stb_image_write, compiled here with its functions kept private to this file.
#include "engine/render/Png.h"

#include "engine/core/Log.h"

#include <fstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// stb delivers the PNG through a callback that appends each chunk to a byte vector; EncodePng
// returns that vector and WritePng stores it. An empty vector is the failure signal between the
// two, already logged by EncodePng, so WritePng adds no second message.
void AppendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    std::vector<std::uint8_t> out;
    // stb reads the pixels through a raw pointer with no length, so size and byte count must agree
    // beforehand.
    if (!picture.IsValid()) {
        Log::Error("PNG not encoded: picture {}x{} with {} bytes is malformed", picture.width,
                   picture.height, picture.rgb.size());
        return out;
    }
    const int ok = stbi_write_png_to_func(AppendBytes, &out, picture.width, picture.height, 3,
                                          picture.rgb.data(), picture.width * 3);
    if (!ok) {
        Log::Error("PNG encoding of a {}x{} picture failed", picture.width, picture.height);
        // Chunks may have arrived before the failure, and a partial vector would pass for success.
        out.clear();
    }
    return out;
}

bool WritePng(const Picture& picture, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = EncodePng(picture);
    if (bytes.empty()) return false;
    // Opened only after encoding worked, so a malformed picture leaves an existing file as it was.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        Log::Error("PNG not written to '{}'", path.string());
        return false;
    }
    return true;
}

}  // namespace engine
