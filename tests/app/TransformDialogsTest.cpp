/*
 * Drives the transform dialogs without a user: members are set, the dialog is shown, fields are
 * changed, and accept is called directly. Showing a dialog loads its members into the controls.
 * Accepting checks the fields, and a value out of range brings up a message and keeps the dialog
 * open. The message boxes are caught by a ScriptedBoxes object, which has to exist before accept
 * is called.
 */
#include "app/AddPointDlg.h"
#include "app/BitmapStatic.h"
#include "app/NumInputDlg.h"
#include "app/MessageBox.h"
#include "app/SpinButtonCtrl.h"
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
    // The limits themselves are allowed: 3000 and -3000 pass, while -3001, one step further, is
    // refused.
    for (const Case c : {Case{"4000", false}, {"-3001", false}, {"3000", true}, {"-3000", true}}) {
        ScriptedBoxes boxes;
        // A new dialog starts with the result Rejected, so a refused accept can be told from a
        // successful one.
        CGuideLineDlg dlg;
        dlg.show();
        dlg.m_pAngleEdit->setText(QStringLiteral("0"));
        dlg.m_pOffsetEdit->setText(QString::fromLatin1(c.text));
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.text;
        if (!c.accepted) {
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8("-3000 から 3000 までの整数を入力してください。"));
            // The focus moves to the offending field, ready for a correction.
            EXPECT_EQ(dlg.focusWidget(), dlg.m_pOffsetEdit);
        }
    }

    // The angle dialogs share one edit field through their base type. They can be reused between
    // rows because a refused accept leaves them open; text that is no number gets its own message,
    // without a range.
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

TEST(TransformDialogs, EveryFieldHasItsArrowsAndEveryPictureIsDrawn)
{
    CGuideLineDlg guide;
    CTransformCenterDlg centre;
    CRotateDlg rotate;
    CVertSlantDlg vert;
    CHorzSlantDlg horz;
    CMoveDlg move;
    CScaleDlg scale;
    CAddPointDlg addPoint;
    // None of these dialogs is shown, so controls, ranges and pictures must be in place once the
    // constructor has run.
    CNumInputDlg numInput;
    struct Spin { const CKalmioDialog *dlg; int spin, edit, lower, upper; };
    const Spin spins[] = {
        {&guide, 1088, 1168, -3000, 3000}, {&guide, 1087, 1086, -45, 45},
        {&centre, 1088, 1068, -32768, 32767}, {&centre, 1089, 1069, -32768, 32767},
        {&rotate, 1087, 1086, -360, 360}, {&vert, 1087, 1086, -89, 89}, {&horz, 1087, 1086, -89, 89},
        {&move, 1165, 1159, -3000, 3000}, {&move, 1166, 1160, -3000, 3000},
        {&scale, 1164, 1157, 0, 10000}, {&scale, 1165, 1159, 0, 10000}, {&scale, 1166, 1160, 0, 10000},
    };
    for (const Spin &s : spins) {
        SCOPED_TRACE(s.spin);
        // Control numbers repeat between dialogs, 1087 for example, so each is looked up in its
        // own dialog. A missing control or one of another type gives null.
        auto *spin = qobject_cast<CSpinButtonCtrl *>(s.dlg->Control(s.spin));
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetBuddy(), s.dlg->Control(s.edit));
        EXPECT_EQ(spin->Lower(), s.lower);
        EXPECT_EQ(spin->Upper(), s.upper);
    }
    struct Picture { const CKalmioDialog *dlg; int id; };
    for (const Picture &p : {Picture{&guide, 1210}, {&guide, 1211}, {&rotate, 1135}, {&vert, 1135}, {&horz, 1135},
                             {&addPoint, 1135}, {&addPoint, 1136}, {&numInput, 1135}}) {
        auto *picture = qobject_cast<CBitmapStatic *>(p.dlg->Control(p.id));
        ASSERT_NE(picture, nullptr) << p.id;
        EXPECT_TRUE(picture->IsLoaded()) << p.id;
    }
}

TEST(TransformDialogs, ScaleFieldsTakeDigitsOnlyAndTheArrowsReachZero)
{
    ScriptedBoxes boxes;
    CScaleDlg dlg;
    // Starting at 1, a single step down reaches 0.
    dlg.m_nPercent = 1;
    dlg.m_nPercentX = dlg.m_nPercentY = 100;
    dlg.show();
    for (const char *typed : {"+5", "-5"}) {
        int position = 0;
        QString text = QString::fromLatin1(typed);
        // The validator may call a sign invalid or merely unfinished; either way it is not
        // acceptable input.
        EXPECT_NE(dlg.m_pPercentEdit->validator()->validate(text, position), QValidator::Acceptable) << typed;
    }
    qobject_cast<CSpinButtonCtrl *>(dlg.Control(1164))->Step(-1);
    EXPECT_EQ(dlg.m_pPercentEdit->text(), QStringLiteral("0"));
    // The arrows go down to 0, but the accepted range starts at 1, so the value the arrow produced
    // is refused here.
    dlg.accept();
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QString::fromUtf8("1 から 10000 までの整数を入力してください。")});
}

TEST(TransformDialogs, RotationIsStoredModulo360WithItsSign)
{
    EXPECT_EQ(CRotateDlg::NormalizedAngle(360), 0);
    EXPECT_EQ(CRotateDlg::NormalizedAngle(-360), 0);
    EXPECT_EQ(CRotateDlg::NormalizedAngle(-90), -90);
    // The C++ remainder takes the sign of the dividend: -450 leaves -90, not 270.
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
    // Changing the mode takes effect at once, in the member and in the visible fields, without
    // accepting the dialog.
    dlg.m_wndMode->setCurrentIndex(1);
    EXPECT_EQ(dlg.m_nMode, 1);
    EXPECT_FALSE(dlg.m_pPercentEdit->isVisible());
    EXPECT_TRUE(dlg.m_pYEdit->isVisible());
}

TEST(TransformDialogs, OnlyTheArbitraryAnchorMakesTheCentreEditable)
{
    CTransformCenterDlg dlg;
    // Must be set before show, which checks the matching button.
    dlg.m_nAnchor = 4;
    dlg.m_nX = 100;
    dlg.show();
    EXPECT_TRUE(dlg.m_anchors[4]->isChecked());
    // The edit field and its arrows have to change together, or the arrows could still alter a
    // read-only value.
    auto editable = [&](bool expected) {
        for (const auto &field : {dlg.m_x, dlg.m_y}) {
            EXPECT_EQ(!field.edit->isReadOnly(), expected);
            EXPECT_EQ(field.spin->isEnabled(), expected);
        }
    };
    editable(false);
    // Index 9 is the arbitrary anchor; going back to a fixed one locks the fields again.
    dlg.m_anchors[9]->click();
    editable(true);
    dlg.m_anchors[0]->click();
    editable(false);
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
    // Accepting writes the edited text back to the members. 3000 is the highest distance allowed
    // and passes.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nMode, 0);
    EXPECT_EQ(dlg.m_nY, 3000);
}

} // namespace
