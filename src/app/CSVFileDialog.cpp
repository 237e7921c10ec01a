/*
 * Builds the save dialog for a glyph CSV export by adding one check box to Qt's file dialog.
 */
#include "app/CSVFileDialog.h"

#include <QCheckBox>
#include <QLayout>

QStringList GlyphCsvNameFilters()
{
    return {QString::fromUtf8("CSVﾌｧｲﾙ (*.csv)"), QString::fromUtf8("すべてのﾌｧｲﾙ (*)")};
}

CCSVFileDialog::CCSVFileDialog(QWidget *parent)
    : QFileDialog(parent), m_pWidthBox(nullptr)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // The export asks its own question about an existing file.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("csv"));
    setNameFilters(GlyphCsvNameFilters());
    m_pWidthBox = new QCheckBox(QString::fromUtf8("文字幅を保存(&W)"), this);
    if (layout())
        layout()->addWidget(m_pWidthBox);
    // clicked comes from user clicks and click(), not from setChecked(), so code that sets the box
    // must set m_bSaveWidths too.
    connect(m_pWidthBox, &QCheckBox::clicked, this, [this](bool checked) { m_bSaveWidths = checked; });
}
