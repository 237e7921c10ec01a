#pragma once

class CMainFrame;

// Tools' run macro (33101: the macro dialog, then the run with the current application
// object, then the error dialog when it failed) and stop macro (33104) on the main frame.
void RegisterMacroCommands(CMainFrame &frame);
