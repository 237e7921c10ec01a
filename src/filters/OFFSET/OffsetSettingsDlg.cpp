/*
 * Builds the settings dialog in code and turns its controls back into an OffsetSettings. The
 * constructor picks the wording by side, clamps the settings it is given and sets the controls
 * from them; GetSettings then reads the same controls. The radio button ids are the nDirection
 * values themselves, so no mapping is needed either way.
 */
#include "filters/OFFSET/OffsetSettingsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

struct DialogTexts {
    const char16_t *title;
    const char16_t *directionGroup;
    const char16_t *distanceRate;
    const char16_t *modifySize;
};

// The & in a text marks the shortcut letter; D, L and M differ so that each reaches its own
// control.
constexpr DialogTexts kInwardTexts{u"細字の環境設定", u"ダイエットの方向(&D)", u"ダイエットの量(&L)",
                                   u"全体にやせた分だけサイズを大きくする(&M)"};
constexpr DialogTexts kOutwardTexts{u"太字の環境設定", u"肥満の方向(&D)", u"肥満度(&L)",
                                    u"全体に太った分だけサイズを小さくする(&M)"};

QString Text(const char16_t *text) { return QString::fromUtf16(text); }

}  // namespace

COffsetSettingsDlg::COffsetSettingsDlg(OffsetSide side, const OffsetSettings &settings,
                                       QWidget *parent)
    : QDialog(parent) {
    const DialogTexts &texts = side == OffsetSide::Inward ? kInwardTexts : kOutwardTexts;
    // Clamping ensures that button(nDirection) below finds one of the ids 0..2; for another id it
    // would return null, and setChecked would be called on that.
    const OffsetSettings shown = ClampOffsetSettings(settings);
    setWindowTitle(Text(texts.title));

    auto *directionBox = new QGroupBox(Text(texts.directionGroup), this);
    auto *directionLayout = new QHBoxLayout(directionBox);
    m_direction = new QButtonGroup(this);
    const char16_t *const directionTexts[] = {u"横", u"縦", u"縦横"};
    for (int direction = 0; direction < 3; ++direction) {
        auto *radio = new QRadioButton(Text(directionTexts[direction]), directionBox);
        radio->setObjectName(QStringLiteral("direction%1").arg(direction));
        m_direction->addButton(radio, direction);
        directionLayout->addWidget(radio);
    }
    m_direction->button(shown.nDirection)->setChecked(true);

    m_distanceRate = new QSlider(Qt::Horizontal, this);
    m_distanceRate->setObjectName(QStringLiteral("distanceRate"));
    m_distanceRate->setRange(kDistanceRateMin, kDistanceRateMax);
    // Qt's default page step of 10 would jump across the whole range of 1..4 on one click beside
    // the handle.
    m_distanceRate->setPageStep(1);
    m_distanceRate->setTickInterval(1);
    m_distanceRate->setTickPosition(QSlider::TicksBelow);
    m_distanceRate->setValue(shown.nDistanceRate);
    auto *distanceLabel = new QLabel(Text(texts.distanceRate), this);
    // A plain label takes no input, so its shortcut moves the focus to the slider as its buddy.
    distanceLabel->setBuddy(m_distanceRate);
    auto *distanceRow = new QGridLayout;
    distanceRow->addWidget(distanceLabel, 0, 0, 1, 3);
    distanceRow->addWidget(new QLabel(Text(u"小"), this), 1, 0);
    distanceRow->addWidget(m_distanceRate, 1, 1);
    distanceRow->addWidget(new QLabel(Text(u"大"), this), 1, 2);

    m_modifySize = new QCheckBox(Text(texts.modifySize), this);
    m_modifySize->setObjectName(QStringLiteral("modifySize"));
    m_modifySize->setChecked(shown.nModifySize != 0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Text(u"キャンセル"));
    // accept() makes exec() return Accepted, the one result on which EditSettings takes over the
    // new values.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(directionBox);
    layout->addLayout(distanceRow);
    layout->addWidget(m_modifySize);
    layout->addWidget(buttons);
}

OffsetSettings COffsetSettingsDlg::GetSettings() const {
    // One radio button is checked from construction on, so checkedId() does not give its -1 for
    // "none".
    return {m_distanceRate->value(), m_direction->checkedId(), m_modifySize->isChecked() ? 1 : 0};
}
