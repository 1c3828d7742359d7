#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/app_state.h"

namespace pixanote {

// Where the manual may lie, relative to the program's folder, in the order they are tried. On
// Windows the compiled help file, in the help sub-folder or beside the executable; on Linux the
// manual's first HTML page, in the help sub-folder of a portable copy or where an install under
// a prefix puts it (bin/ beside share/).
#ifdef _WIN32
inline constexpr std::array<std::string_view, 2> kHelpFileCandidates{"help\\Pixanote.chm",
                                                                     "Pixanote.chm"};
#else
inline constexpr std::array<std::string_view, 2> kHelpFileCandidates{
    "help/index.html", "../share/pixanote/help/index.html"};
#endif

// The help file that Help > Help opens: the first of kHelpFileCandidates, appended to
// programFolder, that names an existing file; nothing when none does, and nothing when
// programFolder does not place the program (process::OwnPlaceKnown). programFolder ends
// in a separator. A folder bearing a candidate's name is passed over.
std::optional<std::string> HelpFileFor(const std::string& programFolder);

// Help > Help: hands the help file (see HelpFileFor) to openDocument, which asks the desktop to
// show it in whatever viewer it associates with the file's kind (the HTML Help viewer, a web
// browser). Shows nothing of its own when there is no help file, and does not look at what the
// opener achieved.
void OpenHelpFile(const AppState& state,
                  const std::function<void(const std::string&)>& openDocument);

}  // namespace pixanote
