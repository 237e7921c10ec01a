/*
 * Applies the transforms to the selected points of the site's record and remembers the dialog
 * values in the shared CTransformValues. Each transform stores its values first, edits the points
 * through a short-lived COutlineSelection, and then calls RecordChange(). SetCenter() moves only
 * the transform centre, so it repaints without recording anything.
 */
#include "document/TransformCommands.h"

#include "document/OutlineSelection.h"

void CTransformCommands::RecordChange()
{
    // Must run after the points have changed, since it closes the edit that was just made.
    CPointCommands(m_site).ChangeEpilogue();
}

void CTransformCommands::Rotate(int degrees)
{
    // Whole turns reduce to 0 and end here with nothing recorded: 360 and -720 both give 0, while
    // 450 is remembered as 90.
    m_values.rotateAngle = degrees % 360;
    if (m_values.rotateAngle == 0)
        return;
    COutlineSelection(m_site.Record()).RotateSelection(degrees);
    RecordChange();
}

void CTransformCommands::VertSlant(int degrees)
{
    m_values.vertSlantAngle = degrees;
    if (degrees == 0)
        return;
    COutlineSelection(m_site.Record()).SlantSelectionV(degrees);
    RecordChange();
}

void CTransformCommands::HorzSlant(int degrees)
{
    m_values.horzSlantAngle = degrees;
    if (degrees == 0)
        return;
    COutlineSelection(m_site.Record()).SlantSelectionH(degrees);
    RecordChange();
}

void CTransformCommands::Scale(int mode, int percent, int xPercent, int yPercent)
{
    m_values.scaleMode = mode;
    m_values.scalePercent = percent;
    // One percentage overrides both directions before they are stored, so scaleX and scaleY hold
    // what was really applied.
    if (mode == 0)
        xPercent = yPercent = percent;
    m_values.scaleX = xPercent;
    m_values.scaleY = yPercent;
    CGlyphEditState &record = m_site.Record();
    const auto c = record.m_ptXformCenter;
    // Each percentage is passed as a ratio over 100, about the transform centre.
    COutlineSelection(record).ScaleSelection(c.x, c.y, xPercent, 100, yPercent, 100);
    RecordChange();
}

void CTransformCommands::Move(int mode, int x, int y)
{
    m_values.moveMode = mode;
    m_values.moveX = x;
    m_values.moveY = y;
    CGlyphEditState &record = m_site.Record();
    const auto c = record.m_ptXformCenter;
    // An absolute target becomes an offset from the centre: centre (100, 50) and target (300, 50)
    // give (200, 0). Moving the centre by the same offset below lands it exactly on the target.
    const int dx = mode == 0 ? x : x - c.x, dy = mode == 0 ? y : y - c.y;
    COutlineSelection selection(record);
    selection.OffsetSelection(dx, dy);
    selection.OffsetTransformCenter(dx, dy);
    RecordChange();
}

int CTransformCommands::CenterChoice() const
{
    CGlyphEditState &record = m_site.Record();
    const auto anchors = COutlineSelection(record).GetNineAnchors();
    // Where anchors coincide, the lowest index wins.
    for (int i = 0; i < 9; ++i)
        if (anchors[i].x == record.m_ptXformCenter.x && anchors[i].y == record.m_ptXformCenter.y)
            return i;
    return 9;
}

void CTransformCommands::SetCenter(int choice, int x, int y)
{
    CGlyphEditState &record = m_site.Record();
    // Any choice outside 0..9 leaves the centre where it is.
    if (choice >= 0 && choice < 9)
        record.m_ptXformCenter = COutlineSelection(record).GetNineAnchors()[choice];
    else if (choice == 9)
        record.m_ptXformCenter = {x, y};
    m_site.RepaintOutline();
}
