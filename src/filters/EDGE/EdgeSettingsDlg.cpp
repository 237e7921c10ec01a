/*
 * Builds the settings dialog in code and moves an EdgeSettings value into its controls and back.
 * The constructor clamps the given settings before showing them, the defaults button refills the
 * same controls, and GetSettings reads them out. Confirming passes through accept, which compares
 * the two point distances first.
 */
#include "filters/EDGE/EdgeSettingsDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The bottom-left corner of a stroke before and after raising, with the three distances.
QPixmap CornerPicture() {
    // Everything is drawn at fixed pixel positions, so the picture does not follow the values
    // entered.
    QPixmap picture(180, 130);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt's y axis points down, so the raised corner at (32, 108) lies 8 pixels left of and below
    // the old one. The on-curve point is 80 pixels from the old corner, the off-curve point 32.
    const QPointF corner(40, 100), raised(32, 108), off(72, 100), on(120, 100);
    const QPointF offUp(40, 68), onUp(40, 20);

    painter.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
    painter.drawLine(QPointF(170, 100), corner);
    painter.drawLine(corner, QPointF(40, 10));

    QPainterPath raisedEdge(QPointF(170, 100));
    raisedEdge.lineTo(on);
    // Each curve ends or starts at the raised corner, with its control point still on the old edge
    // line.
    raisedEdge.quadTo(off, raised);
    raisedEdge.quadTo(offUp, onUp);
    raisedEdge.lineTo(QPointF(40, 10));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPath(raisedEdge);

    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    for (const QPointF &p : {on, onUp, raised})
        painter.drawRect(QRectF(p.x() - 2.5, p.y() - 2.5, 5, 5));
    painter.setBrush(Qt::white);
    for (const QPointF &p : {off, offUp})
        painter.drawEllipse(p, 3, 3);

    // The letters N, F and S repeat the mnemonics of the three distance rows; the two lines span
    // 80 and 32 pixels, as the points do.
    painter.setPen(Qt::darkBlue);
    painter.drawLine(QPointF(40, 118), QPointF(120, 118));
    painter.drawText(QPointF(124, 122), QStringLiteral("N"));
    painter.drawLine(QPointF(40, 112), QPointF(72, 112));
    painter.drawText(QPointF(76, 114), QStringLiteral("F"));
    painter.drawText(QPointF(12, 122), QStringLiteral("S"));
    return picture;
}

QSpinBox *DistanceBox(QWidget *parent, const char *name) {
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // Must precede setValue: a spin box's default maximum of 99 would cut the default on-curve
    // distance of 120.
    box->setRange(kEdgeDistanceMin, kEdgeDistanceMax);
    return box;
}

}  // namespace

CEdgeSettingsDlg::CEdgeSettingsDlg(const EdgeSettings &settings, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("角立ての環境設定　Ver1.0"));

    auto *picture = new QLabel(this);
    picture->setPixmap(CornerPicture());

    auto *directionBox = new QGroupBox(this);
    auto *directionLayout = new QVBoxLayout(directionBox);
    m_direction = new QButtonGroup(this);
    const char *const directionTexts[] = {"横線のみ(&H)", "縦線のみ(&V)", "両方(&B)"};
    // The button id is the nDirection value itself, so the texts must stay in the order 0
    // horizontal, 1 vertical, 2 both.
    for (int direction = 0; direction < 3; ++direction) {
        auto *radio = new QRadioButton(QString::fromUtf8(directionTexts[direction]), directionBox);
        radio->setObjectName(QStringLiteral("direction%1").arg(direction));
        m_direction->addButton(radio, direction);
        directionLayout->addWidget(radio);
    }

    m_on = DistanceBox(this, "on");
    m_off = DistanceBox(this, "off");
    m_offset = DistanceBox(this, "offset");
    auto *distances = new QFormLayout;
    distances->addRow(QStringLiteral("オンカーブ点位置(&N):"), m_on);
    distances->addRow(QStringLiteral("オフカーブ点位置(&F):"), m_off);
    distances->addRow(QStringLiteral("オフセット量(&S):"), m_offset);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    auto *defaults = buttons->addButton(QStringLiteral("初期設定"), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("defaults"));
    // Only refills the controls; the dialog stays open, and Cancel can still follow.
    connect(defaults, &QPushButton::clicked, this, [this] { ShowSettings(EdgeSettings{}); });
    // accept is virtual, so this connection reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *controls = new QVBoxLayout;
    controls->addWidget(directionBox);
    controls->addLayout(distances);
    controls->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(controls);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    ShowSettings(ClampEdgeSettings(settings));
}

// nDirection must be 0 to 2: for another id the group returns a null button, which is dereferenced
// here. The constructor's clamp ensures this, turning a 7 into 2.
void CEdgeSettingsDlg::ShowSettings(const EdgeSettings &settings) {
    m_direction->button(settings.nDirection)->setChecked(true);
    m_on->setValue(settings.nOn);
    m_off->setValue(settings.nOff);
    m_offset->setValue(settings.nOffset);
}

EdgeSettings CEdgeSettingsDlg::GetSettings() const {
    return {m_direction->checkedId(), m_on->value(), m_off->value(), m_offset->value()};
}

void CEdgeSettingsDlg::accept() {
    // The spin boxes limit each distance only by itself, so the pair is compared here. Equal
    // values are refused too: 40 and 40 fail, 41 and 40 pass. An off-curve distance of 512 can
    // never pass, as the on-curve box ends there.
    if (m_on->value() <= m_off->value()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("オンカーブ点位置はオフカーブ点位置より大きくしてください。"));
        m_on->setFocus();
        return;
    }
    QDialog::accept();
}
