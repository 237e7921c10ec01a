#pragma once

class CMainFrame;

// View "文字一覧(&H)": opens the character list of the font document when it is an
// installed font, or closes the list that is open (the item is checked while it is).
void RegisterCharListCommand(CMainFrame &frame);
