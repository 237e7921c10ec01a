#pragma once

#include "app/HelpTables.h"

#include <QObject>

#include <functional>
#include <span>

class QWidget;

// Context help over the controls of one window: F1 and What's This over a control, and
// the right-click "ヘルプの表示" (not on edits, which keep their own menu), answered with
// the topic that the control's table gives its id. A control whose table is empty asks
// nothing; a topic marked kNoHelp shows nothing. The window holds it as a member, so that
// it is gone before the window's base class sends its last events.
class CContextHelp : public QObject
{
    Q_OBJECT

public:
    // The table that answers for a control.
    using TableFor = std::function<std::span<const HelpIdPair>(const QWidget *)>;

    CContextHelp(QWidget *window, TableFor tableFor);

    // Watches the window and every widget in it, those added later too.
    void Watch();
    // The topic asked for a control: the table entry of its id, 0 when not listed.
    uint32_t TopicOf(const QWidget *control) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WatchTree(QObject *object);
    void AskHelp(QWidget *control);

    QWidget *m_pWindow;
    TableFor m_tableFor;
};
