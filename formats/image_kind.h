#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/byte_source.h"
#include "formats/image_survey.h"
#include "formats/image_verdict.h"
#include "formats/jpeg_check.h"
#include "formats/png_inspection.h"
#include "formats/tga_inspection.h"

namespace pixanote {

// The kinds of image a texture may use. Every switch over a kind lists them all, with no
// default, so that a new kind is pointed out by the compiler wherever it must be handled.
enum class ImageKind { Bmp, Jpg, Tga, Png };

// What an image of a kind needs read before it is described.
enum class ImageReading {
    None,        // described without being opened; its path is logged first
    Inspection,  // judged by its inspector (LoadInspectedImage, which logs the path): a TGA or a
                 // PNG validated and its alpha classified, a JPG's header checked
};

// Judges one image held by `source`: fileName is the name its messages use; tellAllZeroAlpha
// asks whether every alpha value is 0 too. Touches nothing but the source.
using ImageInspector = ImageVerdict (*)(ByteSource& source, std::string_view fileName,
                                        bool tellAllZeroAlpha);

// Measures one image held by `source` for the lint, and judges whether it is all one colour.
using ImageSurveyor = ImageSurvey (*)(ByteSource& source);

// What the program knows of one kind, in one place: every list of kinds the user meets (the
// command line's switches, the Options menu, the Open dialog's filter, the settings file, the
// message for no kind enabled) is built from this table.
struct ImageKindInfo {
    ImageKind kind;
    std::string_view extension;   // with its dot, lower case
    std::string_view kindSwitch;  // the command line's switch for a run of this kind
    // The option that has a scan describe it: its entry in the settings file's "Options", which
    // the message for no kind enabled names too; on or off for a file without it.
    std::string_view settingsEntry;
    bool onByDefault;
    // The kinds of the first release are named in the message for no kind enabled and written
    // to the settings file always. A kind added later is named there only once the user has
    // met it, and its entry is written only when the file held it or it is on, so that whoever
    // never uses it sees that message and keeps that file as they always were.
    bool firstRelease;
    // Its item in the Options menu: the component's name, the caption with the & of its key,
    // and its place among the kinds there (the Open dialog's filter and the message for no kind
    // enabled list the kinds in the same order).
    std::string_view menuName;
    std::string_view menuCaption;
    std::size_t menuPlace;
    std::string_view dialogPattern;  // the Open dialog's pattern for its files
    ImageReading reading;            // what a scan reads of it before describing it
    ImageInspector inspect;          // for ImageReading::Inspection
    ImageSurveyor survey;            // the lint's measure of its size and colours
    // A refused image of this kind is passed over without a line, and gets no descriptor and no
    // finding: its path is logged only once its inspection accepts it.
    bool refusedSilently = false;
    // Inspected by a folder scan only: named alone (Open File, a drop, the command line's single
    // image), an image of this kind is described without being read.
    bool inspectedInScansOnly = false;
};

// In the order of the command line's switches and of the settings file's entries.
inline constexpr std::array<ImageKindInfo, 4> kImageKinds{{
    {.kind = ImageKind::Bmp,
     .extension = ".bmp",
     .kindSwitch = "-bmp",
     .settingsEntry = "DoBMPs",
     .onByDefault = true,
     .firstRelease = true,
     .menuName = "bmp1",
     .menuCaption = "Do &BMPs",
     .menuPlace = 1,
     .dialogPattern = "*.bmp",
     .reading = ImageReading::None,
     .inspect = nullptr,
     .survey = &SurveyBmp},
    {.kind = ImageKind::Jpg,
     .extension = ".jpg",
     .kindSwitch = "-jpg",
     .settingsEntry = "DoJPGs",
     .onByDefault = true,
     .firstRelease = true,
     .menuName = "jpg1",
     .menuCaption = "Do &JPGs",
     .menuPlace = 0,
     .dialogPattern = "*.jpg",
     .reading = ImageReading::Inspection,
     .inspect = &InspectJpeg,
     .survey = &SurveyJpeg,
     .refusedSilently = true,
     .inspectedInScansOnly = true},
    {.kind = ImageKind::Tga,
     .extension = ".tga",
     .kindSwitch = "-tga",
     .settingsEntry = "DoTGAs",
     .onByDefault = true,
     .firstRelease = true,
     .menuName = "tga1",
     .menuCaption = "Do &TGAs",
     .menuPlace = 2,
     .dialogPattern = "*.tga",
     .reading = ImageReading::Inspection,
     .inspect = &InspectTga,
     .survey = &SurveyTga},
    // PNG came later than the other kinds and is off until the user turns it on, so that a
    // folder described before is described the same way.
    {.kind = ImageKind::Png,
     .extension = ".png",
     .kindSwitch = "-png",
     .settingsEntry = "DoPNGs",
     .onByDefault = false,
     .firstRelease = false,
     .menuName = "png1",
     .menuCaption = "Do &PNGs",
     .menuPlace = 3,
     .dialogPattern = "*.png",
     .reading = ImageReading::Inspection,
     .inspect = &InspectPng,
     .survey = &SurveyPng},
}};

inline constexpr std::size_t kImageKindCount = kImageKinds.size();

constexpr const ImageKindInfo& InfoOf(ImageKind kind) {
    return kImageKinds[static_cast<std::size_t>(kind)];
}

// The kinds in the Options menu's order.
constexpr std::array<ImageKind, kImageKindCount> KindsInMenuOrder() {
    std::array<ImageKind, kImageKindCount> kinds{};
    for (const ImageKindInfo& info : kImageKinds)
        kinds[info.menuPlace] = info.kind;
    return kinds;
}

// The kind a file is, judged by its name alone (its extension, in any letter case): a folder
// called x.bmp is one too. Nothing for any other name.
std::optional<ImageKind> ImageKindOfName(std::string_view name);

}  // namespace pixanote
