#pragma once

#include "views/FrameMenus.h"
#include "views/RoutedChildFrame.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class CGridView;
class CKalmioView;
class IOutlineViewSource;
class QPainter;
class QSplitter;
class QToolButton;

// The bar above a character window: the point-table button, the character and its
// Shift-JIS, JIS and Unicode codes. In gaiji mode it paints the character itself from
// the gaiji face, so that the document's own outline shows.
class CCharCodeBar : public QWidget {
    Q_OBJECT
public:
    explicit CCharCodeBar(QWidget *parent = nullptr);
    // Gaiji mode: in place of the character's text, a field that paint fills with a
    // picture of the character inside the given box.
    void DrawOwnCharacter(std::function<void(QPainter &, const QRect &)> paint);
    QToolButton *m_pTableButton;
    QLabel *m_pCharacter, *m_pSjis, *m_pJis, *m_pUnicode;
    QWidget *m_pOwnCharacter = nullptr;
};

// A font document window: the code bar over a splitter of the numeric point table and
// the outline view. It answers the View toggles and refuses to close while a macro runs
// or when the question about its document's unsaved changes is cancelled.
class CChildFrame : public QWidget, public CRoutedChildFrame, public CCommandTarget {
    Q_OBJECT
public:
    // What the frame asks of the main window.
    struct Services {
        std::function<bool()> isMacroRunning;
        std::function<void(const QString &)> showMessage;
        // The main window shows a gaiji file: the code bar draws the character itself.
        std::function<bool()> isGaijiMode;
        IFrameMenus *menus = nullptr;           // the Filter and Tools menus to rebuild
        // Whether the window may close: the last window of a document asks to save it.
        std::function<bool()> canClose;
    };

    CChildFrame(IOutlineViewSource &source, Services services, QWidget *parent = nullptr);

    std::vector<CCommandTarget *> RoutingTargets() override;
    QWidget *GetEditView() override;
    CKalmioView *EditView() const { return m_pView; }
    // A new character window's size, frame included, unless the MDI area maximises it.
    static constexpr QSize kInitialSize{380, 404};
    CGridView *PointTable() const { return m_pTable; }
    CCharCodeBar *CodeBar() const { return m_pCodeBar; }

    bool m_bPointTableShown = false;
    void SetPointTableWidth(int width);
    // Commits a pending cell edit before a command changes the outline.
    void EndPointTableEdit();
    void OnViewPointTable();
    // The window became the active one: the outline view takes the focus, and the Filter
    // and Tools menus list the program's filters and tools.
    void OnMDIActivate();
    void RebuildFilterMenu();
    void RebuildToolMenu();
    // Reads a .bmp file into the view's wallpaper; with fitWidth the advance width takes
    // the picture's proportions. False when it was not read (the user has been told).
    bool LoadWallpaper(const QString &path, bool fitWidth);
    // The template character's face; shows it in the view.
    void SetTemplateFace(const QString &face);
    // The document target of the chain, set by whoever owns the document.
    CCommandTarget *m_pDocumentTarget = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Toggle(bool &flag);
    // The character as the document's outline has it, filled black and fitted into box.
    void PaintOwnCharacter(QPainter &p, const QRect &box) const;

    void RegisterCommands();
    void OnFileWallpaper();
    void OnFileTemplateFont();

    IOutlineViewSource &m_source;
    Services m_services;
    CCharCodeBar *m_pCodeBar;
    QSplitter *m_pSplitter;
    CGridView *m_pTable;
    CKalmioView *m_pView;
};
