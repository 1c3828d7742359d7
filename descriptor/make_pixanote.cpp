#include "descriptor/make_pixanote.h"

#include <string_view>
#include <utility>

#include "descriptor/descriptor_keys.h"
#include "descriptor/load_tga_texture.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// The descriptor's whole text, every line ended by CR LF. The image name goes in byte for byte.
// alphaKind is None for an image without alpha, and for every image that is not inspected.
std::string DescriptorText(std::string_view imageName, AlphaKind alphaKind) {
    const bool hasAlpha = alphaKind != AlphaKind::None;
    std::string text;
    text.reserve(4 * (imageName.size() + 32));
    auto line = [&text](std::string_view key, std::string_view value) {
        text += key;
        text += '=';
        text += value;
        text += "\r\n";
    };
    line(kPrimaryKey, imageName);
    if (hasAlpha)
        line(kAlphaKey, imageName);
    line(kTileKey, "st");
    if (hasAlpha)
        line(kAlphaHintKey, alphaKind == AlphaKind::Semitransparent ? "semitransparent" : "masked");
    return text;
}

// The steps of MakePixanote; an inspected image's reading comes from `read`, any other image has
// none.
void Describe(AppState& state, UserInterface& ui, const fs::Place& image,
              const InspectionReader* read, DescriptorOutlet& outlet) {
    const std::string& imagePath = image.path;
    // No length limit on either: Linux paths and names may be longer than 255 bytes.
    const std::string_view imageName = path::FileNamePart(imagePath);
    std::string descriptorPath = path::DescriptorPathFor(imagePath);

    // A TGA or a PNG is inspected (and its path logged) whether or not its descriptor gets
    // written.
    // Any other image is described without being opened: no alpha.
    ImageVerdict inspection = ImageVerdict::Pass(AlphaKind::None);
    if (read) {
        inspection = LoadTGATexture(ui, image, *read);
        if (!inspection.passed) {
            ui.AppendLog(inspection.refusal);
            outlet.Refuse(image, descriptorPath, inspection.refusal);
            return;
        }
    }
    // A CR or LF in the name would split the Primary and Alpha lines in two, so such an image
    // gets a log line instead of a descriptor, whatever Overwrite says.
    if (imageName.find_first_of("\r\n") != std::string_view::npos) {
        const std::string refusal =
            "Couldn't describe \"" + AsOneLine(imageName) + "\". Its name holds a line break.";
        ui.AppendLog(refusal);
        outlet.Refuse(image, descriptorPath, refusal);
        return;
    }
    const std::string text = DescriptorText(imageName, inspection.alphaKind);
    // The descriptor lies beside the image, and is reached the same way.
    const fs::Place descriptor = image.folder ? fs::Place(std::move(descriptorPath), *image.folder)
                                              : fs::Place(std::move(descriptorPath));
    outlet.Take(state.conversionOptions, {.descriptor = descriptor,
                                          .image = image,
                                          .text = text,
                                          .alphaAllZero = inspection.alphaAllZero});
}

}  // namespace

void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image, ImageKind kind) {
    DescriptorWriter writer;
    MakePixanote(state, ui, image, kind, writer);
}

void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image, ImageKind kind,
                  DescriptorOutlet& outlet) {
    switch (InfoOf(kind).reading) {
        case ImageReading::None:
        case ImageReading::JpegHeader:
            Describe(state, ui, image, nullptr, outlet);
            return;
        case ImageReading::Inspection: {
            const bool tellAllZeroAlpha = outlet.WantsAlphaAllZero();
            const InspectionReader read = [&] {
                return ReadInspected(image, kind, tellAllZeroAlpha);
            };
            Describe(state, ui, image, &read, outlet);
            return;
        }
    }
}

void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image,
                  const InspectionReader& read, DescriptorOutlet& outlet) {
    Describe(state, ui, image, &read, outlet);
}

}  // namespace pixanote
