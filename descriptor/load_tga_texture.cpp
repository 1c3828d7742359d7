#include "descriptor/load_tga_texture.h"

namespace pixanote {

bool LoadTGATexture(AppState&, UserInterface&, const std::string&) { return false; }  // not yet

}  // namespace pixanote
