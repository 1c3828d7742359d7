/*
 * Checks that OptionsGuard restores the options both at a normal end of scope and when an
 * exception unwinds it.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/conversion_options.h"

namespace pixanote {
namespace {

TEST(OptionsGuard, PutsAllFiveOptionsBackWhenItsScopeEnds) {
    const ConversionOptions taken{false, false, false, false, true};
    ConversionOptions options = taken;
    {
        OptionsGuard guard(options);
        // Flips all five values, so a field left out of the restoring would fail the comparison
        // below.
        options = {true, true, true, true, false};
    }
    EXPECT_EQ(options, taken);

    try {
        OptionsGuard guard(options);
        options.Overwrite = true;
        options.DoTGAs = true;
        throw std::runtime_error("a failure ends the command");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(options, taken);
}

}  // namespace
}  // namespace pixanote
