/*
 * Checks that an OptionsGuard puts the options back as they were when its scope ends, whether
 * control reaches the closing brace or an exception leaves it.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "formats/conversion_options.h"

namespace pixanote {
namespace {

TEST(OptionsGuard, PutsAllFiveOptionsBackWhenItsScopeEnds) {
    ConversionOptions taken;
    taken.doKinds.fill(false);
    taken.Overwrite = false;
    taken.ScanSubFolders = true;
    ConversionOptions options = taken;
    {
        OptionsGuard guard(options);
        // Every field gets the opposite of its taken value, so one left unrestored fails the
        // comparison.
        options.doKinds.fill(true);
        options.Overwrite = true;
        options.ScanSubFolders = false;
    }
    EXPECT_EQ(options, taken);

    try {
        OptionsGuard guard(options);
        options.Overwrite = true;
        options.Do(ImageKind::Tga) = true;
        throw std::runtime_error("a failure ends the command");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(options, taken);
}

}  // namespace
}  // namespace pixanote
