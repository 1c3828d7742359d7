#pragma once

#include <string>
#include <utility>

#include "core/alpha_kind.h"

namespace pixanote {

// What one look at an inspected image (a TGA, a PNG) decided: passed (with its alpha kind, and
// whether it is a 16-bit TGA that the log must announce) or refused with the message for the log.
struct ImageVerdict {
    bool passed = false;
    AlphaKind alphaKind = AlphaKind::None;  // meaningful only when passed
    bool is16Bit = false;                   // passed, a true-colour TGA of 16 bits per pixel
    std::string refusal = {};               // the whole message when refused; empty otherwise
    // Asked for, passed, masked, with at least one pixel and every alpha value 0: the game draws
    // nothing of it, which its author rarely means. The descriptor is as for any masked image.
    bool alphaAllZero = false;

    static ImageVerdict Pass(AlphaKind kind) { return {.passed = true, .alphaKind = kind}; }
    // A true-colour TGA of 16 bits per pixel: no alpha.
    static ImageVerdict Pass16Bit() { return {.passed = true, .is16Bit = true}; }
    // A masked image whose alpha values are all 0.
    static ImageVerdict PassClear() {
        return {.passed = true, .alphaKind = AlphaKind::Masked, .alphaAllZero = true};
    }
    static ImageVerdict Refuse(std::string message) { return {.refusal = std::move(message)}; }
};

}  // namespace pixanote
