#pragma once

#include "document/options/EditOptions.h"

class CKalmioDoc;
class CMainFrame;
class QMdiArea;

// Command 32918 on the document's link of the command chain: fills the page fields from
// the document and runs the options sheet, which lives as long as the document (its
// removed vertical page and the page it reopens on included). OK and Apply post
// WM_OPTIONS_APPLY to the main frame.
void RegisterEditOptionsCommand(CKalmioDoc &doc, CMainFrame &frame);

// After the document applied the options: repaints the character windows whose grid is
// shown when the grid size changed, and every one when the real-body offsets did.
void RepaintAfterEditOptions(QMdiArea &area, const CEditOptionsChange &change);
