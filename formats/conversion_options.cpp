/*
 * Applies the per-kind switches to a file name's kind, or to all kinds together.
 */
#include "formats/conversion_options.h"

#include <algorithm>

namespace pixanote {

std::optional<ImageKind> EnabledImageKindOfName(const ConversionOptions& options,
                                                std::string_view name) {
    const std::optional<ImageKind> kind = ImageKindOfName(name);
    // Tested first, since *kind needs a value.
    if (kind && options.Do(*kind))
        return kind;
    return std::nullopt;
}

bool AnyImageKindEnabled(const ConversionOptions& options) {
    // Overwrite and the other named flags do not count.
    return std::any_of(options.doKinds.begin(), options.doKinds.end(), [](bool on) { return on; });
}

}  // namespace pixanote
