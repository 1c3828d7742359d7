#pragma once

#include <string>
#include <string_view>

#include "core/version.h"
#include "formats/image_kind.h"

// What the Qt window and the Windows window show alike: their fixed texts (UTF-8, lines ending
// in LF) and the sizes and places they lay them out at, in pixels at 96 dpi.
namespace pixanote::window_design {

// The main window's area below the menu bar.
inline constexpr int kMainClientWidth = 490;
inline constexpr int kMainClientHeight = 264;

// The log pane's text before any command ran: four lines, then the empty one after the last
// line break.
inline constexpr std::string_view kInitialLog =
    "Pixanote, a program to create Trainz *.texture.txt files from image names.\n"
    "\n"
    "The program can search one folder or a folder and its sub-folders for specified\n"
    " image types and create a Trainz texture.txt file for each image found.\n";

// The About box's area inside its borders.
inline constexpr int kAboutClientWidth = 298;
inline constexpr int kAboutClientHeight = 397;

// A place and size, in pixels at 96 dpi.
struct Box {
    int x, y, width, height;
};

// The log pane, in the main window's client area.
inline constexpr Box kLogPane{16, 16, 457, 233};

// After a command-line run that arms it, the window closes itself this long after the run, in
// milliseconds: one tick of the close timer.
inline constexpr int kCloseTimerMs = 1000;

// A busy window adds the lines it gathered to the pane, and handles its pending events
// (repaints above all), at most this often, in milliseconds: log lines show while a long
// command runs without slowing it down.
inline constexpr int kLogEveryMs = 100;
// How often a command's progress line (File > Check Folder's count) is rewritten at most.
inline constexpr int kProgressEveryMs = 250;

// A label of the About box whose text wraps at word boundaries; its place is inside the panel.
struct WrappedLabel {
    Box place;
    bool centred;  // else aligned left
    std::string_view text;
};

// The About box's parts besides its wrapped labels. The panel is in the client area, the OK
// button below it; the icon and the one-line labels are inside the panel, each one-line label
// as wide and as tall as its text.
inline constexpr Box kAboutPanel{8, 8, 281, 353};
inline constexpr Box kAboutIcon{32, 8, 41, 57};
inline constexpr Box kAboutOkButton{111, 364, 75, 25};
inline constexpr int kProductNameX = 88, kProductNameY = 16;
inline constexpr int kVersionX = 88, kVersionY = 40;
inline constexpr std::string_view kProductName = "Pixanote";

inline constexpr WrappedLabel kCreditLine{
    .place = {16, 64, 241, 33},
    .centred = false,
    .text = "Made by the Pixanote developer and given away free to help Trainz content creators."};
inline constexpr WrappedLabel kComments{
    .place = {16, 104, 249, 33},
    .centred = true,
    .text = "A utility to create texture.txt files from and for BMP, JPG and .TGA images"};
inline constexpr WrappedLabel kLicense1{
    .place = {16, 144, 253, 41},
    .centred = true,
    .text = "You may install and run this program on any computer that you own or use."};
inline constexpr WrappedLabel kLicense2{
    .place = {16, 192, 241, 41},
    .centred = true,
    .text =
        "The program is free. Nobody may sell it or make any profit from passing it on to "
        "others."};
inline constexpr WrappedLabel kLiability{
    .place = {16, 240, 241, 65},
    .centred = true,
    .text =
        "You use this program at your own risk. Its maker accepts no liability for any "
        "damage to your computer or for any loss of data that its use may cause."};
inline constexpr WrappedLabel kTrademark{
    .place = {16, 312, 249, 33},
    .centred = true,
    .text = "Trainz and the Trainz logos are trademarks of their respective holders."};

inline constexpr std::string_view kVersionLine =
    "Version " PIXANOTE_VERSION "   " PIXANOTE_RELEASE_DATE;

// The Open dialog's one filter, "Images": the patterns of every kind, in the Options menu's order,
// each after `separator` but the first ("*.jpg *.bmp *.tga *.png" with a space).
inline std::string ImagePatterns(std::string_view separator) {
    std::string patterns;
    for (ImageKind kind : KindsInMenuOrder()) {
        if (!patterns.empty())
            patterns += separator;
        patterns += InfoOf(kind).dialogPattern;
    }
    return patterns;
}
inline constexpr std::string_view kImageFilterName = "Images";

}  // namespace pixanote::window_design
