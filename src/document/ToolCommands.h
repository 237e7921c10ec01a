#pragma once

#include "document/PointCommands.h"

// The enabled and pressed state of a command's button.
struct CCommandState {
    bool enabled = false;
    bool checked = false;
};

// The drawing toolbar's tool commands and the shape palettes' style commands on the
// active character window. They set the record's tool fields only: no change flag, no
// history. A tool chosen twice in a row (for the tools that care) stays after each use.
class CToolCommands {
public:
    explicit CToolCommands(IPointEditSite &site) : m_site(site), m_record(site.Record()) {}

    // false for an id that is not a tool command.
    bool OnToolCommand(int id);
    CCommandState UpdateToolCommand(int id) const;

    // The rectangle palette's and ellipse palette's styles; false for another id.
    bool OnShapeStyleCommand(int id);

private:
    IPointEditSite &m_site;
    CGlyphEditState &m_record;
};

// The contour commands of the Edit menu: join, cut, alignment tools, mirror and centring.
// Each changing command ends with the change epilogue.
class CContourCommands {
public:
    explicit CContourCommands(IPointEditSite &site) : m_site(site), m_record(site.Record()) {}

    void OnJoinContours();
    void OnCutContour();
    void OnAlignVertical() { ChooseAlignTool(TOOL_VERT_ALIGN); }
    void OnAlignHorizontal() { ChooseAlignTool(TOOL_HORZ_ALIGN); }
    // About the transform centre, for the wholly selected contours; their winding stays.
    void OnMirrorHorizontal() { Mirror(true); }
    void OnMirrorVertical() { Mirror(false); }
    // Centres the selected points in the glyph's advance width.
    void OnCenterLeftRight(uint16_t advance);
    // Centres them between the top and bottom lines (the font's ascent and descent while
    // the lines are locked).
    void OnCenterTopBottom(int ascent, int descent);

    bool CanJoinContours() const;
    bool CanCutContour() const;
    bool CanMirror() const;
    bool HasSelectedPoint() const;
    // The update of an alignment tool's command; it puts a stranded alignment tool back
    // to select when nothing is selected any more.
    CCommandState UpdateAlignCommand(int tool);

private:
    std::vector<COutlinePoint> &Points() { return m_record.m_charData.m_aPoints; }
    void ChooseAlignTool(int tool);
    void Mirror(bool horizontal);
    void CenterSelection(bool horizontal, int target);
    // The two selected points, in order.
    std::pair<int, int> SelectedPair() const;

    IPointEditSite &m_site;
    CGlyphEditState &m_record;
};
