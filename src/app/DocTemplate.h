#pragma once

#include <QString>

#include <functional>

// A document template: the document strings of its resource and the way it opens a
// document. The font and bitmap documents install their openers when they exist; a
// template without one opens nothing.
class CDocTemplate
{
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt,
                          regFileTypeId, regFileTypeName };

    // Opens the file at path (the creator: a new document for an empty path); false
    // when nothing was opened (the opener has told the user why).
    using Opener = std::function<bool(const QString &path)>;

    CDocTemplate(int resourceId, QString docStrings);

    int ResourceId() const { return m_nIDResource; }
    QString GetDocString(DocStringIndex index) const;
    // The file dialog filter of this template, "name (*.ext)".
    QString FileDialogFilter() const;

    // Asks to save the template's modified documents; false when the user cancelled.
    using SaveAllModifiedFn = std::function<bool()>;

    // Opens a file; a creator (set apart) makes new documents.
    void SetOpener(Opener opener) { m_opener = std::move(opener); }
    void SetCreator(Opener creator) { m_creator = std::move(creator); }
    bool CanCreate() const { return bool(m_creator); }
    void SetSaveAllModified(SaveAllModifiedFn fn) { m_saveAllModified = std::move(fn); }
    bool SaveAllModified() { return !m_saveAllModified || m_saveAllModified(); }
    bool CanOpen() const { return bool(m_opener); }
    bool OpenDocumentFile(const QString &path);

private:
    int m_nIDResource;
    QString m_strDocStrings;
    Opener m_opener;
    Opener m_creator;
    SaveAllModifiedFn m_saveAllModified;
};
