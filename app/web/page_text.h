#pragma once

#include <string>

namespace pixanote::web {

// What the page shows that the program words itself, as one JSON object, so that the page
// says what the windows say: the product and version line, the About box's texts, the captions
// of the commands it offers, and the options in the Options menu's order, each with the name
// its value is kept under and its default.
std::string PageText();

}  // namespace pixanote::web
