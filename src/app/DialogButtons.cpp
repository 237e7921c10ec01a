/*
 * Builds parts that dialogs share, a button row wired to accept and reject and a form of two
 * coordinate fields, each appended to the given layout, so the order of calls sets their place.
 */
#include "app/DialogButtons.h"

#include "app/KalmioDialog.h"
#include "app/NumEdit.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

void AddDialogButtons(CKalmioDialog *dialog, QBoxLayout *layout, bool help)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    if (help)
        buttons->addButton(dialog->MakeHelpButton(), QDialogButtonBox::HelpRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

void AddCoordinateFields(QBoxLayout *layout, CNumEdit *x, CNumEdit *y)
{
    CKalmioDialog::SetControlId(x, 1068);
    CKalmioDialog::SetControlId(y, 1069);
    auto *form = new QFormLayout;
    // The ampersand makes the label's letter a shortcut that focuses the field.
    form->addRow(QString::fromUtf8("&X："), x);
    form->addRow(QString::fromUtf8("&Y："), y);
    layout->addLayout(form);
}
