#include "app/CSVFileDialog.h"

#include "FontWindowTest.h"
#include "ScriptedBoxes.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The program with a font of its own open in one character window.
class GlyphTools : public FontWindowTest {
protected:
    GlyphTools() { std::filesystem::copy_file(std::string(KALMIO_PROGRAM_DIR) + "/System/Kalmio2P.bin", fontPath); }
    QString FontPath() const override { return QString::fromStdString(fontPath); }
    std::vector<COutlinePoint> &Points() { return Record().m_charData.m_aPoints; }
    // The square from (lo, lo) to (hi, hi), clockwise, as the rectangle tool draws it.
    static std::vector<COutlinePoint> Square(int16_t lo, int16_t hi)
    {
        return {{lo, lo, PT_FIRST | PT_ONCURVE}, {lo, hi, PT_ONCURVE}, {hi, hi, PT_ONCURVE},
                {hi, lo, PT_ONCURVE | PT_LAST}};
    }

    ScriptedBoxes boxes;
    CTempFolder folder;
    std::string fontPath = folder.File("own.ttf");
};

} // namespace

TEST_F(GlyphTools, TheThinningFilterOfTheMenuThinsASquareAndUndoBringsItBack)
{
    ASSERT_GE(app.m_aFilters.size(), 2u);
    ASSERT_EQ(app.m_aFilters[1].m_strName, QString::fromUtf8("細字"));
    Points() = Square(0, 1000);
    Record().PushUndo(Record().m_charData);

    ASSERT_TRUE(Send(app.m_aFilters[1].m_nCommandId));
    int16_t minX = 1000, maxX = 0, minY = 1000, maxY = 0;
    for (const COutlinePoint &p : Points()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The default settings move the vertical edges inwards by the same amount, no more.
    EXPECT_GT(minX, 0);
    EXPECT_LT(minX, 50);
    EXPECT_EQ(minX + maxX, 1000);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 1000);
    EXPECT_TRUE(app.FontDocument()->IsModified());
    EXPECT_TRUE(boxes.asked.empty());

    ASSERT_TRUE(Send(57643));
    EXPECT_EQ(Points(), Square(0, 1000));
}

TEST_F(GlyphTools, TheSettingsCommandOpensTheChosenPluginsDialog)
{
    std::vector<QString> shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        shown.push_back(dialog->windowTitle());
        // The filter choice is taken as preselected; the plug-in's dialog is cancelled.
        if (shown.size() == 1)
            dialog->accept();
        else
            dialog->reject();
    });
    answer.start(10);
    ASSERT_TRUE(Send(33006));
    answer.stop();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QString::fromUtf8("フィルタの選択"));
    EXPECT_EQ(shown[1], QString::fromUtf8("角立ての環境設定　Ver1.0"));
}

namespace {

// Answers the next file dialog with path; for the CSV save dialog the width box is
// clicked clicks times first.
void AnswerFileDialog(const QString &path, int clicks = 0)
{
    QTimer::singleShot(0, [path, clicks] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto *csv = qobject_cast<CCSVFileDialog *>(dialog))
            for (int i = 0; i < clicks; ++i)
                csv->WidthBox()->click();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();  // as the Open or Save button does
    });
}

} // namespace

TEST_F(GlyphTools, TheCsvCommandsExportAndImportTheCharacter)
{
    const QString csv = QString::fromStdString(folder.File("a.csv"));
    Points() = Square(100, 700);
    AnswerFileDialog(csv, 1);
    ASSERT_TRUE(Send(32837));
    const std::string written = ReadBytes(csv.toStdString());
    ASSERT_TRUE(written.starts_with("\x95\xb6\x8e\x9a\x95\x9d=")) << written;
    EXPECT_TRUE(written.ends_with("\r\n1,100,100\r\n2,100,700\r\n2,700,700\r\n2,700,100\r\n")) << written;

    // An existing file is replaced only when the user says yes.
    boxes.answer = IDNO;
    Points() = Square(0, 10);
    Record().PushUndo(Record().m_charData);
    AnswerFileDialog(csv);
    ASSERT_TRUE(Send(32837));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].first, csv + QString::fromUtf8("\nこのﾌｧｲﾙはすでに存在します。\n上書きしますか?"));
    EXPECT_EQ(ReadBytes(csv.toStdString()), written);

    // Import appends the file's square; one undo takes it away again.
    AnswerFileDialog(csv);
    ASSERT_TRUE(Send(32838));
    ASSERT_EQ(Points().size(), 8u);
    EXPECT_EQ(std::vector<COutlinePoint>(Points().begin() + 4, Points().end()), Square(100, 700));
    ASSERT_TRUE(Send(57643));
    EXPECT_EQ(Points(), Square(0, 10));
}

TEST(CsvFileDialog, TheWidthBoxHandsBackItsLastState)
{
    CCSVFileDialog dialog;
    EXPECT_FALSE(dialog.m_bSaveWidths);
    EXPECT_FALSE(dialog.WidthBox()->isChecked());
    dialog.WidthBox()->click();
    EXPECT_TRUE(dialog.m_bSaveWidths);
    dialog.WidthBox()->click();
    EXPECT_FALSE(dialog.m_bSaveWidths);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

TEST(UserTools, RowsOfToolCsvBecomeToolsMenuCommandsThatStartTheirProgram)
{
    CTempFolder folder;
    const std::string script = folder.File("record.sh");
    WriteBytes(script, "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/out\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // A name, a command line; an empty line; the flag H; four fields; one field.
    WriteBytes(folder.File("tool.csv"), "Viewer,/bin/true\r\n\r\nRecord," + script + " first,H\r\nFour,/bin/true,,x\r\nOne\r\n");
    CKalmioApp::SetProgramFolder(QString::fromStdString(folder.Path().string()));
    {
        CKalmioApp app;
        ASSERT_TRUE(app.InitInstance({}));
        EXPECT_TRUE(app.m_aFilters.empty());
        ASSERT_EQ(app.m_aTools.size(), 3u);
        EXPECT_EQ(app.m_aTools[0].m_strName, QStringLiteral("Viewer"));
        EXPECT_EQ(app.m_aTools[0].m_nCommandId, 33030);
        EXPECT_EQ(app.m_aTools[1].m_nCommandId, 33032);
        EXPECT_EQ(app.m_aTools[1].m_strFlags, QStringLiteral("H"));
        EXPECT_EQ(app.m_aTools[2].m_nCommandId, 33033);
        EXPECT_EQ(app.m_aTools[2].m_strFlags, QString());
        QStringList menu;
        for (QAction *item : app.MainFrame()->menuBar()->actions())
            if (QMenu *tools = item->menu(); tools && !tools->actions().isEmpty() &&
                                             CCommandRouter::CommandId(tools->actions().first()) == 32847)
                for (QAction *entry : tools->actions())
                    if (CCommandRouter::CommandId(entry) >= 33030 && CCommandRouter::CommandId(entry) < 33080)
                        menu.append(entry->text());
        EXPECT_EQ(menu, (QStringList{"Viewer", "Record", "Four"}));

        ASSERT_TRUE(app.MainFrame()->SendCommand(33032));
        // The tool runs on its own; its record of the arguments shows when it is done.
        const std::string out = folder.File("out");
        for (int i = 0; i < 500 && ReadBytes(out).empty(); ++i)
            QThread::msleep(20);
        EXPECT_EQ(ReadBytes(out), "first " + std::to_string(app.MainFrame()->winId()) + "\n");
        app.MainFrame()->hide();
        app.ExitInstance();
    }
    // Code page 932 text, and no more than 50 tools.
    std::string rows = "\xc2\xb0\xd9,/bin/true\n";  // ﾂｰﾙ
    for (int i = 0; i < 60; ++i)
        rows += "T" + std::to_string(i) + ",/bin/true\n";
    WriteBytes(folder.File("tool.csv"), rows);
    {
        CKalmioApp app;
        ASSERT_TRUE(app.InitInstance({}));
        ASSERT_EQ(app.m_aTools.size(), 50u);
        EXPECT_EQ(app.m_aTools[0].m_strName, QString::fromUtf8("ﾂｰﾙ"));
        EXPECT_EQ(app.m_aTools.back().m_nCommandId, 33079);
        app.MainFrame()->hide();
        app.ExitInstance();
    }
    CKalmioApp::SetProgramFolder(QStringLiteral(KALMIO_PROGRAM_DIR));
}
