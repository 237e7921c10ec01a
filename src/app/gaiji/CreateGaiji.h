#pragma once

#include <QString>

class CEudcLinks;
class CMainFrame;

// The two roads to a gaiji file open in gaiji mode. Both set the main frame's link face
// (the face the file serves, "Windows標準" for the all-faces link) and view face (the
// face that draws the file's characters around them).

// The create-gaiji command: with a font open, another instance runs it. Otherwise the
// link dialog decides the file; a new file is made from the gaiji template (never the
// default gaiji file), the links are written, and the file opens in gaiji mode.
void CreateGaiji(CMainFrame &frame, CEudcLinks &links);

// Results of OpenEUDC.
enum OpenEudcResult : int {
    OPEN_EUDC_OPENING = 0,   // the linked file is being opened (look at the document after)
    OPEN_EUDC_NO_LINK = 1,   // the face has no link
    OPEN_EUDC_NO_FACE = 2,   // the face is empty
};

// Opens the gaiji file linked to face (exactly that name, or EUDC_ALL_FACES) in gaiji mode.
int OpenEUDC(CMainFrame &frame, const CEudcLinks &links, const QString &face);
