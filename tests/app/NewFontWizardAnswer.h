#pragma once

#include "app/newfont/NewFontSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <functional>

// Answers the next new-font wizard as the user would: fill changes the pages' controls
// (it may leave the wizard on any page), then Finish is pressed, or Cancel when cancel.
// The copyrights are filled in when empty (the test settings have none).
// It waits for the wizard: the command may run the event loop before it shows one.
inline void AnswerNewFontWizard(std::function<void(CNewFontSheet &)> fill = {}, bool cancel = false)
{
    QTimer::singleShot(0, [fill = std::move(fill), cancel]() mutable {
        auto *sheet = qobject_cast<CNewFontSheet *>(QApplication::activeModalWidget());
        if (!sheet)
            return AnswerNewFontWizard(std::move(fill), cancel);
        if (cancel)
            return sheet->reject();
        if (fill)
            fill(*sheet);
        while (sheet->currentId() != 3 && sheet->currentPage()->validatePage())
            sheet->next();
        for (int id : {1052, 1054})
            if (auto *edit = qobject_cast<QLineEdit *>(sheet->m_pNamePage->Control(id)); edit && edit->text().isEmpty())
                edit->setText(QStringLiteral("Copyright holder"));
        sheet->button(QWizard::FinishButton)->click();
        // A refused value would wait for a user: the test sees the message and no font.
        if (sheet->isVisible())
            sheet->reject();
    });
}
