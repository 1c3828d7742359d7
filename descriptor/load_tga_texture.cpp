#include "descriptor/load_tga_texture.h"

#include <utility>

namespace pixanote {

ImageVerdict LoadTGATexture(UserInterface& ui, const fs::Place& image,
                            const InspectionReader& read) {
    // Every image handed over is listed before its file is touched, refused or not.
    ui.AppendLog(image.path);
    InspectionReading reading = read();
    if (reading.failure)
        std::rethrow_exception(reading.failure);
    if (reading.verdict.passed && reading.verdict.is16Bit) {
        // Only a notice: nothing is converted, on disk or in memory.
        ui.AppendLog("");
        ui.AppendLog(" *** 16 bit colour TGA auto-converted to 24 bit ***");
        ui.AppendLog(" *** Save file if possible to make 24 bit version ***");
        ui.Beep();
    }
    return std::move(reading.verdict);
}

ImageVerdict LoadTGATexture(UserInterface& ui, const fs::Place& image, bool tellAllZeroAlpha) {
    return LoadTGATexture(ui, image,
                          [&] { return ReadInspected(image, ImageKind::Tga, tellAllZeroAlpha); });
}

}  // namespace pixanote
