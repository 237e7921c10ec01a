#pragma once

#include <QFileDialog>

class QCheckBox;

// The save dialog of the glyph CSV export: the program's own file dialog (not the
// desktop's, which could not take the box) with "文字幅を保存(&W)" below its fields.
// The box starts unchecked; m_bSaveWidths follows every click on it.
class CCSVFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CCSVFileDialog(QWidget *parent = nullptr);

    bool m_bSaveWidths = false;
    QCheckBox *WidthBox() const { return m_pWidthBox; }

private:
    QCheckBox *m_pWidthBox;
};

// The name filters of the glyph CSV dialogs.
QStringList GlyphCsvNameFilters();
