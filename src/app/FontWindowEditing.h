#pragma once

class CChildFrame;
class CCommandRouter;
class CKalmioDoc;
class COutlineEditHost;
class CProgressStatusBar;
class IOutlineViewSource;

// Gives a font document's character window its editing: the select tool on the outline
// view, the point commands and the selection menu's transforms in the frame's command
// chain, the right-click menus, and the coordinates in the status bar. The grid, snap and
// part-selection settings are the document's.
COutlineEditHost *AttachPointEditing(CChildFrame &frame, IOutlineViewSource &source, CKalmioDoc &doc,
                                     CCommandRouter &router, CProgressStatusBar *statusBar);
