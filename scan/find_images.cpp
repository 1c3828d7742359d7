#include "scan/find_images.h"

#include <optional>
#include <utility>

#include "descriptor/make_pixanote.h"
#include "formats/image_kind.h"
#include "platform/file_system.h"
#include "scan/image_queue.h"
#include "scan/walk.h"

namespace pixanote {

namespace {

// Whether what a reader read of the image ahead of its turn still holds: the file has the stamp
// it had when it was read. Otherwise it changed in between (removed, replaced, grown, rewritten)
// and is read at its turn, as a one-thread scan reads it.
bool ReadingHolds(const QueuedImage& image, const ImageRead* read) {
    return read && fs::StampOf(image.place) == read->stamp;
}

// Hands one image of the walk to the descriptor writer, at its turn, with what its kind needs
// read: read ahead (`read`) when that reading still holds, read now otherwise.
void Describe(AppState& state, UserInterface& ui, const QueuedImage& image, ImageRead* read,
              DescriptorOutlet& outlet) {
    const fs::Place& place = image.place;
    if (InfoOf(image.kind).reading == ImageReading::None) {
        ui.AppendLog(place.path);
        MakePixanote(state, ui, place, image.kind, outlet);
        return;
    }
    const bool tellAllZeroAlpha = outlet.WantsAlphaAllZero();
    // Called where a one-thread scan opens the file: once the path is logged, or for a kind
    // whose refusals are silent (a JPG), before.
    const InspectionReader reading = [&] {
        if (ReadingHolds(image, read))
            return std::move(read->inspection);
        return ReadInspected(place, image.kind, tellAllZeroAlpha);
    };
    MakePixanote(state, ui, place, image.kind, reading, outlet);
}

}  // namespace

std::string NoKindEnabledMessage(const std::array<bool, kImageKindCount>& kindsMet) {
    std::vector<std::string_view> named;
    for (ImageKind kind : KindsInMenuOrder())
        if (kindsMet[static_cast<std::size_t>(kind)])
            named.push_back(InfoOf(kind).settingsEntry);
    std::string text;
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (i > 0)
            text += named.size() == 2 ? " " : ", ";
        if (i > 0 && i + 1 == named.size())
            text += "and ";
        text += named[i];
    }
    return text + " are not SET";
}

ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder) {
    DescriptorWriter writer;
    return FindImages(state, ui, folder, writer);
}

ScanOutcome FindImages(AppState& state, UserInterface& ui, const std::string& folder,
                       DescriptorOutlet& outlet) {
    const ConversionOptions& options = state.conversionOptions;
    if (!AnyImageKindEnabled(options)) {
        ui.ShowMessage(NoKindEnabledMessage(state.kindsMet));
        return ScanOutcome::NoKindEnabled;
    }

    // Each folder is entered through the open folder above it, never through a path again, and
    // its files are reached through it: a folder swapped for a link meanwhile leads nowhere.
    std::optional<fs::Folder> top = fs::Folder::Open(folder);
    if (!top)
        return ScanOutcome::Walked;  // a folder that cannot be listed yields nothing
    Walk walk(std::move(*top), folder, options);
    const ReadingPlan plan{.threads = ReadingJobsFor(state.readingJobs),
                           .tellAllZeroAlpha = outlet.WantsAlphaAllZero(),
                           .startDescriptors = outlet.ReadsExistingDescriptors(options)};
    // Made after the walk, so that a failure that ends the scan stops and joins the readers
    // before any folder they read in is closed.
    ImageQueue queue(walk, plan);
    while (const std::optional<ImageQueue::Turn> turn = queue.Next())
        Describe(state, ui, turn->image, turn->read, outlet);
    return ScanOutcome::Walked;
}

}  // namespace pixanote
