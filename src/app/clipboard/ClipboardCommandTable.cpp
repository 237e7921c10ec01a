/*
 * Connects a character window's copy, paste and import commands to the system clipboard and to the
 * document's clipboard object. Each command gets a run handler and an update handler, and both ask
 * for the site when they run, so one registration serves whichever window is active. Whether paste
 * is enabled rests on a cached answer about what the clipboard offers, while the paste itself
 * reads the clipboard anew. The import first runs a modal dialog and then hands its face, style
 * and character to the document.
 */
#include "app/clipboard/ClipboardCommandTable.h"

#include "app/CommandIds.h"
#include "app/clipboard/FontImportDlg.h"
#include "document/KalmioDoc.h"
#include "platform/ClipboardFormats.h"
#include "platform/CommandTarget.h"
#include "platform/InstalledFonts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

// What the system clipboard offers, asked once whenever it changes: menus and toolbars
// ask at every update, and asking an X11 clipboard owner takes a round trip each time.
class CClipboardOffers : public QObject {
public:
    explicit CClipboardOffers(QObject *parent) : QObject(parent)
    {
        // The signal tells only of later changes, so the Refresh that follows picks up what the
        // clipboard holds already.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CClipboardOffers::Refresh);
        Refresh();
    }
    static CClipboardOffers &Instance()
    {
        // qApp owns the object and deletes it; the QPointer then turns null, so a call under a
        // later application object makes a new one instead of reaching a deleted one.
        static QPointer<CClipboardOffers> offers;
        if (!offers)
            offers = new CClipboardOffers(qApp);
        return *offers;
    }
    bool outline = false;
    bool richText = false;

private:
    void Refresh()
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        outline = data && clipboard_formats::OffersOutline(*data);
        richText = data && clipboard_formats::OffersRichText(*data);
    }
};

// The face an import starts from: the last one, else the program's Japanese face.
QString ImportFace(const CKalmioDoc &doc)
{
    return QString::fromStdString(!doc.m_strImportFace.empty() ? doc.m_strImportFace : MapFaceName("ＭＳ ゴシック"));
}

void ImportCharacter(CKalmioDoc &doc, IPointEditSite &site, QWidget *parent, const QString &codeBarCharacter)
{
    CFontImportDlg dlg(parent);
    dlg.m_strFace = ImportFace(doc);
    // Undoes the doubling of an ampersand: "&&" becomes "&". Left doubled, it would count as two
    // characters and the dialog would refuse OK.
    dlg.m_strCharacter = QString(codeBarCharacter).replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Kept only after OK, for ImportFace to offer next time; a cancelled dialog leaves the
    // document as it was.
    doc.m_strImportFace = dlg.m_strFace.toStdString();
    if (const std::optional<char32_t> code = CFontImportDlg::OneCharacter(dlg.m_strCharacter))
        doc.Clipboard(site).ImportGlyphFromFont({doc.m_strImportFace, dlg.m_strStyle.toStdString(), *code});
}

} // namespace

CClipboardContents ReadClipboard()
{
    CClipboardContents contents;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData()) {
        contents.outlineBlock = clipboard_formats::Bytes(*data, clipboard_formats::kOutline);
        contents.richText = clipboard_formats::RichText(*data);
    }
    return contents;
}

bool CopyOutlineToClipboard(CKalmioDoc &doc, IPointEditSite &site)
{
    // Comes before the block is built, so that the copy includes what the commit changes.
    site.CommitPointTableEdit();
    const std::optional<std::vector<uint8_t>> block = doc.Clipboard(site).BuildClipboardData();
    if (!block)
        return false;
    auto *data = new QMimeData;
    clipboard_formats::SetBytes(*data, clipboard_formats::kOutline, *block);
    // The clipboard takes ownership of data. When there is no block this is not reached, and the
    // earlier clipboard contents stay.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void RegisterClipboardCommands(CCommandTarget &target, ClipboardSiteProvider site, CKalmioDoc &doc, QWidget *parent,
                               std::function<QString()> codeBarCharacter, std::function<void()> beforeCommand)
{
    CClipboardOffers::Instance();
    auto add = [&](int id, std::function<void(IPointEditSite &)> action,
                   std::function<bool(const CClipboardCommands &)> enabled) {
        // The handlers outlive this call, so they hold copies of the callables; doc is held by
        // reference and must outlive the target.
        target.OnCommand(
            id,
            [site, beforeCommand, action] {
                if (beforeCommand)
                    beforeCommand();
                // Asked after beforeCommand, so the action gets the site as that call left it;
                // without a site nothing runs.
                if (IPointEditSite *s = site())
                    action(*s);
            },
            [site, &doc, enabled](CCmdUI &ui) {
                IPointEditSite *s = site();
                ui.Enable(s && enabled(doc.Clipboard(*s)));
            });
    };
    add(cmd::ID_EDIT_COPY, [&doc](IPointEditSite &s) { CopyOutlineToClipboard(doc, s); },
        [](const CClipboardCommands &c) { return c.CanCopy(); });
    add(cmd::ID_EDIT_PASTE, [&doc](IPointEditSite &s) { doc.Clipboard(s).PasteFromClipboard(ReadClipboard()); },
        [](const CClipboardCommands &c) {
            const CClipboardOffers &offers = CClipboardOffers::Instance();
            return c.CanPaste(offers.outline, offers.richText);
        });
    add(cmd::ID_EDIT_IMPORT_CHAR,
        [&doc, parent, codeBarCharacter](IPointEditSite &s) { ImportCharacter(doc, s, parent, codeBarCharacter()); },
        [](const CClipboardCommands &c) { return c.CanImport(); });
}
