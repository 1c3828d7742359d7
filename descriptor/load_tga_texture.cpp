#include "descriptor/load_tga_texture.h"

#include <exception>
#include <utility>

namespace pixanote {

ImageVerdict LoadInspectedImage(UserInterface& ui, const fs::Place& image, ImageKind kind,
                                const InspectionReader& read) {
    const bool refusedSilently = InfoOf(kind).refusedSilently;
    // Every image of a kind refused aloud is listed before its file is touched, refused or not.
    if (!refusedSilently)
        ui.AppendLog(image.path);
    InspectionReading reading = read();
    if (reading.failure)
        std::rethrow_exception(reading.failure);
    if (refusedSilently && reading.verdict.passed)
        ui.AppendLog(image.path);
    if (reading.verdict.passed && reading.verdict.is16Bit) {
        // Only a notice: nothing is converted, on disk or in memory.
        ui.AppendLog("");
        ui.AppendLog(" *** 16 bit colour TGA auto-converted to 24 bit ***");
        ui.AppendLog(" *** Save file if possible to make 24 bit version ***");
        ui.Beep();
    }
    return std::move(reading.verdict);
}

ImageVerdict LoadInspectedImage(UserInterface& ui, const fs::Place& image, ImageKind kind,
                                bool tellAllZeroAlpha) {
    return LoadInspectedImage(ui, image, kind,
                              [&] { return ReadInspected(image, kind, tellAllZeroAlpha); });
}

ImageVerdict LoadTGATexture(UserInterface& ui, const fs::Place& image, bool tellAllZeroAlpha) {
    return LoadInspectedImage(ui, image, ImageKind::Tga, tellAllZeroAlpha);
}

bool TestJPG(UserInterface& ui, const fs::Place& image) {
    return LoadInspectedImage(ui, image, ImageKind::Jpg, /*tellAllZeroAlpha=*/false).passed;
}

}  // namespace pixanote
