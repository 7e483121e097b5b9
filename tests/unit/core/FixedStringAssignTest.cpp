/*
 * Checks that Assign replaces the old text, returns the new length, cuts at capacity and clears
 * the truncation mark on the next use.
 */
#include "core/containers/FixedString.h"

#include <gtest/gtest.h>
#include <string>

TEST(FixedStringAssign, EmptiesThenFormats)
{
    FixedString<100> text("data/maps/");
    text.AppendFormat("%d/", 12);
    EXPECT_STREQ(text.c_str(), "data/maps/12/");
    EXPECT_EQ(text.Assign("%s%d", "Worker", 2), 7);
    EXPECT_STREQ(text.c_str(), "Worker2");
    EXPECT_EQ(text.Length(), 7);
    EXPECT_FALSE(text.Truncated());

    text.Assign("%s", std::string(150, 'x').c_str());
    // Of the 100 places one is for the terminating zero.
    EXPECT_EQ(text.Length(), 99);
    EXPECT_TRUE(text.Truncated());
    text.Assign("%d", 5);
    EXPECT_STREQ(text.c_str(), "5");
    EXPECT_FALSE(text.Truncated());
}
