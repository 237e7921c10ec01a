// Characters imported from installed faces, checked against FreeType's own outline.
#include "document/clipboard/ClipboardCommands.h"

#include "platform/GlyphOutline.h"
#include "platform/PrivateFontconfig.h"
#include "support/RecordingHost.h"
#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const char *const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

CNativeOutline FreeTypeOutline(const char *path, char32_t code)
{
    CNativeOutline outline;
    // A function that returns a value cannot use ASSERT, so a failed load is recorded and an
    // incomplete outline goes back to the caller.
    EXPECT_EQ(GetGlyphOutline(path, 0, code, outline), GlyphOutlineResult::Ok);
    return outline;
}

// The contours of a native outline, each as its points.
std::vector<std::vector<CNativeOutlinePoint>> Contours(const CNativeOutline &outline)
{
    std::vector<std::vector<CNativeOutlinePoint>> contours;
    size_t begin = 0;
    // A contour end is the index of its last point, inclusive. Ends of 3 and 7 give points 0 to 3
    // and 4 to 7, hence the + 1 for the range and for the next begin.
    for (uint16_t end : outline.contourEnds) {
        contours.emplace_back(outline.points.begin() + begin, outline.points.begin() + end + 1);
        begin = end + 1u;
    }
    return contours;
}

std::vector<std::vector<COutlinePoint>> Contours(const std::vector<COutlinePoint> &points)
{
    std::vector<std::vector<COutlinePoint>> contours;
    for (const COutlinePoint &pt : points) {
        // The list must open with a point marked first; otherwise there would be no contour for
        // back() to return.
        if (pt.IsFirst())
            contours.emplace_back();
        contours.back().push_back(pt);
    }
    return contours;
}

// The expected coordinate is scaled from the native one and truncated toward zero in a single
// step. At 1000 / 2048, for instance, 333 becomes 162.6 and then 162. An import that rounded on
// the way to some other em first could be off by one.
bool SamePoint(const CNativeOutlinePoint &p, const COutlinePoint &q, double ratio)
{
    return q.x == int16_t(std::trunc(p.x * ratio)) && q.y == int16_t(std::trunc(p.y * ratio)) &&
           q.IsOnCurve() == p.onCurve;
}

TEST(CharacterImport, IpaGothicIsScaledOnceIntoAnyEm)
{
    // Kept in scope for the whole test, since the imports below look their faces up by name.
    CPrivateFontconfig fontconfig;
    const CNativeOutline native = FreeTypeOutline(kIpaGothic, U'あ');
    ASSERT_EQ(native.unitsPerEm, 2048);
    // 1024 halves the coordinates, 2048 leaves them as they are, and 1000 gives a ratio that
    // leaves fractions to truncate.
    for (uint16_t em : {1024, 2048, 1000}) {
        std::vector<COutlinePoint> points;
        ASSERT_TRUE(LoadImportOutline({"IPAGothic", {}, U'あ'}, em, points));
        // あ's contours start on-curve and repeat no start: every point is FreeType's,
        // scaled by em / 2048 and truncated once.
        ASSERT_EQ(points.size(), native.points.size()) << em;
        const double ratio = em / 2048.0;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(SamePoint(native.points[i], points[i], ratio)) << em << " point " << i;
        EXPECT_EQ(Contours(points).size(), native.contourEnds.size());
    }
}

TEST(CharacterImport, ContoursStartOnCurveWithoutAClosingRepeat)
{
    CPrivateFontconfig fontconfig;
    struct Case {
        const char *face;
        const char *style;
        const char *path;
        char32_t code;
        const char *what;
    } cases[] = {
        {"DejaVu Sans", "Book", kDejaVuSans, 0x0221, "a contour that starts off-curve"},
        {"DejaVu Sans", "Book", kDejaVuSans, 0x035A, "a contour of control points only"},
        {"Konatu", "", "/usr/share/fonts/truetype/konatu/Konatu.ttf", 0x2202, "a contour that repeats its start"},
    };
    for (const Case &c : cases) {
        // The import below asks for the face's own em, so nothing is scaled and points are
        // compared with a ratio of 1.
        const auto native = Contours(FreeTypeOutline(c.path, c.code));
        std::vector<COutlinePoint> points;
        ASSERT_TRUE(LoadImportOutline({c.face, c.style, c.code}, FreeTypeOutline(c.path, c.code).unitsPerEm, points))
            << c.what;
        const auto contours = Contours(points);
        ASSERT_EQ(contours.size(), native.size()) << c.what;
        // Counts the contours that lost a closing repeat, to show at the end that the rule was
        // exercised by the glyph meant for it and by no other.
        size_t dropped = 0;
        for (size_t k = 0; k < contours.size(); ++k) {
            const auto &got = contours[k];
            // A copy, because it is rotated and shortened into the expected form.
            auto want = native[k];
            EXPECT_TRUE(got.front().IsOnCurve() && got.back().IsLast()) << c.what;
            // In a TrueType outline two neighbouring control points imply an on-curve point
            // halfway between them. A contour without a real on-curve point therefore needs that
            // midpoint added as its start, which makes it one point longer.
            if (std::none_of(want.begin(), want.end(), [](auto &p) { return p.onCurve; })) {
                // The implied midpoint of the last and the first control point leads.
                ASSERT_EQ(got.size(), want.size() + 1) << c.what;
                EXPECT_EQ(got[0].x, (want.back().x + want.front().x) / 2) << c.what;
                EXPECT_TRUE(SamePoint(want[0], got[1], 1.0)) << c.what;
                // There is no on-curve point to rotate to, so the comparison below cannot be used.
                continue;
            }
            // The same cycle of points from its first on-curve point, less a last point
            // on that start.
            const auto shift = std::find_if(want.begin(), want.end(), [](auto &p) { return p.onCurve; });
            // Turning the list keeps the cycle and changes just where it starts: off A, on B, off
            // C becomes B, C, A.
            std::rotate(want.begin(), shift, want.end());
            // After the rotation the last point is the one before the start. It is redundant if it
            // is on-curve at the same place, since closing the contour returns there anyway. The
            // size condition leaves at least three points.
            if (want.size() > 3 && want.back().onCurve && want.back().x == want.front().x &&
                want.back().y == want.front().y) {
                want.pop_back();
                ++dropped;
            }
            ASSERT_EQ(got.size(), want.size()) << c.what << " contour " << k;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(SamePoint(want[i], got[i], 1.0)) << c.what << " point " << i;
        }
        EXPECT_EQ(dropped > 0, c.code == 0x2202) << c.what;
    }
}

TEST(CharacterImport, FailuresGiveTheMessageAndChangeNothing)
{
    CPrivateFontconfig fontconfig;
    struct Case {
        CImportRequest request;
        const char *what;
    } cases[] = {
        {{"IPAGothic", {}, U' '}, "a blank glyph"},
        {{"Noto Sans CJK JP", {}, U'あ'}, "a face without TrueType outlines"},
        {{"No Such Face", {}, U'あ'}, "no such face"},
        {{"DejaVu Sans", {}, U'あ'}, "no glyph"},
    };
    for (const Case &c : cases) {
        // A new site and host for each request, so the single message and the untouched state
        // belong to that request alone.
        CRecordingPointSite site;
        CRecordingHost host;
        // An outline is already there and selected, so a failed import that cleared or replaced it
        // would show.
        site.record.m_charData.m_aPoints = ClosedContour({{0, 0}, {0, 9}, {9, 9}}, true);
        const auto before = site.record.m_charData.m_aPoints;
        CClipboardCommands commands(site, host, {880, 144, 1024});
        EXPECT_FALSE(commands.ImportGlyphFromFont(c.request)) << c.what;
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].text, CClipboardCommands::kNoFontOutlineMessage);
        EXPECT_EQ(site.record.m_charData.m_aPoints, before) << c.what;
        // A failure must not mark the character as modified either.
        EXPECT_FALSE(site.modified) << c.what;
    }
}

} // namespace
