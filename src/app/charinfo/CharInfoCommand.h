#pragma once

class CKalmioDoc;
class CMainFrame;

// Command 32922 on the document's link of the command chain, enabled except in gaiji
// mode: commits a pending cell edit of the point table, fills the page fields from the
// active character and runs the character information sheet, which lives as long as the
// document (its removed vertical page included). OK and Apply post WM_CHARINFO_APPLY to
// the main frame, which has the document apply them (OnCharInfoApplied).
void RegisterCharInfoCommand(CKalmioDoc &doc, CMainFrame &frame);

// What the main frame does with WM_CHARINFO_APPLY: a pending cell edit is committed
// first, then the document applies the sheet to the active character.
void ApplyCharInfoToActiveCharacter(CKalmioDoc &doc, CMainFrame &frame);
