#pragma once

#include <string>
#include <vector>

#include "lint/lint_warning.h"
#include "platform/file_system.h"

namespace pixanote {

// The lint of one image the check described: what Trainz will refuse or warn about, each as the
// words of one warning line (without "warning: ") with its rule, in this order: the file name,
// the size, one colour throughout, or the line saying that was not judged (see lint_rules.h).
// The kind comes from the extension, as the scan judges it. The descriptor's name is the image's
// up to its extension, then ".texture.txt", so every fault of the descriptor's name is one of the
// image's name, and the image's name alone is checked. An image that cannot be opened or read,
// or whose header the lint does not accept, gets only the name's lines. Reads the file, never
// writes; never throws for the file's sake, only when the system fails to open it
// (InputFile::Open: no descriptor left).
std::vector<LintWarning> LintTexture(const fs::Place& image);

}  // namespace pixanote
