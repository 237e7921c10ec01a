#pragma once

#include "document/KalmioDoc.h"
#include "support/ActiveRecordSite.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

// A font of the program's templates as an automation request opens it, with one
// character window that shows what is opened into it. A close the document asks for
// happens at once, as the program's File Close does.
struct CTemplateDocument {
    CTempFolder folder;
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    CActiveRecordSite site;
    bool opened = false;

    // A new proportional font from the template of fontKind (Japanese by default), or a
    // copy of the gaiji template opened as the gaiji file being edited.
    explicit CTemplateDocument(bool gaiji = false, int fontKind = FONT_JAPANESE)
    {
        host.automationCall = true;
        host.newFileKind = fontKind;
        host.newFileProportional = true;
        host.gaijiMode = gaiji;
        doc = std::make_unique<CKalmioDoc>(host);
        if (gaiji) {
            const std::string copy = folder.File("gaiji.tte");
            std::filesystem::copy_file(CKalmioDoc::GaijiTemplatePath(host.programFolder), copy);
            opened = doc->OnOpenDocument(copy);
        } else {
            opened = doc->OnNewDocument();
        }
        host.activeRecord = doc->m_nCurRecord;
        host.viewRecords = {doc->m_nCurRecord};
        site.doc = doc.get();
        host.activeSite = &site;
        host.onGlyphOpened = [this](bool inActiveWindow) {
            if (inActiveWindow)
                std::ranges::replace(host.viewRecords, *host.activeRecord, doc->m_nCurRecord);
            else
                host.viewRecords.push_back(doc->m_nCurRecord);
            host.activeRecord = doc->m_nCurRecord;
        };
        host.onCloseDocument = [this](CKalmioDoc &closing) {
            if (&closing != doc.get() || !doc->SaveModified())
                return;
            host.activeRecord.reset();
            host.activeSite = nullptr;
            host.viewRecords.clear();
            doc.reset();
        };
    }
};
