#pragma once

#include "bitmap/FontBitmapDoc.h"
#include "views/RoutedChildFrame.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CFontBitmapView;
class IDocumentHost;
class QComboBox;
class QMdiSubWindow;
class QPushButton;

// The window of the bitmap import: a bar of OK, Cancel, Trace and Options with the zoom
// list, over the picture's view. It owns the document; while a trace runs it refuses
// to close.
class CChildFrameBmp : public QWidget, public CRoutedChildFrame, public CCommandTarget {
    Q_OBJECT
public:
    // What the window asks of the main window.
    struct Services {
        // m_bTracing of the main window.
        std::function<void(bool)> setTracing;
        // Works off waiting events; false once the program is ending.
        std::function<bool()> pump;
        // The font document's side of the hand-off (activating its window); none without one.
        std::function<std::optional<CImportTarget>()> findImportTarget;
        // Takes the traced outline over (m_aImportPoints, m_nImportWidth and the wallpaper)
        // and tells the main window once this window has closed.
        std::function<void(std::vector<COutlinePoint>, int, const std::string &, int)> handOff;
        // The main window's client area, which the window's size stays within.
        std::function<QSize()> clientSize;
    };

    CChildFrameBmp(IDocumentHost &host, CSettingsStore *settings, Services services, QWidget *parent = nullptr);
    ~CChildFrameBmp() override;

    // Reads the picture; false (the user told why) leaves nothing to show.
    bool Open(const QString &path);
    // The window was put into the MDI area: sizes it to the picture at (0, 0).
    void OnInitialUpdate(QMdiSubWindow *window);
    // Sizes the MDI window to the picture, within the main window; keepPosition leaves its place.
    void ResizeParentFrame(bool keepPosition);

    CFontBitmapDoc &Document() const { return *m_pDoc; }
    std::shared_ptr<CFontBitmapDoc> DocumentRef() const { return m_pDoc; }
    CFontBitmapView *View() const { return m_pView; }
    QWidget *DialogBar() const { return m_pBar; }
    QPushButton *Button(int id) const;
    QComboBox *ZoomList() const { return m_pZoom; }
    // Runs a command of the document from the bar, then brings the bar's buttons up to date.
    void RunCommand(int id);
    void UpdateDialogBar();

    std::vector<CCommandTarget *> RoutingTargets() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class CBitmapImportSite;

    Services m_services;
    std::shared_ptr<CFontBitmapDoc> m_pDoc;
    QWidget *m_pBar;
    QComboBox *m_pZoom;
    CFontBitmapView *m_pView;
    QPointer<QMdiSubWindow> m_pWindow;
};
