#include "descriptor/make_pixanote.h"

#include <string>
#include <string_view>

#include "descriptor/descriptor_keys.h"
#include "descriptor/descriptor_place.h"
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

// The steps of MakePixanote once the image is judged: its descriptor composed, with the alpha the
// verdict found (None for an image not read), and handed to the outlet.
void Compose(AppState& state, UserInterface& ui, const fs::Place& image,
             const ImageVerdict& inspection, DescriptorOutlet& outlet) {
    // No length limit on either: Linux paths and names may be longer than 255 bytes.
    const std::string_view imageName = path::FileNamePart(image.path);
    const fs::Place descriptor = DescriptorPlaceFor(image);
    // A CR or LF in the name would split the Primary and Alpha lines in two, so such an image
    // gets a log line instead of a descriptor, whatever Overwrite says.
    if (imageName.find_first_of("\r\n") != std::string_view::npos) {
        const std::string refusal =
            "Couldn't describe \"" + AsOneLine(imageName) + "\". Its name holds a line break.";
        ui.AppendLog(refusal);
        outlet.Refuse(image, descriptor.path, refusal);
        return;
    }
    const std::string text = DescriptorText(imageName, inspection.alphaKind);
    outlet.Take(state.conversionOptions, {.descriptor = descriptor,
                                          .image = image,
                                          .text = text,
                                          .alphaAllZero = inspection.alphaAllZero});
}

}  // namespace

ImageReading ReadingWhenNamedAlone(ImageKind kind) {
    const ImageKindInfo& info = InfoOf(kind);
    return info.inspectedInScansOnly ? ImageReading::None : info.reading;
}

void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image, ImageKind kind) {
    DescriptorWriter writer;
    MakePixanote(state, ui, image, kind, writer);
}

void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image, ImageKind kind,
                  DescriptorOutlet& outlet) {
    if (ReadingWhenNamedAlone(kind) == ImageReading::None) {
        MakePixanoteUnread(state, ui, image, outlet);
        return;
    }
    const bool tellAllZeroAlpha = outlet.WantsAlphaAllZero();
    const InspectionReader read = [&] { return ReadInspected(image, kind, tellAllZeroAlpha); };
    MakePixanote(state, ui, image, kind, read, outlet);
}

void MakePixanote(AppState& state, UserInterface& ui, const fs::Place& image, ImageKind kind,
                  const InspectionReader& read, DescriptorOutlet& outlet) {
    // Its path is logged whether or not its descriptor gets written (a JPG's only once accepted).
    const ImageVerdict inspection = LoadInspectedImage(ui, image, kind, read);
    if (!inspection.passed) {
        if (InfoOf(kind).refusedSilently)
            return;  // passed over: no line, no descriptor, no finding
        ui.AppendLog(inspection.refusal);
        outlet.Refuse(image, DescriptorPlaceFor(image).path, inspection.refusal);
        return;
    }
    Compose(state, ui, image, inspection, outlet);
}

void MakePixanoteUnread(AppState& state, UserInterface& ui, const fs::Place& image,
                        DescriptorOutlet& outlet) {
    Compose(state, ui, image, ImageVerdict::Pass(AlphaKind::None), outlet);
}

void MakePixanoteUnread(AppState& state, UserInterface& ui, const fs::Place& image) {
    DescriptorWriter writer;
    MakePixanoteUnread(state, ui, image, writer);
}

}  // namespace pixanote
