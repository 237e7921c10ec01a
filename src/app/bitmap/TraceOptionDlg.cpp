/*
 * Edits a set of trace options through two sliders, three radio buttons and a check box.
 * DoDataExchange moves values between the controls and m_options in both directions, while a
 * signal from each slider keeps the number beside it current during dragging. The defaults button
 * replaces m_options and loads the controls again by the same route.
 */
#include "app/bitmap/TraceOptionDlg.h"

#include "app/DataExchange.h"
#include "app/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QSlider *MakeSlider(int low, int high, int tick, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(low, high);
    // A click in the groove or a page key moves by one, not by Qt's default of ten, which would
    // leap across the whole 1 to 4 range.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(tick);
    return slider;
}

QLineEdit *MakeValueEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setMaximumWidth(48);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// A slider's row: its caption, the two end labels around it, and its value.
void AddSliderRow(QGridLayout *grid, int row, const char *caption, const char *low, const char *high,
                  QSlider *slider, QLineEdit *value)
{
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    grid->addWidget(new QLabel(QString::fromUtf8(low)), row, 1);
    grid->addWidget(slider, row, 2);
    grid->addWidget(new QLabel(QString::fromUtf8(high)), row, 3);
    grid->addWidget(value, row, 4);
    // The edit is the context object of the connection, so Qt drops the handler when the edit is
    // destroyed.
    QObject::connect(slider, &QSlider::valueChanged, value, [value](int v) { value->setText(QString::number(v)); });
}

} // namespace

CTraceOptionDlg::CTraceOptionDlg(QWidget *parent)
    : CKalmioDialog(249, parent),
      m_pPointsSlider(MakeSlider(1, 4, 1, this)),
      m_pLimitSlider(MakeSlider(10, 100, 10, this)),
      m_pPointsEdit(MakeValueEdit(this)),
      m_pLimitEdit(MakeValueEdit(this)),
      m_pFitHeight(new QRadioButton(QString::fromUtf8("文字高さに合わせる(&H)"), this)),
      m_pFitWidth(new QRadioButton(QString::fromUtf8("文字幅に合わせる(&W)"), this)),
      m_pFitPixel(new QRadioButton(QString::fromUtf8("1ビットを１単位にする(&T)"), this)),
      m_pBackPaper(new QCheckBox(QString::fromUtf8("ビットマップを編集画面の壁紙にする(&B)"), this)),
      m_pDefaults(new QPushButton(QString::fromUtf8("初期設定"), this))
{
    setWindowTitle(QString::fromUtf8("ｵﾌﾟｼｮﾝ"));
    SetControlId(m_pPointsSlider, 1170);
    SetControlId(m_pLimitSlider, 1171);
    SetControlId(m_pPointsEdit, 1172);
    SetControlId(m_pLimitEdit, 1173);
    SetControlId(m_pFitHeight, 1210);
    SetControlId(m_pFitWidth, 1209);
    SetControlId(m_pFitPixel, 1211);
    SetControlId(m_pBackPaper, 1220);
    SetControlId(m_pDefaults, 3);

    auto *layout = new QVBoxLayout(this);
    auto *sliders = new QGridLayout;
    AddSliderRow(sliders, 0, "曲線点数", "少", "多", m_pPointsSlider, m_pPointsEdit);
    AddSliderRow(sliders, 1, "曲線・直線の判別", "直線", "曲線", m_pLimitSlider, m_pLimitEdit);
    layout->addLayout(sliders);
    auto *fit = new QGroupBox(this);
    auto *fitLayout = new QVBoxLayout(fit);
    // The layout makes the group box the parent of the three buttons, and Qt lets only one radio
    // button under a parent be checked.
    fitLayout->addWidget(m_pFitHeight);
    fitLayout->addWidget(m_pFitWidth);
    fitLayout->addWidget(m_pFitPixel);
    layout->addWidget(fit);
    layout->addWidget(m_pBackPaper);
    layout->addWidget(m_pDefaults, 0, Qt::AlignLeft);
    connect(m_pDefaults, &QAbstractButton::clicked, this, &CTraceOptionDlg::OnDefaults);
    AddDialogButtons(this, layout);
}

// A help table of this name must exist, as the result is used directly.
std::span<const HelpIdPair> CTraceOptionDlg::GetHelpIDs() const { return FindHelpTable("CTraceOptionDlg")->pairs; }

void CTraceOptionDlg::DoDataExchange(CDataExchange &dx)
{
    if (dx.m_bSaveAndValidate) {
        m_options.pointsPerCurve = m_pPointsSlider->value();
        m_options.lineLimit = m_pLimitSlider->value();
    } else {
        m_pPointsSlider->setValue(m_options.pointsPerCurve);
        m_pLimitSlider->setValue(m_options.lineLimit);
        // The texts are set here as well because valueChanged is silent when the value stays the
        // same: a slider starting at 1 and set to 1 would leave its edit empty. Reading back from
        // the slider shows the clamped value, so a lineLimit of 5 appears as 10.
        m_pPointsEdit->setText(QString::number(m_pPointsSlider->value()));
        m_pLimitEdit->setText(QString::number(m_pLimitSlider->value()));
    }
    // Keep the buttons in this order, since their place in the list selects the value of fitKind.
    DDX_Radio(dx, {m_pFitHeight, m_pFitWidth, m_pFitPixel}, m_options.fitKind);
    DDX_Check(dx, m_pBackPaper, m_options.backPaper);
}

// m_options is overwritten at once, so the earlier values are gone even if the dialog is then
// cancelled.
void CTraceOptionDlg::OnDefaults()
{
    m_options = CTraceOptions();
    UpdateData(false);
}
