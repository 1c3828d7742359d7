#include "app/window/window_place.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pixanote::window_design {

namespace {

// The length of the part two spans [start, start + length) share; 0 when they share none.
// In 64 bits: a place read from the settings may lie anywhere in the 32-bit range.
std::int64_t Shared(std::int64_t start1, std::int64_t length1, std::int64_t start2,
                    std::int64_t length2) {
    return std::max<std::int64_t>(
        0, std::min(start1 + length1, start2 + length2) - std::max(start1, start2));
}

// How far apart two spans are: 0 when they touch or overlap.
std::int64_t Gap(std::int64_t start1, std::int64_t length1, std::int64_t start2,
                 std::int64_t length2) {
    return std::max<std::int64_t>({0, start2 - (start1 + length1), start1 - (start2 + length2)});
}

bool Grabbable(const Box& grip, const Box& screen) {
    return Shared(grip.x, grip.width, screen.x, screen.width) >= std::min(kGrabWidth, grip.width) &&
           Shared(grip.y, grip.height, screen.y, screen.height) >=
               std::min(kGrabHeight, grip.height);
}

// The start that moves a span of `length` from `start` by the least into the screen's span, or
// to the screen's start when it is longer than the screen.
int Within(int start, int length, int screenStart, int screenLength) {
    const std::int64_t last = std::int64_t{screenStart} + screenLength - length;
    if (last < screenStart)
        return screenStart;
    return static_cast<int>(std::clamp<std::int64_t>(start, screenStart, last));
}

}  // namespace

WindowPlace PlaceOnScreens(WindowPlace saved, int clientWidth, int clientHeight,
                           FrameMargins margins, std::span<const Box> screens) {
    const int width = margins.left + clientWidth + margins.right;
    const int height = margins.top + clientHeight + margins.bottom;
    const Box grip{saved.left, saved.top, width, margins.top > 0 ? margins.top : height};
    if (screens.empty() || std::any_of(screens.begin(), screens.end(), [&grip](const Box& screen) {
            return Grabbable(grip, screen);
        }))
        return saved;

    const Box* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Box& screen : screens) {
        // Squared, in floating point: the gaps may be billions of pixels.
        const auto across = static_cast<double>(Gap(grip.x, grip.width, screen.x, screen.width));
        const auto down = static_cast<double>(Gap(grip.y, grip.height, screen.y, screen.height));
        const double distance = across * across + down * down;
        if (distance < nearestDistance) {
            nearest = &screen;
            nearestDistance = distance;
        }
    }
    return WindowPlace{Within(saved.left, width, nearest->x, nearest->width),
                       Within(saved.top, height, nearest->y, nearest->height)};
}

}  // namespace pixanote::window_design
