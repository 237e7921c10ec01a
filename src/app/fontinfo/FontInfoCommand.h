#pragma once

class CKalmioDoc;
class CMainFrame;

// Command 32796 on the document's link of the command chain: the font information sheet
// over the document's names and metrics (the metrics page alone in gaiji mode). OK and
// Apply store what changed and repaint the character windows.
void RegisterFontInfoCommand(CKalmioDoc &doc, CMainFrame &frame);
