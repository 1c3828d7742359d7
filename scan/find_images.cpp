#include "scan/find_images.h"

namespace pixanote {

void FindImages(AppState&, UserInterface&, const std::string&) {}  // not yet written
void OpenFolder1Click(AppState&, UserInterface&) {}                // not yet written

}  // namespace pixanote
