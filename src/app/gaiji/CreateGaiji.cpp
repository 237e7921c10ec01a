/*
 * Takes a gaiji file from the link dialog or from a stored link to an open document in gaiji mode.
 * CreateGaiji makes a missing file first, then writes the links and only then opens the file,
 * while OpenEUDC just looks up the path. Both end in OpenInGaijiMode and pass their state through
 * fields of the main frame, which are set before the open and left alone when the frame already
 * has a font.
 */
#include "app/gaiji/CreateGaiji.h"

#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/gaiji/EudcLinkDlg.h"
#include "document/KalmioDoc.h"
#include "document/navigation/GaijiPreviewFace.h"
#include "platform/DebugLog.h"
#include "platform/EudcLinks.h"
#include "platform/FilePaths.h"
#include "platform/InstalledFonts.h"
#include "platform/Process.h"
#include "platform/StringTable.h"

#include <QMdiArea>

namespace {

const char kAllFacesViewFace[] = "ＭＳ Ｐゴシック";

// The face that draws the all-faces file's characters: one that has no file of its own.
QString AllFacesViewFace(const CEudcLinks &links)
{
    // The default name goes in as the starting value, and whatever face holds after
    // FindFaceWithoutOwnEudc is returned; the result of that call is not looked at.
    std::string face = kAllFacesViewFace;
    std::vector<CEudcLink> stored;
    // CreateGaiji calls this before it writes the dialog's links, so the links read here are those
    // from before OK.
    links.ReadEudcLinks(stored);
    std::vector<EudcLinkEntry> entries;
    for (const CEudcLink &link : stored)
        entries.push_back({link.m_strFace, link.m_strPath});
    FindFaceWithoutOwnEudc(face, entries);
    return QString::fromStdString(face);
}

// Opens path through the font template in gaiji mode; a failed open leaves gaiji mode off.
void OpenInGaijiMode(CMainFrame &frame, const QString &path)
{
    CKalmioApp *app = CKalmioApp::Instance();
    if (!app || !app->m_pFontTemplate)
        return;
    // A font already open here keeps its own mode; the template opens the file in
    // another instance, which finds the link itself.
    const bool here = !frame.m_pFontDoc;
    // Set before the open, so that the mode is already on while the document is being made.
    if (here)
        frame.m_bGaijiMode = true;
    // The mode is taken back only if this call set it and no document came of it. The created flag
    // goes with it, since it spoke of the file that did not open.
    if (!app->m_pFontTemplate->OpenDocumentFile(path) && here && !frame.m_pFontDoc) {
        frame.m_bGaijiMode = false;
        frame.m_bEudcFileCreated = false;
    }
}

} // namespace

void CreateGaiji(CMainFrame &frame, CEudcLinks &links)
{
    // An active child window of any kind also sends the command to a new process, not just an open
    // font.
    if (frame.MdiArea()->activeSubWindow() || frame.m_pFontDoc) {
        StartDetachedProcess(GetProgramPath().string(), {"/KalmioGaiji"});
        return;
    }
    CEudcLinkDlg dialog(links, EnumJapaneseFaces(), &frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // repaint draws at once, where update would wait for the event loop.
    frame.repaint();

    QString file;
    QString linkFace;
    QString viewFace;
    if (dialog.m_nMode == 1) {
        file = dialog.m_strSelFile;
        linkFace = viewFace = dialog.m_strSelFace;
    } else {
        file = dialog.m_strAllFontsFile;
        linkFace = QString::fromUtf8(kAllFacesLinkLabel);
        viewFace = AllFacesViewFace(links);
    }

    const std::filesystem::path path = file.toStdString();
    const std::filesystem::path defaultFile = links.GetFolders().GetDefaultEudcFile();
    // open turns false for an empty name and for a missing default file. Even then the links are
    // written below before the user is told.
    bool open = !file.isEmpty();
    bool created = false;
    if (open && CheckGaijiFile(path) == GaijiFileKind::Missing) {
        if (SamePath(path, defaultFile)) {
            open = false;  // the default gaiji file is never made here
        } else {
            const std::filesystem::path gaijiTemplate =
                CKalmioDoc::GaijiTemplatePath(CKalmioApp::ProgramFolder().toStdString());
            if (!CreateGaijiFile(path, gaijiTemplate)) {
                KalmioMessageBox(QString::fromStdString(FormatString(LoadStringResource(IDS_FILE_CREATE_FAILED),
                                                                     {path.string()})),
                                 MB_OK, &frame);
                return;  // nothing linked, nothing opened
            }
            created = true;
        }
    }

    std::vector<CEudcLink> written = dialog.m_aLinks;
    const std::string allFaces = dialog.m_strAllFontsFile.toStdString();
    // A default file that does not exist is stored as an empty path, not as a link to nothing.
    const bool allFacesMissing = SamePath(allFaces, defaultFile) && CheckGaijiFile(allFaces) == GaijiFileKind::Missing;
    written.push_back({EUDC_ALL_FACES, allFacesMissing ? std::string() : allFaces});
    // The links are written while EUDC is switched off. EnableEUDC(true) stands first in the test
    // below so that it runs even when the write failed; the other way round, a failed write would
    // leave EUDC off.
    links.EnableEUDC(false);
    const bool stored = links.WriteEudcLinks(written);
    if (!links.EnableEUDC(true) || !stored)
        ShowErrorBox(QString::fromStdString(std::string(LoadStringResource(IDS_LINK_WRITE_FAILED))));

    if (!open) {
        KalmioMessageBox(QString::fromUtf8("EUDC.TTEは存在しないためオープンできません。"), MB_OK, &frame);
        return;
    }
    // These fields describe the font this frame is about to open, so a frame that already has one
    // keeps its own.
    if (!frame.m_pFontDoc) {
        frame.m_strEudcLinkFace = linkFace;
        frame.m_strEudcViewFace = viewFace;
        frame.m_bEudcFileCreated = created;
    }
    OpenInGaijiMode(frame, file);
}

int OpenEUDC(CMainFrame &frame, const CEudcLinks &links, const QString &face)
{
    if (face.isEmpty())
        return OPEN_EUDC_NO_FACE;
    const std::string path = links.GetEUDCFilePath(face.toStdString());
    WriteLog("OpenEUDC() 書体名=%s リンクファイルパス=%s\n", face.toStdString().c_str(), path.c_str());
    if (path.empty())
        return OPEN_EUDC_NO_LINK;
    if (!frame.m_pFontDoc) {
        const bool allFaces = face == QString::fromUtf8(EUDC_ALL_FACES);
        frame.m_strEudcLinkFace = allFaces ? QString::fromUtf8(kAllFacesLinkLabel) : face;
        frame.m_strEudcViewFace = allFaces ? AllFacesViewFace(links) : face;
    }
    OpenInGaijiMode(frame, QString::fromStdString(path));
    // OpenInGaijiMode reports nothing back, so this result is the same whether or not the file
    // opened.
    return OPEN_EUDC_OPENING;
}
