#pragma once

#include <span>

#include "app/window/window_design.h"
#include "settings/stored_settings.h"

// Where the main window goes on the screens it finds, given the place the settings hold. Both
// windows measure their frame and list their screens with their own toolkit, and place the
// window here, so the rule is written once.
namespace pixanote::window_design {

// How far the whole window reaches beyond its client area on each side, in the screen's
// pixels: the borders, and at the top the title bar (with, on Windows, the menu bar left out).
// All 0 while no frame is known (before a window manager has framed the window, or where none
// frames it).
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The least of the title bar that must lie within one screen's available area for the user to
// grab it: this wide and this tall (all of it where it is smaller), in pixels.
inline constexpr int kGrabWidth = 48;
inline constexpr int kGrabHeight = 8;

// The top left corner of the whole window (borders and title bar included) to move the window
// to. `saved` is that corner as the settings hold it; the window's client area is clientWidth
// by clientHeight and its frame `margins`; `screens` are the available areas of the screens
// (less their panels and task bars), the primary one first, in the same pixels.
//
// The saved place is kept as it is, even when part of the window lies off every screen, as
// long as kGrabWidth by kGrabHeight of the title bar lie within one screen. A window whose
// title bar would not (a place saved on a larger screen, or at another scale) moves onto the
// screen nearest its title bar, the first of them when two are as near, by the least that puts
// the whole window within that screen; a window larger than the screen is put at its left or
// top edge. A frame without a title bar (a top margin of 0) is judged by the whole window instead.
// With no screen at all the saved place is kept.
WindowPlace PlaceOnScreens(WindowPlace saved, int clientWidth, int clientHeight,
                           FrameMargins margins, std::span<const Box> screens);

}  // namespace pixanote::window_design
