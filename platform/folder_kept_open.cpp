// How a walk's folders are parked where every folder keeps its handle while the walk is below
// it: on Windows, which allows millions of handles and keeps a held folder from being moved,
// and in the browser, where a handle costs the page a little memory and no limit a walk could
// reach stands. A parked folder is still held, so taking it back needs nothing.
#include "platform/file_system.h"

namespace pixanote::fs {

void Folder::Park() {}

bool Folder::ReturnFrom(const Folder&) {
    return handle_ != kNoHandle;
}

bool Folder::ReturnFrom(const Folder&, const std::vector<std::string_view>&) {
    return handle_ != kNoHandle;
}

}  // namespace pixanote::fs
