#pragma once

#include <QComboBox>
#include <QToolBar>

#include <functional>

class CKalmioView;

// The zoom box: a preset chosen from the list or a percentage typed. Tab and Enter commit
// what is typed, Up and Down open the list (and move in it when open), Esc gives the focus
// back to the outline view without a change.
class CZoomComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CZoomComboBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void commitTyped();
    void escaped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The display toolbar: zoom in and out, fit, the display switches and, in place of its
// separator, the zoom box. The box shows the active outline view's zoom (disabled while no
// outline view is active); a preset from its list switches fit mode off, a typed value
// leaves it. Cut, copy and paste inside the box's text stay in the box.
class CZoomToolBar : public QToolBar
{
    Q_OBJECT

public:
    struct Services {
        // The active window's outline view, for showing its zoom; null when none.
        std::function<CKalmioView *()> activeView;
        // The font document's outline view, activating its window (CMainFrame::FindFontEditView).
        std::function<CKalmioView *()> findView;
    };

    static constexpr int kComboId = 111;
    static constexpr int kPresets[] = {50, 100, 200, 400, 800, 1000, 1600};

    CZoomToolBar(const QString &title, Services services, QWidget *parent = nullptr);

    // Puts the zoom box where the bar's first separator is; call after filling the bar.
    void PlaceZoomCombo();
    CZoomComboBox *ZoomCombo() const { return m_pCombo; }

    // The idle update of the box.
    void OnUpdateCmdUI();
    void OnZoomSelEndOk(int index);
    void OnZoomEnter();
    void SetZoomText(int percent);

    // The percentage shown for a zoom: its integer part, after a tiny addend so that 0.29
    // shows as 29.
    static int ZoomPercent(double zoom);
    // The leading integer of a text, as the C library's atoi reads it, saturated to int.
    static int LeadingInteger(const QString &text);

private:
    void GiveFocusToView();

    Services m_services;
    CZoomComboBox *m_pCombo;
    QAction *m_pComboAction = nullptr;
};
