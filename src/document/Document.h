#pragma once

#include "document/ByteFile.h"
#include "document/SaveFile.h"
#include "platform/CommandTarget.h"

#include <memory>
#include <string>
#include <vector>

class IDocumentHost;
class CDocument;

// A window that shows a document. Views register with their document and hear about
// changes through OnUpdate.
class CDocumentView {
public:
    virtual ~CDocumentView() = default;
    // The document changed; sender is the view that made the change, or nullptr.
    virtual void OnUpdate(CDocumentView *sender) = 0;
};

// The file a document is loaded from or stored into, and the direction.
class CArchive {
public:
    enum Mode { load, store };
    CArchive(CByteFile &file, Mode mode) : m_file(file), m_mode(mode) {}

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CByteFile &GetFile() const { return m_file; }

private:
    CByteFile &m_file;
    Mode m_mode;
};

// Thrown by Serialize when it has told the user already why it gave up; the framework
// then fails quietly.
struct CUserAbort {};

// A document of the program: its path, its title, its modified flag, the views that show
// it and the framework steps of New, Open, Save and Save As. A subclass supplies Serialize.
// It is the document's link of the command chain, after the active view.
//
// The save road: OnSaveDocument serialises into a CSaveFile (a temporary file beside the
// target) and commits it only after Serialize finished, so any failure leaves the old
// file whole, is reported, and keeps the document modified.
class CDocument : public CCommandTarget {
public:
    explicit CDocument(IDocumentHost &host);
    ~CDocument() override;
    CDocument(const CDocument &) = delete;
    CDocument &operator=(const CDocument &) = delete;

    // Full path of the file, empty for a document that was never saved.
    const std::string &GetPathName() const { return m_strPathName; }
    // Sets the path (made absolute) and the title (its file name).
    void SetPathName(const std::string &path);
    const std::string &GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string &title) { m_strTitle = title; }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    void AddView(CDocumentView *view);
    void RemoveView(CDocumentView *view);
    const std::vector<CDocumentView *> &GetViews() const { return m_views; }
    void UpdateAllViews(CDocumentView *sender);

    // The file access of this document; tests replace it to make a step fail.
    void SetFileLayer(std::unique_ptr<CFileLayer> layer) { m_fileLayer = std::move(layer); }
    CFileLayer &FileLayer() const { return *m_fileLayer; }

    // ---- Framework steps --------------------------------------------------------------
    // A new, empty document: no path, not modified.
    virtual bool OnNewDocument();
    // Loads path through GetFile and Serialize; false (the user told) when it failed.
    virtual bool OnOpenDocument(const std::string &path);
    // Stores into path through the save road; false (the user told) when it failed.
    virtual bool OnSaveDocument(const std::string &path);
    // Asks to save a modified document: true when it may close (saved or not wanted).
    virtual bool SaveModified();
    // Save under the document's path, or Save As when it has none.
    virtual bool DoFileSave();
    // Saves under path; an empty path asks the user for one (Save As). False when the
    // user cancelled or the save failed.
    bool DoSave(const std::string &path);

    // The name shown in the save question: the path's file name, else the title, else
    // "無題".
    std::string GetDocumentName() const;

protected:
    IDocumentHost &DocumentHost() const { return m_docHost; }
    virtual void Serialize(CArchive &archive) = 0;
    // The file to load from, and the file to store into; both throw CFileException.
    virtual std::unique_ptr<CByteFile> GetFile(const std::string &path);
    virtual std::unique_ptr<CSaveFile> GetSaveFile(const std::string &path);
    // The file a load read from, handed over once Serialize finished (default: closed).
    virtual void OnFileLoaded(std::unique_ptr<CByteFile> file) { file.reset(); }
    // The save file, once it has replaced the target.
    virtual void OnFileCommitted(const CSaveFile &) {}

private:
    IDocumentHost &m_docHost;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CDocumentView *> m_views;
    std::unique_ptr<CFileLayer> m_fileLayer;
};
