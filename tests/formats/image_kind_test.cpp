/*
 * Checks the table of image kinds against what depends on it: the message for no enabled kind, the
 * survey and inspector functions, and the kinds marked as met from stored settings. Most checks
 * loop over the table, so a new kind is covered once it has a row.
 */
#include "formats/image_kind.h"

#include <string>

#include <gtest/gtest.h>

#include "formats/app_state.h"
#include "scan/find_images.h"

namespace pixanote {
namespace {

// The message keeps its first release's words for whoever never met a later kind, and names
// every kind of the table once each is met.
TEST(KindLists, TheMessageForNoKindNamesTheKindsMetInTheMenusOrder) {
    EXPECT_EQ(NoKindEnabledMessage(AppState().kindsMet), "DoJPGs, DoBMPs, and DoTGAs are not SET");

    AppState state;
    MeetKind(state, ImageKind::Png);
    EXPECT_EQ(NoKindEnabledMessage(state.kindsMet),
              "DoJPGs, DoBMPs, DoTGAs, and DoPNGs are not SET");

    for (const ImageKindInfo& info : kImageKinds)
        MeetKind(state, info.kind);
    // With every kind met, only the presence of each name is checked, not its place.
    const std::string every = NoKindEnabledMessage(state.kindsMet);
    for (const ImageKindInfo& info : kImageKinds)
        EXPECT_NE(every.find(info.settingsEntry), std::string::npos) << info.settingsEntry;
}

TEST(KindLists, EveryKindHasItsSurveyAndAnInspectorWhereItIsInspected) {
    for (const ImageKindInfo& info : kImageKinds) {
        SCOPED_TRACE(info.settingsEntry);
        EXPECT_NE(info.survey, nullptr);
        // Holds both ways: a kind read otherwise must have no inspector.
        EXPECT_EQ(info.inspect != nullptr, info.reading == ImageReading::Inspection);
    }
}

TEST(KindLists, AKindMetIsOneWhoseEntryTheStoredSettingsKeep) {
    AppState state;
    // The callback says whether the settings hold an entry. First-release kinds count as met even
    // when it answers no.
    MeetStoredKinds(state, [](std::string_view entry) { return entry == "DoPNGs"; });
    for (const ImageKindInfo& info : kImageKinds)
        EXPECT_EQ(state.kindsMet[static_cast<std::size_t>(info.kind)],
                  info.firstRelease || info.kind == ImageKind::Png)
            << info.settingsEntry;
}

}  // namespace
}  // namespace pixanote
