#include "FontWindowTest.h"
#include "ScriptedBoxes.h"
#include "support/TempFolder.h"

#include <QApplication>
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
