#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pixanote::fixtures {

// Builds the bytes of a TGA file for fixtures. Defaults: an uncompressed true-colour image
// (type 2) of 0 x 0 pixels at 24 bits, no image ID, no colour map. Unless Pixels() gives them,
// the pixel bytes are filled in: colour bytes 0x80, and in a 32-bit image alpha bytes of 255
// (FillAlpha, SetAlpha change them). Colour-map entries take whole bytes each, 0x80 throughout.
//
//   std::string bytes = TgaBuilder().Size(4, 2).Depth(32).FillAlpha(0).SetAlpha(7, 128).Bytes();
//   std::string cut = TgaBuilder().Size(3, 3).DropLast(1).Bytes();  // one byte short
class TgaBuilder {
public:
    TgaBuilder& Type(uint8_t imageType) {
        imageType_ = imageType;
        return *this;
    }
    TgaBuilder& Size(uint16_t width, uint16_t height) {
        width_ = width;
        height_ = height;
        return *this;
    }
    TgaBuilder& Depth(uint8_t bitsPerPixel) {
        depth_ = bitsPerPixel;
        return *this;
    }
    // Colour-map type, number of entries, bits per entry and first entry index.
    TgaBuilder& ColourMap(uint8_t type, uint16_t length, uint8_t entryBits,
                          uint16_t firstIndex = 0) {
        colourMapType_ = type;
        colourMapLength_ = length;
        colourMapEntryBits_ = entryBits;
        colourMapFirst_ = firstIndex;
        return *this;
    }
    // The image ID; its length goes into the header.
    TgaBuilder& Id(std::string id) {
        id_ = std::move(id);
        return *this;
    }
    TgaBuilder& ImageDescriptor(uint8_t value) {
        imageDescriptor_ = value;
        return *this;
    }
    // The exact pixel bytes, whatever size the header declares.
    TgaBuilder& Pixels(std::string bytes) {
        pixels_ = std::move(bytes);
        explicitPixels_ = true;
        return *this;
    }
    // Alpha byte of every pixel of a 32-bit image.
    TgaBuilder& FillAlpha(uint8_t alpha) {
        fillAlpha_ = alpha;
        return *this;
    }
    // Alpha byte of the pixel with this index (row by row from the first pixel stored).
    TgaBuilder& SetAlpha(size_t pixel, uint8_t alpha) {
        alphaOverrides_.emplace_back(pixel, alpha);
        return *this;
    }
    // Bytes after the pixel data, such as an extension area.
    TgaBuilder& Trailer(std::string bytes) {
        trailer_ = std::move(bytes);
        return *this;
    }
    // Keeps only the first `bytes` bytes of the file.
    TgaBuilder& TruncateTo(size_t bytes) {
        truncateTo_ = bytes;
        return *this;
    }
    // Cuts `bytes` bytes off the end of the file.
    TgaBuilder& DropLast(size_t bytes) {
        dropLast_ = bytes;
        return *this;
    }

    // The 18-byte header alone.
    std::string Header() const {
        std::string h(18, '\0');
        h[0] = static_cast<char>(id_.size());
        h[1] = static_cast<char>(colourMapType_);
        h[2] = static_cast<char>(imageType_);
        PutU16(h, 3, colourMapFirst_);
        PutU16(h, 5, colourMapLength_);
        h[7] = static_cast<char>(colourMapEntryBits_);
        PutU16(h, 12, width_);
        PutU16(h, 14, height_);
        h[16] = static_cast<char>(depth_);
        h[17] = static_cast<char>(imageDescriptor_);
        return h;
    }
    size_t ColourMapBytes() const {
        return size_t{colourMapLength_} * ((colourMapEntryBits_ + 7u) / 8u);
    }
    // Where the pixel data starts: after the header, the image ID and the colour map.
    size_t PixelOffset() const { return 18 + id_.size() + ColourMapBytes(); }
    // What the header declares: width x height x whole bytes per pixel.
    size_t PixelBytes() const { return size_t{width_} * height_ * ((depth_ + 7u) / 8u); }

    std::string Bytes() const {
        std::string bytes = Header() + id_ + std::string(ColourMapBytes(), '\x80');
        bytes += explicitPixels_ ? pixels_ : FilledPixels();
        bytes += trailer_;
        if (truncateTo_ < bytes.size())
            bytes.resize(truncateTo_);
        bytes.resize(bytes.size() - (dropLast_ < bytes.size() ? dropLast_ : bytes.size()));
        return bytes;
    }

private:
    static void PutU16(std::string& bytes, size_t offset, uint16_t value) {
        bytes[offset] = static_cast<char>(value & 0xFF);
        bytes[offset + 1] = static_cast<char>(value >> 8);
    }

    std::string FilledPixels() const {
        std::string pixels(PixelBytes(), '\x80');
        if (depth_ != 32)
            return pixels;
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = static_cast<char>(fillAlpha_);
        for (const auto& [pixel, alpha] : alphaOverrides_)
            pixels.at(pixel * 4 + 3) = static_cast<char>(alpha);
        return pixels;
    }

    uint8_t imageType_ = 2;
    uint8_t colourMapType_ = 0;
    uint16_t colourMapFirst_ = 0;
    uint16_t colourMapLength_ = 0;
    uint8_t colourMapEntryBits_ = 0;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    uint8_t depth_ = 24;
    uint8_t imageDescriptor_ = 0;
    std::string id_;
    std::string pixels_;
    bool explicitPixels_ = false;
    uint8_t fillAlpha_ = 255;
    std::vector<std::pair<size_t, uint8_t>> alphaOverrides_;
    std::string trailer_;
    size_t truncateTo_ = SIZE_MAX;
    size_t dropLast_ = 0;
};

}  // namespace pixanote::fixtures
