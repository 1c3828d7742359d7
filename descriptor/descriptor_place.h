#pragma once

#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace pixanote {

// The descriptor of an image: the image path less its last four bytes, plus ".texture.txt",
// reached as the image is (through the walk's folder that holds both, or through its path).
inline fs::Place DescriptorPlaceFor(const fs::Place& image) {
    std::string path = path::DescriptorPathFor(image.path);
    return image.folder ? fs::Place(std::move(path), *image.folder) : fs::Place(std::move(path));
}

}  // namespace pixanote
