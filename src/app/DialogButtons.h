#pragma once

class CKalmioDialog;
class CNumEdit;
class QBoxLayout;

// OK and Cancel, with the Help button when asked, last in a dialog's layout.
void AddDialogButtons(CKalmioDialog *dialog, QBoxLayout *layout, bool help = true);
// The "&X：" and "&Y：" fields (edits 1068 and 1069) of the point dialogs.
void AddCoordinateFields(QBoxLayout *layout, CNumEdit *x, CNumEdit *y);
