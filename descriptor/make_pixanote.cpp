#include "descriptor/make_pixanote.h"

namespace pixanote {

void MakePixanote(AppState&, UserInterface&, const std::string&, bool) {}  // not yet written

}  // namespace pixanote
