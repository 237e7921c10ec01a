/*
 * Runs the window in which a picture is traced and handed over as an outline. Buttons, Escape and
 * Ctrl+O go through RunCommand to the document, which answers through CBitmapImportSite: drawing
 * trace steps, pumping messages, asking for options or a path, and handing the result on. The site
 * holds the window weakly because events handled during a command can destroy it, while RunCommand
 * keeps the document alive until the command returns. After a command, UpdateDialogBar asks the
 * document again which buttons are enabled.
 */
#include "app/bitmap/ChildFrameBmp.h"

#include "app/CommandTable.h"
#include "app/WindowHelpers.h"
#include "app/bitmap/FontBitmapView.h"
#include "app/bitmap/TraceOptionDlg.h"
#include "document/DocumentHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kZoomListId = 1173;
// Dynamic property that ties a bar control to its command id; Button and UpdateDialogBar read it
// back.
const char *const kCommandProperty = "kalmioCommandId";

} // namespace

// The document's way to its window and the main window. The window may go while a trace
// pumps messages; the document, which owns this, then finds no window and carries on
// with the main window's part alone.
class CBitmapImportSite : public IBitmapImportSite {
public:
    CBitmapImportSite(CChildFrameBmp *frame, IDocumentHost &host, CChildFrameBmp::Services services)
        : m_frame(frame), m_host(host), m_services(std::move(services)) {}

    void DrawTraceStep(int column0, int row0, int column1, int row1) override
    {
        if (m_frame)
            m_frame->m_pView->DrawTraceStep(column0, row0, column1, row1);
    }
    bool PumpWaitingMessages() override
    {
        // Puts the steps drawn so far on view before other events are handled.
        if (m_frame)
            m_frame->m_pView->FlushTraceSteps();
        // Without a pump service the trace simply goes on. The window is tested after the pump,
        // since the pump itself may have destroyed it; false then tells the caller to stop.
        const bool going = !m_services.pump || m_services.pump();
        return going && m_frame;
    }
    void SetTracing(bool tracing) override
    {
        if (m_services.setTracing)
            m_services.setTracing(tracing);
        if (m_frame)
            m_frame->UpdateDialogBar();
    }
    void RepaintView() override
    {
        if (m_frame) {
            m_frame->m_pView->InvalidateAll();
            m_frame->UpdateDialogBar();
        }
    }
    bool BypassKeysHeld() const override { return m_host.IsShiftCtrlAltDown(); }
    bool RunTraceOptionDialog(CTraceOptions &options) override
    {
        CTraceOptionDlg dialog(m_frame);
        // The dialog edits a copy, so cancelling leaves the caller's options unchanged.
        dialog.m_options = options;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        options = dialog.m_options;
        return true;
    }
    std::optional<std::string> AskBitmapPath() override
    {
        const QString path = QFileDialog::getOpenFileName(
            m_frame, QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙを開く"),
            DialogFolder(QFileInfo(QString::fromStdString(m_frame->m_pDoc->GetPathName())).absolutePath()),
            QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟ ﾌｧｲﾙ (*.bmp *.BMP);;すべてのﾌｧｲﾙ (*)"));
        // An empty path means the file dialog was cancelled.
        if (path.isEmpty())
            return std::nullopt;
        return path.toStdString();
    }
    std::optional<CImportTarget> FindImportTarget() override
    {
        return m_services.findImportTarget ? m_services.findImportTarget() : std::nullopt;
    }
    void HandOff(std::vector<COutlinePoint> points, int width, const std::string &backPaperPath, int fitKind) override
    {
        // This window goes first, by its identity: looking the font window up has made
        // that one the active window.
        CloseWindow();
        if (m_services.handOff)
            m_services.handOff(std::move(points), width, backPaperPath, fitKind);
    }
    void CloseWindow() override
    {
        if (!m_frame || !m_frame->m_pWindow)
            return;
        QPointer<QMdiSubWindow> window = m_frame->m_pWindow;
        // Queued, so the window closes after the current command has returned to the event loop
        // and not underneath it. The weak pointer is tested again at that time, because the window
        // may have gone in between.
        QMetaObject::invokeMethod(window, [window] { if (window) window->close(); }, Qt::QueuedConnection);
    }

private:
    QPointer<CChildFrameBmp> m_frame;
    IDocumentHost &m_host;
    CChildFrameBmp::Services m_services;
};

CChildFrameBmp::CChildFrameBmp(IDocumentHost &host, CSettingsStore *settings, Services services, QWidget *parent)
    : QWidget(parent), m_services(services),
      m_pDoc(std::make_shared<CFontBitmapDoc>(host, std::make_shared<CBitmapImportSite>(this, host, services), settings)),
      m_pBar(new QWidget(this)), m_pZoom(new QComboBox(m_pBar)), m_pView(new CFontBitmapView(*m_pDoc, this))
{
    auto *bar = new QHBoxLayout(m_pBar);
    bar->setContentsMargins(4, 2, 4, 2);
    const std::pair<int, const char *> buttons[] = {
        {CFontBitmapDoc::ID_END_IMPORT, "OK"},
        {CFontBitmapDoc::ID_CANCEL_IMPORT, "ｷｬﾝｾﾙ"},
        {CFontBitmapDoc::ID_TRACE_OUTLINE, "輪郭ﾄﾚｰｽ"},
        {CFontBitmapDoc::ID_TRACE_OPTIONS, "ｵﾌﾟｼｮﾝ..."},
    };
    for (auto [id, text] : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(text), m_pBar);
        button->setProperty(kCommandProperty, id);
        // Keeps Enter from pressing a bar button as a dialog's default button.
        button->setAutoDefault(false);
        button->setToolTip(CommandTooltip(id));
        button->setStatusTip(CommandPrompt(id));
        connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
        bar->addWidget(button);
    }
    m_pZoom->setProperty(kCommandProperty, kZoomListId);
    for (const char *item : {"4 倍", "3 倍", "2 倍", "等倍", "1/2 倍", "1/3 倍", "1/4 倍"})
        m_pZoom->addItem(QString::fromUtf8(item));
    // Set before the signal is connected, so the view gets no zoom change from this initial
    // choice.
    m_pZoom->setCurrentIndex(CFontBitmapView::kDefaultZoomIndex);
    connect(m_pZoom, &QComboBox::currentIndexChanged, m_pView, &CFontBitmapView::OnZoomChange);
    bar->addWidget(m_pZoom);
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pView, 1);
    // Escape gives up the import (or stops the trace), as the Cancel button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Escape to the focus being in this window, so several open pictures do not compete for
    // the key.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { RunCommand(CFontBitmapDoc::ID_CANCEL_IMPORT); });
    UpdateDialogBar();
}

CChildFrameBmp::~CChildFrameBmp() = default;

bool CChildFrameBmp::Open(const QString &path)
{
    if (!m_pDoc->OnOpenDocument(path.toStdString()))
        return false;
    setWindowTitle(QString::fromStdString(m_pDoc->GetTitle()));
    m_pView->InvalidateAll();
    return true;
}

void CChildFrameBmp::OnInitialUpdate(QMdiSubWindow *window)
{
    // Must be set before ResizeParentFrame, which does nothing without it.
    m_pWindow = window;
    // The picture's window takes its own size, also among maximised character windows.
    window->showNormal();
    ResizeParentFrame(false);
    UpdateDialogBar();
}

void CChildFrameBmp::ResizeParentFrame(bool keepPosition)
{
    if (!m_pWindow)
        return;
    const QSize content = m_pView->ContentSize();
    // Without the service a size large enough to leave most pictures unlimited is assumed.
    const QSize client = m_services.clientSize ? m_services.clientSize() : QSize(4096, 4096);
    QStyle *style = m_pWindow->style();
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_pWindow);
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_pWindow);
    // The lower limit of 460 is applied last and wins over the client area. With a scroll bar of
    // 16 and a border of 4, content 100 wide gives 124 and is raised to 460; content 2000 wide in
    // a client of 1000 is cut to 960; a client of 400 still gives 460.
    const int width = std::max(std::min(content.width() + scrollBar + 2 * border, client.width() - 40), 460);
    // The caption takes the place of the top border, so the border counts once here. Unlike the
    // width, the height has no lower limit.
    const int height = std::min(content.height() + scrollBar + m_pBar->sizeHint().height() + caption + border,
                                client.height() - 60);
    m_pWindow->resize(width, height);
    if (!keepPosition)
        m_pWindow->move(0, 0);
}

QPushButton *CChildFrameBmp::Button(int id) const
{
    // Returns null for an id that has no button on the bar, such as the zoom list's, which is a
    // combo box.
    for (QPushButton *button : m_pBar->findChildren<QPushButton *>())
        if (button->property(kCommandProperty).toInt() == id)
            return button;
    return nullptr;
}

void CChildFrameBmp::RunCommand(int id)
{
    // The command may pump messages that close this window: the document stays with the
    // command, and the bar is brought up to date only while the window is there.
    const std::shared_ptr<CFontBitmapDoc> document = m_pDoc;
    QPointer<CChildFrameBmp> alive(this);
    document->ExecuteCommand(id);
    if (alive)
        UpdateDialogBar();
}

namespace {
bool IsOpenBitmapKey(const QEvent *event)
{
    // The caller must know that the event is a key event, since the cast is unchecked; event()
    // tests for ShortcutOverride first for this reason. The modifiers must match exactly, so
    // Ctrl+Shift+O is not taken.
    return static_cast<const QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_O);
}
} // namespace

bool CChildFrameBmp::event(QEvent *event)
{
    // Ctrl+O is File Open's key elsewhere; in this window it opens another picture, so the
    // key is taken before the main window's shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride && IsOpenBitmapKey(event)) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of a
        // shortcut, and keyPressEvent then handles it.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CChildFrameBmp::keyPressEvent(QKeyEvent *event)
{
    if (!IsOpenBitmapKey(event))
        return QWidget::keyPressEvent(event);
    CCmdUI ui;
    ui.m_nID = CFontBitmapDoc::ID_OPEN_BITMAP;
    // The key has no button to grey out, so the document is asked here whether the command is
    // available; if not, the key is swallowed without effect.
    if (m_pDoc->UpdateCommand(ui) && ui.m_bEnabled)
        RunCommand(ui.m_nID);
}

void CChildFrameBmp::UpdateDialogBar()
{
    for (QPushButton *button : m_pBar->findChildren<QPushButton *>()) {
        // A fresh object for each button keeps one command's state from carrying over to the next.
        CCmdUI ui;
        ui.m_nID = button->property(kCommandProperty).toInt();
        m_pDoc->UpdateCommand(ui);
        button->setEnabled(ui.m_bEnabled);
    }
}

// Lists the document ahead of the window itself.
std::vector<CCommandTarget *> CChildFrameBmp::RoutingTargets() { return {m_pDoc.get(), this}; }

void CChildFrameBmp::closeEvent(QCloseEvent *event)
{
    // A trace handles events from inside the document's command, so a close can arrive in the
    // middle of it. The request is dropped, not remembered: the window has to be closed again once
    // the trace has ended.
    if (m_pDoc->IsTracing()) {
        event->ignore();
        return;
    }
    event->accept();
}
