/*
 * Builds one document window: a code bar on top, and below it a splitter with the point table on
 * the left and the outline view on the right. The view's current record feeds both the table and,
 * in gaiji mode, the character field, and the view's signals keep them in step. Menu commands are
 * bound to flags in the view's state, so a command flips a flag, refits the scroll bars and
 * repaints. The constructor must create the view before it registers the commands, because they
 * hold references into that state. Activating the window refills the shared Filter and Tools
 * menus.
 */
#include "views/ChildFrame.h"

#include "document/ByteFile.h"
#include "document/ErrorBoxes.h"
#include "document/KalmioDoc.h"
#include "views/OutlineViewSource.h"
#include "views/GridView.h"
#include "views/KalmioView.h"
#include "platform/InstalledFonts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Command ids of the frame's View menu items.
constexpr int kViewPointTable = 32850;
constexpr int kViewScale = 32862;
constexpr int kViewGrid = 32894;
constexpr int kViewGuideLines = 32905;
constexpr int kViewWallpaper = 32929;
constexpr int kViewTemplateFont = 33106;
// The document's display toggles of the outline view, and its fit mode.
constexpr int kViewFilled = 32931;
constexpr int kViewPointNumbers = 32817;
constexpr int kViewControlPoints = 32813;
constexpr int kViewFitToWindow = 33027;
constexpr int kFileWallpaper = 32928;
constexpr int kFileTemplateFont = 33105;
// The first items of the Filter menu (filter settings) and of the Tools menu (toolbar
// customisation), by which the rebuild finds them; and how many items stay in each.
constexpr int kFilterSettings = 33006;
constexpr int kCustomizeToolbar = 32847;
constexpr int kFixedFilterItems = 2;
// Counts only the items that stay for good; the separator that RebuildToolMenu adds comes after
// them and is trimmed with the tools.
constexpr int kFixedToolItems = 5;

QLabel *SunkenField(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(48);
    return label;
}

// A caption of the code bar keeps its whole text when the window is narrow: the fields
// beside it give up their spare width first.
QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

// The last submenu of the menu bar whose first item runs command id.
QMenu *MenuStartingWith(IFrameMenus &menus, int id)
{
    QMenuBar *bar = menus.FrameMenuBar();
    if (!bar)
        return nullptr;
    const QList<QAction *> items = bar->actions();
    // Searching from the end makes the rightmost match win. The emptiness test has to come before
    // first(), which needs a non-empty list.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QMenu *menu = (*it)->menu();
        if (menu && !menu->actions().isEmpty() && menus.MenuCommandId(menu->actions().first()) == id)
            return menu;
    }
    return nullptr;
}

// Removes the menu's items from the end down to position keep; the separators it owns go.
void TrimMenu(QMenu &menu, int keep)
{
    // A copy of the list, so the positions stay valid while removeAction shortens the menu's own.
    // Actions with another parent are only taken out, since whoever owns them may add them again.
    const QList<QAction *> items = menu.actions();
    for (qsizetype i = items.size() - 1; i >= keep; --i) {
        menu.removeAction(items[i]);
        if (items[i]->parent() == &menu)
            delete items[i];
    }
}

// The code bar's character field in gaiji mode: a sunken frame that the character
// window paints the character into.
class COwnCharacterField : public QFrame {
public:
    // The callback is kept for the life of the field and runs on each paint, so whatever it
    // captures must live as long as the field.
    COwnCharacterField(std::function<void(QPainter &, const QRect &)> paint, QWidget *parent)
        : QFrame(parent), m_paint(std::move(paint))
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The frame is drawn first, then the callback gets the inner area less 2 pixels on each
        // side: contents of 48 x 20 leave a box of 44 x 16. A small field can leave an empty box,
        // which the callback has to accept.
        m_paint(p, contentsRect().adjusted(2, 2, -2, -2));
    }

private:
    std::function<void(QPainter &, const QRect &)> m_paint;
};

} // namespace

CCharCodeBar::CCharCodeBar(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    m_pTableButton = new QToolButton(this);
    m_pTableButton->setCheckable(true);
    m_pTableButton->setText(QString::fromUtf8("表"));
    m_pTableButton->setToolTip(QString::fromUtf8("数値ﾃｰﾌﾞﾙの表示/非表示"));
    // The text given here sets the label's size hint, which DrawOwnCharacter later reads to size
    // the field that replaces this label.
    m_pCharacter = SunkenField(QString::fromUtf8("あ"), this);
    m_pSjis = SunkenField(QStringLiteral("DDDD"), this);
    m_pJis = SunkenField(QStringLiteral("DDDD"), this);
    m_pUnicode = SunkenField(QStringLiteral("DDDD"), this);
    layout->addWidget(m_pTableButton);
    layout->addWidget(m_pCharacter);
    layout->addWidget(Caption(QString::fromUtf8("ＳＪＩＳ"), this));
    layout->addWidget(m_pSjis);
    layout->addWidget(Caption(QString::fromUtf8("ＪＩＳ"), this));
    layout->addWidget(m_pJis);
    layout->addWidget(Caption(QStringLiteral("Unicode"), this));
    layout->addWidget(m_pUnicode);
    layout->addStretch();
    // One line high: the splitter below takes the rest of the window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The splitter numbers its panes in the order its children are created, so the table must be built
// before the view: the calls below address the table as pane 0 and the view as pane 1.
CChildFrame::CChildFrame(IOutlineViewSource &source, Services services, QWidget *parent)
    : QWidget(parent), m_source(source), m_services(std::move(services)), m_pCodeBar(new CCharCodeBar(this)),
      m_pSplitter(new QSplitter(Qt::Horizontal, this)), m_pTable(new CGridView(m_pSplitter)),
      m_pView(new CKalmioView(source, m_pSplitter))
{
    resize(kInitialSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pCodeBar);
    layout->addWidget(m_pSplitter);
    m_pSplitter->setCollapsible(0, true);
    m_pSplitter->setStretchFactor(1, 1);
    SetPointTableWidth(0);
    m_pView->setFocus();

    // The table is filled once by hand here; afterwards viewGlyphChanged hands it the new record
    // whenever the view moves to another character.
    m_pTable->SetRecord(m_pView->Record());
    connect(m_pView, &CKalmioView::viewGlyphChanged, this, [this] { m_pTable->SetRecord(m_pView->Record()); });
    connect(m_pTable, &CGridView::pointChanged, m_pView->viewport(), qOverload<>(&QWidget::update));
    connect(m_pTable, &CGridView::rowSelected, m_pView->viewport(), qOverload<>(&QWidget::update));
    // A click has already flipped the checkable button when this runs. OnViewPointTable then sets
    // it again from the flag, so the flag decides, and setChecked does not emit clicked, so
    // nothing loops.
    connect(m_pCodeBar->m_pTableButton, &QToolButton::clicked, this, [this] { OnViewPointTable(); });
    connect(m_pSplitter, &QSplitter::splitterMoved, this, [this] {
        // The pane's width keeps the flag in step; it never grows wider than the table.
        const int width = m_pSplitter->sizes().value(0);
        // Dragging the pane shut counts as hiding the table, and dragging it open as showing it.
        // With a table 200 wide, a drag to 260 is put back to 200.
        m_bPointTableShown = width > 0;
        m_pTable->SetShown(m_bPointTableShown);
        m_pCodeBar->m_pTableButton->setChecked(m_bPointTableShown);
        if (width > m_pTable->GetTableWidth())
            SetPointTableWidth(m_pTable->GetTableWidth());
    });
    // An empty service function means no gaiji mode; calling it untested would throw.
    if (m_services.isGaijiMode && m_services.isGaijiMode()) {
        // The document's own outline: a gaiji file need not be installed to show.
        m_pCodeBar->DrawOwnCharacter([this](QPainter &p, const QRect &box) { PaintOwnCharacter(p, box); });
        QWidget *field = m_pCodeBar->m_pOwnCharacter;
        connect(m_pView, &CKalmioView::viewGlyphChanged, field, qOverload<>(&QWidget::update));
        connect(m_pView, &CKalmioView::invalidated, field, qOverload<>(&QWidget::update));
    }
    RegisterCommands();
}

void CCharCodeBar::DrawOwnCharacter(std::function<void(QPainter &, const QRect &)> paint)
{
    // A second call changes nothing: the first paint function stays.
    if (m_pOwnCharacter)
        return;
    auto *row = static_cast<QHBoxLayout *>(layout());
    m_pOwnCharacter = new COwnCharacterField(std::move(paint), this);
    // Takes the label's size hint but at least its minimum width, so a hint 20 wide becomes 48 and
    // the bar keeps its layout when the field takes over.
    m_pOwnCharacter->setMinimumSize(m_pCharacter->sizeHint().expandedTo(QSize(m_pCharacter->minimumWidth(), 0)));
    // Inserted at the label's own position; once hidden, the label takes no room in the row.
    row->insertWidget(row->indexOf(m_pCharacter), m_pOwnCharacter);
    m_pCharacter->hide();
}

void CChildFrame::PaintOwnCharacter(QPainter &p, const QRect &box) const
{
    const CGlyphEditState *record = m_pView->Record();
    const CViewMetrics metrics = m_pView->Metrics();
    const int height = metrics.ascent + metrics.descent;
    // Height and units per em are both divisors below, so zero must stop here. The descent is
    // added to the ascent, so it counts as a positive distance below the baseline.
    if (!record || height <= 0 || metrics.unitsPerEm == 0 || box.isEmpty())
        return;
    // The em square from the ascent to the descent line, centred in the box.
    const double s = std::min(double(box.height()) / height, double(box.width()) / metrics.unitsPerEm);
    CViewMapping map;
    map.scale = s;
    // With ascent 800, descent 200, 1000 units per em and a box of 40 x 20, the scale is the
    // smaller of 0.02 and 0.04. The em is then 20 wide, so it starts 10 from the left, and the
    // baseline lies 16 below the top.
    map.originX = box.left() + (box.width() - int(metrics.unitsPerEm * s)) / 2;
    map.originY = box.top() + int(metrics.ascent * s);
    const COutlinePaintState state = m_pView->PaintState();
    COutlinePainter(state, map).FillOutline(p, record->m_charData.m_aPoints, s, 0xFF000000);
}

void CChildFrame::RegisterCommands()
{
    // The handlers below keep references to this state and its flags, so the view must keep the
    // same state object for as long as the commands can run.
    CKalmioViewState &s = m_pView->State();
    OnCommand(kViewPointTable, [this] { OnViewPointTable(); }, [this](CCmdUI &ui) {
        ui.Enable();
        ui.SetCheck(m_bPointTableShown);
    });
    auto toggle = [this](int id, bool &flag) {
        // Capturing flag by reference binds to the state's member itself, not to the parameter, so
        // it stays valid after this helper returns.
        OnCommand(id, [this, &flag] { Toggle(flag); }, [&flag](CCmdUI &ui) {
            ui.Enable();
            ui.SetCheck(flag);
        });
    };
    toggle(kViewScale, s.m_bShowRulers);
    toggle(kViewGrid, s.m_bShowGrid);
    toggle(kViewGuideLines, s.m_bShowGuides);
    toggle(kViewFilled, s.m_bFilled);
    toggle(kViewPointNumbers, s.m_bShowPointNumbers);
    toggle(kViewControlPoints, s.m_bShowPoints);
    // Fit mode switched on fits the character at once; each resize refits it after.
    OnCommand(kViewFitToWindow, [this, &s] {
        // Switching the mode off only clears the flag; the view is not refitted.
        s.m_bFitMode = !s.m_bFitMode;
        if (s.m_bFitMode)
            m_pView->FitToWindow();
    }, [&s](CCmdUI &ui) {
        ui.Enable();
        ui.SetCheck(s.m_bFitMode);
    });
    OnCommand(kViewWallpaper, [this, &s] {
        // The handler tests for a wallpaper itself as well as the update function, so running the
        // command without one leaves the flag alone.
        if (m_pView->HasWallpaper())
            Toggle(s.m_bShowWallpaper);
    }, [this, &s](CCmdUI &ui) {
        ui.Enable(m_pView->HasWallpaper());
        ui.SetCheck(m_pView->HasWallpaper() && s.m_bShowWallpaper);
    });
    // Without a document the template and File commands below are not registered. With one, their
    // handlers keep a reference to it, so it must outlive them.
    CKalmioDoc *document = m_source.Document();
    if (!document)
        return;
    CKalmioDoc &doc = *document;
    s.m_bShowTemplate = doc.m_bTemplateFont;
    OnCommand(kViewTemplateFont, [this, &s, &doc] {
        if (doc.m_bTemplateFont)
            Toggle(s.m_bShowTemplate);
    }, [&s, &doc](CCmdUI &ui) {
        ui.Enable(doc.m_bTemplateFont);
        ui.SetCheck(doc.m_bTemplateFont && s.m_bShowTemplate);
    });
    OnCommand(kFileWallpaper, [this] { OnFileWallpaper(); }, [](CCmdUI &ui) { ui.Enable(); });
    OnCommand(kFileTemplateFont, [this] { OnFileTemplateFont(); }, [](CCmdUI &ui) { ui.Enable(); });
}

// Returns false when there is no document or record, or when the bitmap was not read; the display
// flags and the width change only after a successful read.
bool CChildFrame::LoadWallpaper(const QString &path, bool fitWidth)
{
    CKalmioDoc *document = m_source.Document();
    CGlyphEditState *record = m_pView->Record();
    if (!document || !record)
        return false;
    CKalmioDoc &doc = *document;
    CDib &dib = m_pView->Wallpaper();
    bool read = false;
    try {
        CDiskFile file(path.toStdString(), CDiskFile::modeRead);
        read = dib.ReadBmp(file, doc.Host());
    } catch (const CFileException &error) {
        ReportFileOpenError(doc.Host(), error);
    }
    // Runs before the failure return, because the read works directly on the view's bitmap and a
    // failed one may have touched it.
    m_pView->WallpaperChanged();
    if (!read)
        return false;
    CKalmioViewState &s = m_pView->State();
    s.m_bShowWallpaper = true;
    s.m_nWallpaperFitMode = 0;
    CCharData &c = record->m_charData;
    // The height test also guards the division below.
    if (fitWidth && !c.m_bLockWidth && dib.Height() > 0) {
        // Keeps the picture's proportions at the font's full height: ascent 880, descent 120 and a
        // bitmap of 300 x 400 give 1000 * 300 / 400 = 750. The cast comes first so that the
        // product is computed in 64 bits, and the result is then clamped to what the 16-bit width
        // can hold.
        const long long w = (long long)(doc.m_nAscent + doc.m_nDescent) * dib.Width() / dib.Height();
        const uint16_t width = uint16_t(std::clamp<long long>(w, 0, 65535));
        c.m_nAdvanceWidth = width;
        // The record and the document each hold the advance width, so both are set to the same
        // value.
        doc.SetAdvanceWidth(c.m_wGlyphIndex, width);
        // Where the centre is defined as half the width it must follow: 750 gives 375.
        if (doc.m_bVertCenterIsHalfWidth)
            c.m_nVertCenter = int16_t(width / 2);
        c.m_bChanged = true;
        // The width is part of the font now: a save must write it, a close must ask.
        doc.SetModifiedFlag();
        // Comes after the changes, so the undo list is handed the data with the new width.
        record->PushUndo(c);
    }
    m_pView->InvalidateAll();
    return true;
}

void CChildFrame::OnFileWallpaper()
{
    const CGlyphEditState *record = m_pView->Record();
    if (!record)
        return;
    QFileDialog dialog(this, QString(), QDir::homePath());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilters({QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟ ﾌｧｲﾙ (*.bmp)"), QString::fromUtf8("すべてのﾌｧｲﾙ (*)")});
    // The width may follow the picture only when it is not locked.
    QCheckBox *fit = nullptr;
    // A native dialog has no Qt layout to take the extra check box, so Qt's own dialog is used;
    // this must be set before layout() is asked for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!record->m_charData.m_bLockWidth) {
        fit = new QCheckBox(QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟの幅に文字幅を合わせる(&W)"), &dialog);
        if (dialog.layout())
            dialog.layout()->addWidget(fit);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // With a locked width there is no check box, and the null pointer counts as not fitting.
    LoadWallpaper(dialog.selectedFiles().front(), fit && fit->isChecked());
}

void CChildFrame::OnFileTemplateFont()
{
    CKalmioDoc *document = m_source.Document();
    if (!document)
        return;
    // Only faces with TrueType outlines can be drawn under the character.
    QStringList faces;
    for (const std::string &face : EnumTrueTypeFamilies())
        faces.append(QString::fromStdString(face));
    bool ok = false;
    // The document's present face is preselected. A face missing from the list gives index -1,
    // which is raised to 0, the first entry. The list is not editable, so only a listed face can
    // be chosen.
    const QString chosen = QInputDialog::getItem(
        this, QString::fromUtf8("ﾃﾝﾌﾟﾚｰﾄﾌｫﾝﾄ"), QString::fromUtf8("ﾌｫﾝﾄ名(&F):"), faces,
        std::max(0, int(faces.indexOf(QString::fromStdString(document->m_strTemplateFace)))), false, &ok);
    if (ok && !chosen.isEmpty())
        SetTemplateFace(chosen);
}

void CChildFrame::SetTemplateFace(const QString &face)
{
    CKalmioDoc *document = m_source.Document();
    if (!document)
        return;
    document->m_strTemplateFace = face.toStdString();
    document->m_bTemplateFont = true;
    // Only this window's display flag is switched on; the document's other windows repaint but
    // keep their own setting.
    m_pView->State().m_bShowTemplate = true;
    // Every window of the document repaints, as after any change of the document.
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    // A frame outside an MDI area has no siblings to look for and repaints just itself.
    if (!window || !window->mdiArea())
        return m_pView->InvalidateAll();
    for (QMdiSubWindow *other : window->mdiArea()->subWindowList())
        if (auto *frame = qobject_cast<CChildFrame *>(other->widget()); frame && frame->m_source.Document() == document)
            frame->EditView()->InvalidateAll();
}

void CChildFrame::Toggle(bool &flag)
{
    // The flag must change before the scroll bars are recomputed, since their ranges depend on it;
    // the present positions are passed back in so that the view stays where it was.
    flag = !flag;
    CKalmioViewState &s = m_pView->State();
    // The rulers change the drawing area: the scroll bars follow.
    s.UpdateScrollBars(s.m_hBar.position, s.m_vBar.position);
    m_pView->InvalidateAll();
}

std::vector<CCommandTarget *> CChildFrame::RoutingTargets()
{
    return {nullptr, m_pDocumentTarget, this};
}

QWidget *CChildFrame::GetEditView()
{
    return m_pView;
}

void CChildFrame::SetPointTableWidth(int width)
{
    // Leaves the view at least 1 pixel, even before the splitter has a size: a width of 200 in a
    // splitter 0 wide gives 200 and 1, in one 800 wide 200 and 600.
    const int total = std::max(m_pSplitter->width(), width + 1);
    m_pSplitter->setSizes({width, total - width});
}

void CChildFrame::EndPointTableEdit()
{
    if (m_bPointTableShown)
        m_pTable->EndCellEdit(true);
}

// Shared by the menu command and the code bar's button. The flag flips first, and the table, the
// button and the pane width are then all set from it.
void CChildFrame::OnViewPointTable()
{
    m_bPointTableShown = !m_bPointTableShown;
    int width = 0;
    if (m_bPointTableShown) {
        m_pTable->UpdateScrollBar();
        width = m_pTable->GetTableWidth();
    } else {
        // An open cell edit is ended before the table is hidden, so no editor stays open in a
        // closed pane.
        m_pTable->EndCellEdit(true);
    }
    m_pTable->SetShown(m_bPointTableShown);
    m_pCodeBar->m_pTableButton->setChecked(m_bPointTableShown);
    SetPointTableWidth(width);
    m_pView->setFocus();
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    // A running macro is tested first, so canClose is not called while one runs. A service that is
    // not set raises no objection.
    if (m_services.isMacroRunning && m_services.isMacroRunning()) {
        if (m_services.showMessage)
            m_services.showMessage(QString::fromUtf8("マクロを実行中です。終了するまでお待ちください。"));
        event->ignore();
        return;
    }
    if (m_services.canClose && !m_services.canClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void CChildFrame::OnMDIActivate()
{
    m_pView->setFocus();
    RebuildFilterMenu();
    RebuildToolMenu();
}

void CChildFrame::RebuildFilterMenu()
{
    if (!m_services.menus)
        return;
    QMenu *menu = MenuStartingWith(*m_services.menus, kFilterSettings);
    if (!menu)
        return;
    // The settings item and the separator stay; the filters follow them.
    TrimMenu(*menu, kFixedFilterItems);
    // Added after the trim, so repeated activations replace the filters instead of piling them up.
    for (const CMenuCommand &filter : m_services.menus->FilterCommands())
        menu->addAction(m_services.menus->MenuCommandAction(filter));
}

void CChildFrame::RebuildToolMenu()
{
    if (!m_services.menus)
        return;
    QMenu *menu = MenuStartingWith(*m_services.menus, kCustomizeToolbar);
    // Fetched before the trim, because an empty list must leave the menu as it is.
    const std::vector<CMenuCommand> tools = m_services.menus->ToolCommands();
    // Without tools the menu keeps what it holds.
    if (!menu || tools.empty())
        return;
    TrimMenu(*menu, kFixedToolItems);
    // The menu owns this separator, so the next TrimMenu deletes it. With 3 tools the menu holds 5
    // + 1 + 3 = 9 items, and the next rebuild removes positions 8 down to 5.
    menu->addSeparator();
    for (const CMenuCommand &tool : tools)
        menu->addAction(m_services.menus->MenuCommandAction(tool));
}
