#pragma once

#include "document/CharData.h"

#include <cstdint>
#include <vector>

// What the add-point dialog is opened with and what it hands back.
struct CAddPointRequest {
    bool disableContourEnd = false;
    bool disableOffCurve = false;
    int pointKind = 0;          // 0 on-curve, 1 off-curve
    int x = 0;
    int y = 0;
    bool contourEnd = false;
};

// The character window a point command works in: its edit record, the document's
// settings and flags, and the windows that show the record. The commands know nothing
// else of the program, so each runs in a test against a recording site.
class IPointEditSite {
public:
    virtual ~IPointEditSite() = default;

    virtual CGlyphEditState &Record() = 0;
    virtual bool PartSelectEnabled() const = 0;
    virtual void SetModifiedFlag() = 0;
    // The glyph's advance in the horizontal metrics (undo and redo restore it).
    virtual void SetAdvanceWidth(uint16_t glyph, uint16_t width) = 0;
    // The vertical form's metrics from the record's top and bottom lines (undo and redo of
    // a line change restore them).
    virtual void SetVerticalMetrics(const CCharData &data) = 0;

    // The numeric point table.
    virtual bool IsPointTableShown() const = 0;
    virtual bool IsCellEditing() const = 0;
    // A Delete key press and release for the cell editor.
    virtual void SendDeleteToCellEditor() = 0;
    // Commits a pending cell edit and hides the cell editor.
    virtual void EndPointTableEdit() = 0;
    // Commits a pending cell edit and repaints the table.
    virtual void CommitPointTableEdit() = 0;
    virtual void RefreshPointTable() = 0;
    // Scrolls the point's row into view and opens the cell editor on its x value.
    virtual void EditPointInTable(int index) = 0;

    // The outline view.
    virtual void RepaintOutline() = 0;
    virtual void FocusOutlineView() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Dialogs; false when cancelled.
    virtual bool RunAddPointDialog(CAddPointRequest &request) = 0;
    virtual bool RunNumInputDialog(int &x, int &y) = 0;

    // The clipboard copy of the wholly selected contours (cut copies first); false when
    // nothing was copied, so that a cut never deletes what it could not copy.
    virtual bool CopySelection() = 0;
    // A clipboard copy can be made at all.
    virtual bool CanCopySelection() const = 0;
    // Overlap removal into result; false when it changed nothing.
    virtual bool RemoveOverlap(const std::vector<COutlinePoint> &points, std::vector<COutlinePoint> &result) = 0;
};

// The first and last point of the contour of point i: the nearest first point at or
// before i, and the nearest last point at or after i (the outline's last point when no
// last point follows, that is in a contour still being drawn).
int ContourFirstPoint(const std::vector<COutlinePoint> &points, int i);
int ContourLastPoint(const std::vector<COutlinePoint> &points, int i);
// The outline has points and its last contour is closed.
bool IsOutlineClosed(const std::vector<COutlinePoint> &points);
// Some closed contour has every point selected.
bool HasWholeSelectedContour(const std::vector<COutlinePoint> &points);

// The point editing commands on the active character window. Each changing command
// commits a pending cell edit first, and ends with the change epilogue: the record's
// changed flag, the document's modified flag, an undo snapshot, the selection box, a
// repaint and the point table. A command that changes nothing leaves no history entry.
class CPointCommands {
public:
    explicit CPointCommands(IPointEditSite &site) : m_site(site), m_record(site.Record()) {}

    void SelectAllPoints();
    void DeselectAllPoints();
    void DeleteSelectedPoints();
    void OnEditCut();
    // Deletes one point by the contour rule, without the epilogue.
    void DeletePoint(int index);
    void OnPopupDeletePoint(int popup);
    void InsertPoint(int popup, bool onCurve);
    void OnPopupToOnCurve(int popup);
    void OnPopupToOffCurve(int popup);
    void EditPointCoords(int popup);
    void OnEditToOnCurve();
    void OnEditToOffCurve();
    void AddControlPoint();
    void ReverseSelectedContours();
    void DeleteDuplicatePoints();
    void DeleteOverlapOutlines();
    void UndoEdit();
    void RedoEdit();

    // Update predicates of the commands above.
    bool CanSelectAll() const;
    bool CanDeselectAll() const;
    bool CanDelete() const;
    bool CanPopupToOnCurve(int popup) const;
    bool CanPopupToOffCurve(int popup) const;
    bool HasSelectedPoint() const;
    bool CanAddControlPoint() const;
    bool HasWholeSelectedContour() const;
    bool CanCut() const;
    bool IsOutlineClosed() const;
    bool CanUndo() const { return m_record.CanUndo(); }
    bool CanRedo() const { return m_record.CanRedo(); }

    // Records a change that was made: changed flag, modified flag, undo snapshot,
    // selection box, repaint, point table.
    void ChangeEpilogue();

private:
    std::vector<COutlinePoint> &Points() { return m_record.m_charData.m_aPoints; }
    const std::vector<COutlinePoint> &Points() const { return m_record.m_charData.m_aPoints; }
    bool ValidIndex(int i) const { return i >= 0 && i < int(Points().size()); }
    // Deletes point i, or its whole contour s..e when that has three points or fewer;
    // returns the lowest index removed.
    int DeleteByContourRule(int i, int last);
    // Inserts a point at index, keeping the open contour's start on its point.
    void InsertAt(int index, COutlinePoint pt);
    void EraseRange(int first, int last);
    // The epilogue of a command that removed points: as ChangeEpilogue, but the selection
    // box is shown again where the selection allows one, its transform centre moved to the
    // box's middle when centreBox is set.
    void RemovalEpilogue(bool centreBox);
    void StepHistory(bool forward);

    IPointEditSite &m_site;
    CGlyphEditState &m_record;
};
