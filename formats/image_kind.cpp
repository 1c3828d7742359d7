#include "formats/image_kind.h"

#include "core/ascii_case.h"
#include "platform/path_rules.h"

namespace pixanote {

namespace {

// The table lists each kind at its own place, so that a kind finds its entry at once, and gives
// each kind a place of its own in the menu. (Whether each has its reader is a test's to ask: a
// function's address is no constant under the sanitizers.)
constexpr bool KindsFollowTheTable() {
    std::array<bool, kImageKindCount> placed{};
    for (std::size_t i = 0; i < kImageKinds.size(); ++i) {
        const ImageKindInfo& info = kImageKinds[i];
        if (static_cast<std::size_t>(info.kind) != i || info.menuPlace >= kImageKindCount ||
            placed[info.menuPlace])
            return false;
        placed[info.menuPlace] = true;
    }
    return true;
}
static_assert(KindsFollowTheTable(),
              "kImageKinds lists every ImageKind once, in order, each at a menu place of its "
              "own");

}  // namespace

std::optional<ImageKind> ImageKindOfName(std::string_view name) {
    const std::string_view extension = path::ExtensionOf(name);
    for (const ImageKindInfo& info : kImageKinds) {
        if (ascii::SameFolded(extension, info.extension))
            return info.kind;
    }
    return std::nullopt;
}

}  // namespace pixanote
