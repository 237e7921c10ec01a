/*
 * Reads a character of an installed face as outline points and checks its metrics and contour
 * marks, then asks for an unknown face. The face IPAGothic must be installed where the tests run.
 */
#include "views/TemplateGlyph.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplateGlyphTest, ReadsAnInstalledFacesCharacterWithItsContours)
{
    CTemplateGlyph glyph;
    int upem = 0, cellAscent = 0;
    const std::vector<COutlinePoint> *points = glyph.Outline("IPAGothic", U'あ', upem, cellAscent);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(upem, 2048);
    EXPECT_EQ(cellAscent, 1802);    // its OS/2 usWinAscent
    ASSERT_FALSE(points->empty());
    EXPECT_TRUE(points->front().IsFirst());
    EXPECT_TRUE(points->back().IsLast());
    int firsts = 0, lasts = 0;
    for (const COutlinePoint &p : *points) {
        firsts += p.IsFirst();
        lasts += p.IsLast();
    }
    // Equal totals mean that no contour is left open.
    EXPECT_EQ(firsts, lasts);
    EXPECT_GT(firsts, 1);

    EXPECT_EQ(glyph.Outline("No Such Face Anywhere", U'あ', upem, cellAscent), nullptr);
    // The earlier call left 2048 here, so 0 shows that the failed call resets it.
    EXPECT_EQ(upem, 0);
}

} // namespace
