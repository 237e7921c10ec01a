/*
 * Outlines are copied as a block of bytes and pasted into windows with other ems, and rich text is
 * pasted by importing the character it names from an installed face. Both ways go through
 * PasteFromClipboard, which prefers the block and falls back to the text when the block adds no
 * points. The commands act on a recording site and host, so a test sets up an outline, runs a
 * command and then reads the points, flags and messages left there. An open contour blocks pasting
 * and importing, and new points arrive selected.
 */
#include "document/clipboard/ClipboardCommands.h"

#include "platform/PrivateFontconfig.h"
#include "support/RecordingHost.h"
#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

namespace {

// site and host come before commands, which is constructed on them and so must be built after and
// destroyed before them.
struct Window {
    CRecordingPointSite site;
    CRecordingHost host;
    CClipboardCommands commands;
    explicit Window(uint16_t em = 1024) : commands(site, host, {880, 144, em}) {}
    std::vector<COutlinePoint> &Points() { return site.record.m_charData.m_aPoints; }
};

const std::string kRtfA = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f0\\u12354?}";

TEST(ClipboardCommands, CopyThenPasteIntoAnotherEm)
{
    Window source(1000), target(2048);
    source.Points() = Join(ClosedContour({{-10, 10}, {333, -10}, {333, 10}}, true), ClosedContour({{0, 0}, {5, 5}, {9, 0}}));
    EXPECT_TRUE(source.commands.CanCopy());
    const std::optional<std::vector<uint8_t>> block = source.commands.BuildClipboardData();
    ASSERT_TRUE(block);
    // A header of 12 bytes and 6 for each of the three selected points, 30 in total.
    EXPECT_EQ(block->size(), 12u + 3 * 6);   // the selected contour only

    target.Points() = ClosedContour({{1, 1}, {1, 8}, {8, 8}}, true);
    // Both formats are offered. Three old points and three pasted ones make six, which shows that
    // the block was used and the text left alone.
    target.commands.PasteFromClipboard({block, kRtfA});
    ASSERT_EQ(target.Points().size(), 6u);
    // The ratio is 2048 / 1000: -10 becomes -20.48 and 333 becomes 681.98, truncated toward zero
    // to -20 and 681.
    EXPECT_EQ(target.Points()[3], Pt(-20, 20, PT_ONCURVE | PT_FIRST | PT_SELECTED));
    EXPECT_EQ(target.Points()[4], Pt(681, -20, PT_ONCURVE | PT_SELECTED));
    // The paste takes the selection over, so the contour selected before it is released.
    EXPECT_FALSE(target.Points()[0].IsSelected());
    EXPECT_TRUE(target.site.record.m_bBoxShown);
    // The transform centre is the middle of the pasted points, -20 to 681, not of the whole
    // outline.
    EXPECT_EQ(target.site.record.m_ptXformCenter.x, (-20 + 681) / 2);
    EXPECT_TRUE(target.site.record.m_charData.m_bChanged);
    EXPECT_TRUE(target.site.record.CanUndo() || target.site.record.m_aUndo.size() == 1);
    EXPECT_EQ(target.site.calls.back(), "focus");
    EXPECT_TRUE(target.host.messages.empty());
}

TEST(ClipboardCommands, NothingToCopy)
{
    Window w;
    EXPECT_FALSE(w.commands.BuildClipboardData());   // an empty outline
    w.Points() = ClosedContour({{0, 0}, {0, 9}, {9, 9}});
    EXPECT_FALSE(w.commands.CanCopy());
    // A block without points: its paste adds nothing and falls to the text.
    const auto empty = w.commands.BuildClipboardData();
    ASSERT_TRUE(empty);
    // The header alone: an outline with nothing selected still yields a block, unlike an empty
    // outline.
    EXPECT_EQ(empty->size(), 12u);
    Window target;
    target.commands.PasteFromClipboard({empty, std::nullopt});
    EXPECT_TRUE(target.Points().empty());
    EXPECT_FALSE(target.site.modified);

    Window huge;
    // One point more than 65535, the most a 16-bit count can hold. The points are selected, so
    // they would all have to go into the block.
    huge.Points() = ClosedContour(std::vector<std::pair<int16_t, int16_t>>(65536, {1, 1}), true);
    EXPECT_FALSE(huge.commands.BuildClipboardData());
    ASSERT_EQ(huge.host.messages.size(), 1u);
    EXPECT_EQ(huge.host.messages[0].text, CClipboardCommands::kTooManyPointsMessage);
}

TEST(ClipboardCommands, NoPasteWhileAContourIsOpen)
{
    Window source;
    source.Points() = ClosedContour({{0, 0}, {0, 9}, {9, 9}}, true);
    const auto block = source.commands.BuildClipboardData();

    Window w;
    w.Points() = ClosedContour({{1, 1}, {1, 8}, {8, 8}});
    // Without its last mark the contour counts as still being drawn.
    w.Points().back().flags &= ~PT_LAST;
    const auto before = w.Points();
    EXPECT_FALSE(w.commands.CanPaste(true, true));
    EXPECT_FALSE(w.commands.CanImport());
    EXPECT_FALSE(w.commands.PastePointBlock(*block));
    w.commands.PasteFromClipboard({block, kRtfA});
    EXPECT_EQ(w.Points(), before);
    // A refused paste stays silent, also when the text could have been imported.
    EXPECT_TRUE(w.host.messages.empty());

    Window closed;
    // Either format is enough to enable pasting.
    EXPECT_TRUE(closed.commands.CanPaste(false, true));
    EXPECT_TRUE(closed.commands.CanPaste(true, false));
    EXPECT_FALSE(closed.commands.CanPaste(false, false));
}

TEST(ClipboardCommands, RichTextPasteImportsTheCharacter)
{
    CPrivateFontconfig fontconfig;
    struct Case {
        std::string text;
        const char *message;   // nullptr: imported
    } cases[] = {
        {kRtfA, nullptr},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f0\\'82\\'a0}", nullptr},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 DejaVu Sans;}}\\f0 A}", nullptr},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 IPAGothic;}}\\f0\\'82\\'a0}", CClipboardCommands::kUnreadableMessage},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f0\\u65536?}", CClipboardCommands::kUnreadableMessage},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f0\\'20}", CClipboardCommands::kNoFontOutlineMessage},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f0\\'85}", CClipboardCommands::kNoFontOutlineMessage},
    };
    for (const Case &c : cases) {
        Window w;
        w.commands.PasteFromClipboard({std::nullopt, c.text});
        if (c.message) {
            ASSERT_EQ(w.host.messages.size(), 1u) << c.text;
            EXPECT_EQ(w.host.messages[0].text, c.message) << c.text;
            EXPECT_TRUE(w.Points().empty()) << c.text;
            // A refused text leaves no points, so the checks below do not apply.
            continue;
        }
        EXPECT_TRUE(w.host.messages.empty()) << c.text;
        ASSERT_GT(w.Points().size(), 8u) << c.text;
        EXPECT_TRUE(w.Points().front().IsFirst() && w.Points().back().IsLast());
        // The imported points come in selected, as those of a pasted block do.
        EXPECT_TRUE(std::all_of(w.Points().begin(), w.Points().end(), [](auto &p) { return p.IsSelected(); }));
        EXPECT_TRUE(w.site.modified) << c.text;
    }
}

} // namespace
