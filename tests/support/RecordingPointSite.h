/*
 * Stands in for the site that point-editing commands talk to, so a test can run a command without
 * a window and then check what was asked of it. State queries answer from public fields the test
 * sets, most actions append a word to a log, and both dialogs are played from queues filled
 * beforehand. The glyph record is handed out by reference, so edits land in it directly and can be
 * compared afterwards. The free functions below build the outlines such a record starts from.
 */
#pragma once

#include "document/PointCommands.h"

#include <deque>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// A point-edit site for tests: one record, the calls made in order, scripted dialog answers.
// Base is the site interface or one derived from it.
template <typename Base = IPointEditSite>
class CRecordingPointSiteT : public Base {
public:
    CGlyphEditState record;
    bool partSelect = false;
    bool modified = false;
    bool tableShown = false;
    bool cellEditing = false;
    bool canCopy = true;   // the clipboard copy succeeds
    // Widths, vertical metrics and dialog runs go to their own lists instead, so their order
    // relative to these entries is not kept.
    std::vector<std::string> calls;
    std::vector<std::pair<uint16_t, uint16_t>> advances;   // SetAdvanceWidth (glyph, width)
    std::vector<std::pair<int16_t, int16_t>> verticalLines; // SetVerticalMetrics (top, bottom)
    // Dialog answers: nullopt cancels. The add-point answer replaces the request's
    // point kind, x, y and contour end; what the dialog was opened with is kept.
    std::deque<std::optional<CAddPointRequest>> addPointAnswers;
    std::vector<CAddPointRequest> addPointAsked;
    std::deque<std::optional<std::pair<int, int>>> numInputAnswers;
    std::vector<std::pair<int, int>> numInputAsked;
    std::optional<std::vector<COutlinePoint>> overlapResult;   // nullopt: no change

    CGlyphEditState &Record() override { return record; }
    bool PartSelectEnabled() const override { return partSelect; }
    void SetModifiedFlag() override { modified = true; calls.push_back("modified"); }
    void SetAdvanceWidth(uint16_t glyph, uint16_t width) override { advances.emplace_back(glyph, width); }
    void SetVerticalMetrics(const CCharData &data) override
    {
        verticalLines.emplace_back(data.m_nTopLine, data.m_nBottomLine);
    }
    bool IsPointTableShown() const override { return tableShown; }
    bool IsCellEditing() const override { return cellEditing; }
    void SendDeleteToCellEditor() override { calls.push_back("cell-delete"); }
    void EndPointTableEdit() override { calls.push_back("end-edit"); }
    void CommitPointTableEdit() override { calls.push_back("commit-edit"); }
    void RefreshPointTable() override { calls.push_back("table"); }
    void EditPointInTable(int index) override { calls.push_back("table-edit " + std::to_string(index)); }
    void RepaintOutline() override { calls.push_back("repaint"); }
    void FocusOutlineView() override { calls.push_back("focus"); }
    void BeginWaitCursor() override { calls.push_back("wait"); }
    void EndWaitCursor() override { calls.push_back("end-wait"); }
    // The request is recorded before an answer is looked up, so a cancelled run is counted too. An
    // empty queue cancels just as a nullopt entry does.
    bool RunAddPointDialog(CAddPointRequest &request) override
    {
        addPointAsked.push_back(request);
        // The emptiness test must come first, since front() of an empty deque is undefined. A
        // scripted cancel still uses up its entry: with nullopt and then an answer queued, the
        // first run returns false and the second returns true.
        if (addPointAnswers.empty() || !addPointAnswers.front()) {
            if (!addPointAnswers.empty())
                addPointAnswers.pop_front();
            return false;
        }
        // Taken as a copy because pop_front destroys the element.
        const CAddPointRequest answer = *addPointAnswers.front();
        addPointAnswers.pop_front();
        request.pointKind = answer.pointKind;
        request.x = answer.x;
        request.y = answer.y;
        request.contourEnd = answer.contourEnd;
        return true;
    }
    bool RunNumInputDialog(int &x, int &y) override
    {
        numInputAsked.emplace_back(x, y);
        if (numInputAnswers.empty() || !numInputAnswers.front()) {
            if (!numInputAnswers.empty())
                numInputAnswers.pop_front();
            return false;
        }
        // Writes through both references at once, and has to happen before the entry is popped.
        std::tie(x, y) = *numInputAnswers.front();
        numInputAnswers.pop_front();
        return true;
    }
    bool CopySelection() override
    {
        // Logged even when the copy is set to fail, so a test can tell a failed copy from one
        // never tried.
        calls.push_back("copy");
        return canCopy;
    }
    bool CanCopySelection() const override { return canCopy; }
    // The input outline is ignored. Unlike the dialog queues, the scripted result is not used up,
    // so repeated calls give the same answer; without one, result is left untouched.
    bool RemoveOverlap(const std::vector<COutlinePoint> &, std::vector<COutlinePoint> &result) override
    {
        if (!overlapResult)
            return false;
        result = *overlapResult;
        return true;
    }
};

using CRecordingPointSite = CRecordingPointSiteT<>;

// Outline fixtures: points given as (x, y, flags).
inline COutlinePoint Pt(int16_t x, int16_t y, uint16_t flags = PT_ONCURVE) { return {x, y, flags}; }

// A closed contour through the corners, on-curve, optionally selected.
inline std::vector<COutlinePoint> ClosedContour(std::vector<std::pair<int16_t, int16_t>> corners, bool selected = false)
{
    std::vector<COutlinePoint> points;
    for (const auto &[x, y] : corners)
        points.push_back({x, y, uint16_t(PT_ONCURVE | (selected ? PT_SELECTED : 0))});
    // Needs at least one corner, as front() and back() of an empty vector are undefined. A single
    // corner gets both end flags.
    points.front().flags |= PT_FIRST;
    points.back().flags |= PT_LAST;
    return points;
}

// The first outline is taken by value, so the caller's stays as it was. The end flags are kept, so
// the contours stay separate; the second outline's point indices move up by the size of the first.
inline std::vector<COutlinePoint> Join(std::vector<COutlinePoint> a, const std::vector<COutlinePoint> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
