#pragma once

#include "document/PointCommands.h"

// The last values of the transform dialogs, kept by the document so that each dialog
// opens with them.
struct CTransformValues {
    int rotateAngle = 0;
    int vertSlantAngle = 0;     // up/down slant
    int horzSlantAngle = 0;     // left/right slant
    int scaleMode = 0;          // 0: one percentage for both directions
    int scalePercent = 100;
    int scaleX = 100;
    int scaleY = 100;
    int moveMode = 0;           // 0: relative
    int moveX = 0;
    int moveY = 0;
};

// The selection menu's transforms, applied with what their dialogs returned. Each keeps
// its values for the next dialog, changes the selected points about the transform centre
// and records the change as one undo entry; a value that changes nothing records nothing.
class CTransformCommands {
public:
    CTransformCommands(IPointEditSite &site, CTransformValues &values) : m_site(site), m_values(values) {}

    void Rotate(int degrees);
    void VertSlant(int degrees);
    void HorzSlant(int degrees);
    void Scale(int mode, int percent, int xPercent, int yPercent);
    // Relative (mode 0) by (x, y), else the transform centre to (x, y).
    void Move(int mode, int x, int y);

    // The transform centre dialog: the first anchor (0..8) on the centre, else 9 (any).
    int CenterChoice() const;
    // Puts the centre on anchor 0..8, or at (x, y) for 9; no undo entry, no modified flag.
    void SetCenter(int choice, int x, int y);

private:
    void RecordChange();

    IPointEditSite &m_site;
    CTransformValues &m_values;
};
