#pragma once

class CChildFrame;
class CKalmioView;
class QPaintDevice;
class QPrinter;
class QWidget;

// The one printer of the program: printer setup changes its settings (paper, orientation,
// margins) and every later print and preview of the session uses them.
QPrinter &ProgramPrinter();

// Printer setup (File menu): the page setup dialog over the program's printer.
void RunPrintSetup(QWidget *parent);

// Print (Ctrl+P, with the print dialog), print without the dialog (to the default
// printer; the dialog when there is none) and print preview of a character window.
void RegisterPrintCommands(CChildFrame &frame);

// Paints the view's layers on a page the way the screen shows them: the same painter and
// mapping, one device pixel per logical unit, over the whole page. The printer keeps its
// screen resolution, so the character prints as large as the screen shows it. False when
// the device cannot be painted on.
bool PrintOutlineView(const CKalmioView &view, QPaintDevice &page);
