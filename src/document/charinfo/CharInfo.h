#pragma once

#include "document/charinfo/SideBearingPresets.h"

#include <cstdint>

class CGlyphEditState;
class CKalmioDoc;

// The fields of the character information sheet's two pages, in font units, with the
// bottom line as a y (negative below the base line). The pages keep
//   width = box width + left + right          height = top - bottom
//   top side bearing = top - yMax             bottom side bearing = yMin - bottom
// Values are as typed (int); the rules compute wide and saturate to int, and leaving a
// page checks the ranges.
struct CCharInfoValues {
    // Horizontal page.
    int advanceWidth = 0;
    int leftSideBearing = 0;
    int rightSideBearing = 0;
    bool setWidthBySideBearing = false;
    bool moveVertCenterWithLsb = false;
    bool widthLocked = false;
    int referenceLsb = 0;           // the left side bearing the centre line last followed
    int boxWidth = 0;               // of the outline, fixed for the run
    // Vertical page.
    int topLine = 0;
    int bottomLine = 0;
    int topSideBearing = 0;
    int bottomSideBearing = 0;
    bool setHeightBySideBearing = false;
    int height = 0;
    int vertCenter = 0;
    int16_t boxTop = 0;             // yMax of the outline
    int16_t boxBottom = 0;          // yMin of the outline
    bool topBottomLocked = false;
    bool centreLocked = false;      // the record's lock, or the half-width rule
    // Sheet.
    bool openOnVerticalPage = false;
    bool vertCenterIsHalfWidth = false;

    // The linked updates while the user types: the edit named changed, the rest follows.
    void FollowWidth();             // right side bearing
    void FollowSideBearings();      // width, from left and right
    void FollowTop();               // top side bearing and height
    void FollowBottom();            // bottom side bearing and height
    void FollowTopSideBearing();    // top and height
    void FollowBottomSideBearing(); // bottom and height
    // A preset chosen on the horizontal page (left, right) or the vertical one (top,
    // bottom side bearings).
    void TakeHorizontalPreset(const SideBearingPair &pair);
    void TakeVerticalPreset(const SideBearingPair &pair);

    // The message that keeps the user on the page, or nullptr when its values may leave.
    const char *CheckHorizontalPage() const;
    const char *CheckVerticalPage() const;
    // After the horizontal page passed its check: the centre line at half the width under
    // the half-width rule, else moved with the left side bearing when that is asked.
    void LeaveHorizontalPage();
};

// The character information command's document side: it fills the page fields from the
// active character before each run, remembers what they started from, and applies what
// the user changed since the start or the last apply.
class CCharInfo {
public:
    CCharInfoValues m_pages;

    // The pages from the record's outline box, its glyph's advance width, its metric lines
    // and locks, and the document's settings; the start values are the pages' values.
    void Prepare(const CKalmioDoc &doc, const CGlyphEditState &record);
    // Writes into the record and the font's metrics exactly what differs from the start
    // values (width, left side bearing as a move of every point, top and bottom, centre
    // line), which then become the start values, and stores the sheet's switches (the two
    // side-bearing switches in the settings when they changed). A change of the
    // character is one undo step, with the changed and modified flags and the window's
    // refresh; true when there was one.
    bool Apply(CKalmioDoc &doc, CGlyphEditState &record);

private:
    struct StartValues {
        int width = 0, leftSideBearing = 0, top = 0, bottom = 0, centre = 0;
    } m_start;
};
