#pragma once

#include <array>
#include <cstddef>

#include "app/window/window_design.h"

// Where the About box puts its parts once it knows how tall the fonts it was given make each
// wrapped label's text. Both windows measure with their own toolkit and lay out here, so the
// rule is written once.
namespace pixanote::window_design {

// The About box's word-wrapped labels, from top to bottom: one column, each below the last.
inline constexpr std::array<const WrappedLabel*, 6> kAboutWrappedLabels{
    &kCreditLine, &kComments, &kLicense1, &kLicense2, &kLiability, &kTrademark};
inline constexpr std::size_t kAboutWrappedLabelCount = kAboutWrappedLabels.size();

// Pixels at 96 dpi, as the boxes of window_design.h.
struct AboutLayout {
    Box panel;     // in the client area
    Box okButton;  // in the client area
    int clientWidth = 0;
    int clientHeight = 0;
    std::array<Box, kAboutWrappedLabelCount> labels{};  // inside the panel, as kAboutWrappedLabels
};

// textHeights[i]: how tall the text of kAboutWrappedLabels[i] is when it wraps at the label's
// width, in pixels at 96 dpi (rounded up). A label whose text fits keeps its place and size; one
// whose text needs more grows downwards by the difference, and everything below it (the labels
// further down, the panel's bottom edge, the OK button and the box's bottom edge) moves down by
// as much, so that the gaps between them stay as they were. Nothing ever shrinks.
constexpr AboutLayout LayOutAboutBox(const std::array<int, kAboutWrappedLabelCount>& textHeights) {
    AboutLayout layout{kAboutPanel, kAboutOkButton, kAboutClientWidth, kAboutClientHeight, {}};
    int pushedDown = 0;
    for (std::size_t i = 0; i < kAboutWrappedLabelCount; ++i) {
        Box place = kAboutWrappedLabels[i]->place;
        place.y += pushedDown;
        if (textHeights[i] > place.height) {
            pushedDown += textHeights[i] - place.height;
            place.height = textHeights[i];
        }
        layout.labels[i] = place;
    }
    layout.panel.height += pushedDown;
    layout.okButton.y += pushedDown;
    layout.clientHeight += pushedDown;
    return layout;
}

// Top left corner for the About box's whole window (borders and title bar included), aboutWidth
// by aboutHeight, centred on the main window's whole window, mainFrame; all in the screen's
// pixels. Each half difference is truncated toward zero (-113 gives -56), and the result is not
// held inside the screen: a box taller than a main window at the top edge starts above it.
struct ScreenPoint {
    int x, y;
};
constexpr ScreenPoint AboutBoxPlace(const Box& mainFrame, int aboutWidth, int aboutHeight) {
    // Integer division truncates toward zero, which is the rounding wanted for both halves.
    return {mainFrame.x + (mainFrame.width - aboutWidth) / 2,
            mainFrame.y + (mainFrame.height - aboutHeight) / 2};
}

}  // namespace pixanote::window_design
