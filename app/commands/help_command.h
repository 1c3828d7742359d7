#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/app_state.h"

namespace pixanote {

// The help file that Help > Help opens: programFolder + "help/Pixanote.chm" when that names an
// existing file, otherwise programFolder + "Pixanote.chm" when that does; nothing when neither
// does. programFolder ends in a separator. A folder bearing either name is passed over.
std::optional<std::string> HelpFileFor(const std::string& programFolder);

// Help > Help: hands the help file (see HelpFileFor) to openDocument, which asks the desktop to
// show it in whatever viewer it associates with .chm files. Shows nothing of its own when there
// is no help file, and does not look at what the opener achieved.
void OpenHelpFile(const AppState& state,
                  const std::function<void(const std::string&)>& openDocument);

}  // namespace pixanote
