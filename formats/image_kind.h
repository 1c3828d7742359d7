#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/byte_source.h"
#include "core/conversion_options.h"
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

// What the program knows of one kind, in one place.
struct ImageKindInfo {
    ImageKind kind;
    std::string_view extension;          // with its dot, lower case
    std::string_view kindSwitch;         // the command line's switch for a run of this kind
    bool ConversionOptions::*enabledBy;  // the option that has a scan describe it
    ImageReading reading;                // what a scan reads of it before describing it
    ImageInspector inspect = nullptr;    // for ImageReading::Inspection
    // A refused image of this kind is passed over without a line, and gets no descriptor and no
    // finding: its path is logged only once its inspection accepts it.
    bool refusedSilently = false;
    // Inspected by a folder scan only: named alone (Open File, a drop, the command line's single
    // image), an image of this kind is described without being read.
    bool inspectedInScansOnly = false;
};

// In the order the command line's switches and the Options are listed.
inline constexpr std::array<ImageKindInfo, 4> kImageKinds{{
    {.kind = ImageKind::Bmp,
     .extension = ".bmp",
     .kindSwitch = "-bmp",
     .enabledBy = &ConversionOptions::DoBMPs,
     .reading = ImageReading::None},
    {.kind = ImageKind::Jpg,
     .extension = ".jpg",
     .kindSwitch = "-jpg",
     .enabledBy = &ConversionOptions::DoJPGs,
     .reading = ImageReading::Inspection,
     .inspect = &InspectJpeg,
     .refusedSilently = true,
     .inspectedInScansOnly = true},
    {.kind = ImageKind::Tga,
     .extension = ".tga",
     .kindSwitch = "-tga",
     .enabledBy = &ConversionOptions::DoTGAs,
     .reading = ImageReading::Inspection,
     .inspect = &InspectTga},
    {.kind = ImageKind::Png,
     .extension = ".png",
     .kindSwitch = "-png",
     .enabledBy = &ConversionOptions::DoPNGs,
     .reading = ImageReading::Inspection,
     .inspect = &InspectPng},
}};

const ImageKindInfo& InfoOf(ImageKind kind);

// The kind a file is, judged by its name alone (its extension, in any letter case): a folder
// called x.bmp is one too. Nothing for any other name.
std::optional<ImageKind> ImageKindOfName(std::string_view name);

// The same, only when the options have a scan describe that kind.
std::optional<ImageKind> EnabledImageKindOfName(const ConversionOptions& options,
                                                std::string_view name);

// True when the options have a scan describe at least one kind.
bool AnyImageKindEnabled(const ConversionOptions& options);

}  // namespace pixanote
