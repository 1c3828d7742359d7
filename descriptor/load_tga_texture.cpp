#include "descriptor/load_tga_texture.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/path_rules.h"

namespace pixanote {

TgaVerdict LoadTGATexture(UserInterface& ui, const fs::Place& image, bool tellAllZeroAlpha) {
    const std::string& imagePath = image.path;
    // Every image handed over is listed before its file is touched, refused or not.
    ui.AppendLog(imagePath);

    const std::string_view fileName = path::FileNamePart(imagePath);
    TgaVerdict verdict;
    {
        // Missing files, folders, FIFOs and devices all fail to open here.
        std::optional<fs::InputFile> file = fs::InputFile::Open(image).file;
        if (!file)
            return TgaVerdict::Refuse("File not found : \"" + std::string(fileName) + "\"");
        verdict = InspectTga(*file, fileName, tellAllZeroAlpha);
    }  // the file is closed before anything is reported

    if (verdict.passed && verdict.is16Bit) {
        // Only a notice: nothing is converted, on disk or in memory.
        ui.AppendLog("");
        ui.AppendLog(" *** 16 bit colour TGA auto-converted to 24 bit ***");
        ui.AppendLog(" *** Save file if possible to make 24 bit version ***");
        ui.Beep();
    }
    return verdict;
}

}  // namespace pixanote
