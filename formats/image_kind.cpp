#include "formats/image_kind.h"

#include <algorithm>

#include "core/ascii_case.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// The table lists each kind at its own place, so that a kind finds its entry at once.
constexpr bool KindsFollowTheTable() {
    for (size_t i = 0; i < kImageKinds.size(); ++i)
        if (static_cast<size_t>(kImageKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(KindsFollowTheTable(), "kImageKinds lists every ImageKind once, in order");

}  // namespace

const ImageKindInfo& InfoOf(ImageKind kind) {
    return kImageKinds[static_cast<size_t>(kind)];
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
    if (kind && options.*InfoOf(*kind).enabledBy)
        return kind;
    return std::nullopt;
}

bool AnyImageKindEnabled(const ConversionOptions& options) {
    return std::any_of(kImageKinds.begin(), kImageKinds.end(),
                       [&](const ImageKindInfo& info) { return options.*info.enabledBy; });
}

}  // namespace pixanote
