#pragma once

class CKalmioApp;
class CKalmioDoc;

// The View menu's commands that move a character window to another character: another
// character by its code (in gaiji mode through the gaiji code picker), the previous and
// the next character, each in the active window or a new one.
void RegisterNavigationCommands(CKalmioDoc &doc, CKalmioApp &app);
