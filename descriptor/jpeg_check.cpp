#include "descriptor/jpeg_check.h"

namespace pixanote {

bool TestJPG(UserInterface&, const std::string&) { return false; }  // not yet written
bool JpegHeaderAccepted(ByteSource&) { return false; }              // not yet written

}  // namespace pixanote
