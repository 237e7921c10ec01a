#include "app/MessageBox.h"
#include "app/TransformDialogs.h"

#include "ScriptedBoxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

TEST(TransformDialogs, RangesKeepTheDialogOpenWithTheRangeMessage)
{
    struct Case { const char *text; bool accepted; };
    for (const Case c : {Case{"4000", false}, {"-3001", false}, {"3000", true}, {"-3000", true}}) {
        ScriptedBoxes boxes;
        CGuideLineDlg dlg;
        dlg.show();
        dlg.m_pAngleEdit->setText(QStringLiteral("0"));
        dlg.m_pOffsetEdit->setText(QString::fromLatin1(c.text));
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.text;
        if (!c.accepted) {
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8("-3000 から 3000 までの整数を入力してください。"));
            EXPECT_EQ(dlg.focusWidget(), dlg.m_pOffsetEdit);
        }
    }

    struct AngleCase { CAngleDlg *dlg; const char *text; const char *message; };
    CRotateDlg rotate;
    CVertSlantDlg vert;
    CHorzSlantDlg horz;
    for (const AngleCase c : {AngleCase{&rotate, "361", "-360 から 360 までの整数を入力してください。"},
                              {&vert, "90", "-89 から 89 までの整数を入力してください。"},
                              {&horz, "-90", "-89 から 89 までの整数を入力してください。"},
                              {&rotate, "abc", "整数を入力してください。"}}) {
        ScriptedBoxes boxes;
        c.dlg->show();
        c.dlg->m_pAngleEdit->setText(QString::fromLatin1(c.text));
        c.dlg->accept();
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.text;
        EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8(c.message));
    }
}

TEST(TransformDialogs, RotationIsStoredModulo360WithItsSign)
{
    EXPECT_EQ(CRotateDlg::NormalizedAngle(360), 0);
    EXPECT_EQ(CRotateDlg::NormalizedAngle(-360), 0);
    EXPECT_EQ(CRotateDlg::NormalizedAngle(-90), -90);
    EXPECT_EQ(CRotateDlg::NormalizedAngle(-450), -90);
}

TEST(TransformDialogs, ScaleRefusesZeroAndShowsTheFieldsOfItsMode)
{
    ScriptedBoxes boxes;
    CScaleDlg dlg;
    dlg.m_nPercent = 0;
    dlg.m_nPercentX = dlg.m_nPercentY = 100;
    dlg.show();
    EXPECT_TRUE(dlg.m_pPercentEdit->isVisible());
    EXPECT_FALSE(dlg.m_pXEdit->isVisible());
    dlg.accept();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8("1 から 10000 までの整数を入力してください。"));
    dlg.m_wndMode->setCurrentIndex(1);
    EXPECT_EQ(dlg.m_nMode, 1);
    EXPECT_FALSE(dlg.m_pPercentEdit->isVisible());
    EXPECT_TRUE(dlg.m_pYEdit->isVisible());
}

TEST(TransformDialogs, OnlyTheArbitraryAnchorMakesTheCentreEditable)
{
    CTransformCenterDlg dlg;
    dlg.m_nAnchor = 4;
    dlg.m_nX = 100;
    dlg.show();
    EXPECT_TRUE(dlg.m_anchors[4]->isChecked());
    EXPECT_TRUE(dlg.m_pXEdit->isReadOnly());
    dlg.m_anchors[9]->click();
    EXPECT_FALSE(dlg.m_pXEdit->isReadOnly());
    EXPECT_FALSE(dlg.m_pYEdit->isReadOnly());
    dlg.m_anchors[0]->click();
    EXPECT_TRUE(dlg.m_pYEdit->isReadOnly());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
}

TEST(TransformDialogs, MoveKeepsModeAndDistances)
{
    CMoveDlg dlg;
    dlg.m_nMode = 1;
    dlg.m_nX = -20;
    dlg.m_nY = 30;
    dlg.show();
    EXPECT_TRUE(dlg.m_modes[1]->isChecked());
    EXPECT_EQ(dlg.m_pXEdit->text(), QStringLiteral("-20"));
    dlg.m_modes[0]->click();
    dlg.m_pYEdit->setText(QStringLiteral("3000"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nMode, 0);
    EXPECT_EQ(dlg.m_nY, 3000);
}

} // namespace
