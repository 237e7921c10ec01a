#pragma once

class CKalmioDoc;
class QMdiArea;
class QWidget;

// File menu's glyph CSV commands on the font document's link of the command chain:
// import (a file chosen, its contours appended to the active character) and export (the
// CSV save dialog, a question before an existing file is replaced). A pending cell edit of
// the point table is committed first; window parents the dialogs.
void RegisterGlyphCsvCommands(CKalmioDoc &document, QMdiArea &mdi, QWidget &window);
