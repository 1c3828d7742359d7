#pragma once

// stb_image, built for BMP only, into the file that includes this header: its functions stay
// private to that file (STB_IMAGE_STATIC), and failure texts (a global) are left out. The lint
// (which decodes with it only the BMPs whose masks it cannot read itself, and keeps to its
// largest size) and the fuzz target's reference decoding include it alike, so both decode with
// the same settings. Include it in one .cpp of a target, after every other header.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS (1 << 16)
#include <stb_image.h>
