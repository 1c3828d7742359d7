/*
 * Finds an image's kind from its file name and whether the options enable it, by searching the
 * kImageKinds table, whose rows tie a kind to its extension and its option.
 */
#include "descriptor/image_kind.h"

#include <algorithm>

#include "core/ascii_case.h"
#include "platform/path_rules.h"

namespace pixanote {

const ImageKindInfo& InfoOf(ImageKind kind) {
    // Each kind passed in must have a row, since the search result is dereferenced without a test
    // for the end.
    return *std::find_if(kImageKinds.begin(), kImageKinds.end(),
                         [kind](const ImageKindInfo& info) { return info.kind == kind; });
}

std::optional<ImageKind> ImageKindOfName(std::string_view name) {
    const std::string_view extension = path::ExtensionOf(name);
    for (const ImageKindInfo& info : kImageKinds) {
        if (ascii::SameFolded(extension, info.extension))
            return info.kind;
    }
    return std::nullopt;
}

std::optional<ImageKind> EnabledImageKindOfName(const ConversionOptions& options,
                                                std::string_view name) {
    const std::optional<ImageKind> kind = ImageKindOfName(name);
    // The kind is tested first because an empty optional must not be dereferenced; unknown and
    // disabled kinds both give nullopt.
    if (kind && options.*InfoOf(*kind).enabledBy)
        return kind;
    return std::nullopt;
}

bool AnyImageKindEnabled(const ConversionOptions& options) {
    return std::any_of(kImageKinds.begin(), kImageKinds.end(),
                       [&](const ImageKindInfo& info) { return options.*info.enabledBy; });
}

}  // namespace pixanote
