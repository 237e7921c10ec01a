#pragma once

class CDocTemplate;
class CMainFrame;
class CSettingsStore;
class IDocumentHost;

// Makes the bitmap template open pictures: each in a window of its own inside the main
// window, whose accepted outline goes to the font document's current character.
void InstallBitmapImport(CDocTemplate &bitmapTemplate, CMainFrame &frame, IDocumentHost &host,
                         CSettingsStore *settings);
