#pragma once

#include "app/HelpTables.h"

#include <QString>

#include <cstdint>

class QWidget;

// Context help: the topic texts and dialog pages installed with the program in its
// "Help" folder. A dialog asks for a topic on F1 or What's This over a control, and for
// its page with its Help button. Tests put a recording service in place.
class CHelpService
{
public:
    virtual ~CHelpService() = default;

    static CHelpService &Instance();
    // Replaces the service (null restores the program's own); returns the previous one.
    static CHelpService *SetInstance(CHelpService *service);

    // The popup of one topic beside control; kNoHelp shows nothing.
    virtual void ShowTopic(uint32_t topic, QWidget *control);
    // The help page of a dialog resource in the help window.
    virtual void ShowPage(int dialogId, QWidget *parent);
    // The help contents.
    void ShowContents(QWidget *parent) { ShowPage(0, parent); }

    static QString HelpFolder();
    // "index.html" for 0, else "dlg<id>.html", inside the help folder.
    static QString PagePath(int dialogId);
    // The text of a topic from its dialog's page; empty when the page has none.
    static QString TopicText(uint32_t topic);
};
