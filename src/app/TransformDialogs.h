#pragma once

#include "app/KalmioDialog.h"

#include <vector>

class CBitmapStatic;
class CSpinButtonCtrl;
class QAbstractButton;
class QComboBox;
class QFormLayout;
class QLineEdit;

// The small dialogs through which the selection commands ask for a guide line's
// properties and for a transform. They only collect numbers; the commands fill them
// from the document's last values and store them back.
class CTransformDialog : public CKalmioDialog {
    Q_OBJECT
public:
    CTransformDialog(int dialogId, const char *helpTableName, const QString &caption, QWidget *parent);
    std::span<const HelpIdPair> GetHelpIDs() const override;

protected:
    // What a number field lets be typed: a signed number, digits alone, or any text
    // (checked on OK).
    enum class FieldKind { Signed, Digits, Text };
    struct NumberField {
        QLineEdit *edit;
        CSpinButtonCtrl *spin;
    };
    // A labelled number field with its up-down arrows (spinId) over lower..upper.
    NumberField AddNumberField(int id, const QString &label, const QString &unit, FieldKind kind, int spinId,
                               int lower, int upper);
    // A decorative picture (DialogPictures.h) in its frame.
    CBitmapStatic *AddPicture(int id, int pictureId);
    // OK, Cancel and Help, last in the dialog.
    void AddButtons();
    QFormLayout *m_pForm;

private:
    const char *m_pHelpTable;
};

class CGuideLineDlg : public CTransformDialog {
    Q_OBJECT
public:
    explicit CGuideLineDlg(QWidget *parent = nullptr);
    void DoDataExchange(CDataExchange &dx) override;
    bool m_bVertical = false;
    int m_nOffset = 0;
    int m_nAngle = 0;
    QLineEdit *m_pOffsetEdit, *m_pAngleEdit;
    CBitmapStatic *m_pVerticalPicture, *m_pHorizontalPicture;

protected:
    void OnInitDialog() override;
};

class CTransformCenterDlg : public CTransformDialog {
    Q_OBJECT
public:
    explicit CTransformCenterDlg(QWidget *parent = nullptr);
    void DoDataExchange(CDataExchange &dx) override;
    // X and Y and their arrows are editable only for the arbitrary anchor (index 9).
    void UpdateArbitraryFields();
    int m_nX = 0;
    int m_nY = 0;
    int m_nAnchor = -1;
    std::vector<QAbstractButton *> m_anchors;
    NumberField m_x, m_y;

protected:
    void OnInitDialog() override;
};

// One angle: rotation (-360..360) and the two slants (-89..89).
class CAngleDlg : public CTransformDialog {
    Q_OBJECT
public:
    CAngleDlg(int dialogId, const char *helpTableName, const QString &caption, int limit, int pictureId,
              QWidget *parent);
    void DoDataExchange(CDataExchange &dx) override;
    int m_nAngle = 0;
    QLineEdit *m_pAngleEdit;

private:
    int m_nLimit;
};

class CRotateDlg : public CAngleDlg {
    Q_OBJECT
public:
    explicit CRotateDlg(QWidget *parent = nullptr);
    // The stored angle: the remainder of a division by 360, with the angle's sign.
    static int NormalizedAngle(int angle) { return angle % 360; }
};

class CHorzSlantDlg : public CAngleDlg {
    Q_OBJECT
public:
    explicit CHorzSlantDlg(QWidget *parent = nullptr);
};

class CVertSlantDlg : public CAngleDlg {
    Q_OBJECT
public:
    explicit CVertSlantDlg(QWidget *parent = nullptr);
};

class CMoveDlg : public CTransformDialog {
    Q_OBJECT
public:
    explicit CMoveDlg(QWidget *parent = nullptr);
    void DoDataExchange(CDataExchange &dx) override;
    int m_nX = 0;
    int m_nY = 0;
    int m_nMode = -1;   // 0 relative, 1 absolute (the transform centre goes to x, y)
    QLineEdit *m_pXEdit, *m_pYEdit;
    std::vector<QAbstractButton *> m_modes;
};

class CScaleDlg : public CTransformDialog {
    Q_OBJECT
public:
    explicit CScaleDlg(QWidget *parent = nullptr);
    void DoDataExchange(CDataExchange &dx) override;
    // Mode 0 shows the one percentage, mode 1 the separate X and Y.
    void ShowModeControls();
    QComboBox *m_wndMode;
    unsigned m_nPercent = 0;
    unsigned m_nPercentX = 0;
    unsigned m_nPercentY = 0;
    int m_nMode = 0;
    QLineEdit *m_pPercentEdit, *m_pXEdit, *m_pYEdit;

protected:
    void OnInitDialog() override;
};
