#pragma once

#include <QString>

#include <functional>

struct CClipboardContents;
class CCommandTarget;
class CKalmioDoc;
class IPointEditSite;
class QWidget;

// The active character window as the clipboard commands reach it: null without one.
using ClipboardSiteProvider = std::function<IPointEditSite *()>;

// What the system clipboard offers now: the outline block and the Rich Text Format text.
CClipboardContents ReadClipboard();

// Puts the wholly selected contours of the site's character on the system clipboard;
// false when nothing was put there.
bool CopyOutlineToClipboard(CKalmioDoc &doc, IPointEditSite &site);

// Registers copy, paste and the character import (with their update handlers) on a
// character window's command target. codeBarCharacter gives the code bar's character,
// the import dialog's first character; parent owns the dialog. beforeCommand runs first
// in every handler (it finishes a pending nudge of the view).
void RegisterClipboardCommands(CCommandTarget &target, ClipboardSiteProvider site, CKalmioDoc &doc, QWidget *parent,
                               std::function<QString()> codeBarCharacter, std::function<void()> beforeCommand = {});
