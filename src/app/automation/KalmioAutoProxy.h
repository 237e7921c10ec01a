#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class CKalmioDoc;

// The main window's rectangle in screen coordinates.
struct AutomationWindowRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// Which member of a collection OpenFile opens: an index or a full name (UTF-8); nothing
// usable when the client gave a value of another type.
using AutomationOpenOption = std::variant<std::monostate, int32_t, std::string>;

// What the application object needs of the running program. Faces and paths are UTF-8.
class IAutomationAppSite {
public:
    virtual ~IAutomationAppSite() = default;

    virtual std::string ProgramPath() const = 0;

    // The main window; without one the getters give 0 and the setters do nothing.
    virtual bool HasMainWindow() const = 0;
    virtual bool IsMainWindowVisible() const = 0;
    virtual void ShowMainWindow(bool show) = 0;
    virtual AutomationWindowRect MainWindowRect() const = 0;
    virtual void SetMainWindowRect(const AutomationWindowRect &rect) = 0;
    virtual int32_t MainWindowId() const = 0;

    // The instance's font document; expired when none is open.
    virtual std::weak_ptr<CKalmioDoc> FontDocument() const = 0;

    // The request block the document reads while it opens or creates a font without
    // dialogs; Begin and End bracket one call.
    virtual void BeginRequest(int16_t newFileKind, bool newFileProportional, const AutomationOpenOption &option) = 0;
    virtual void EndRequest() = 0;
    virtual void NewFile() = 0;
    virtual void OpenFontFile(const std::string &path) = 0;
    // 0 being opened, 1 the face has no link.
    virtual int OpenEUDCFont(const std::string &face) = 0;
    // A LinkEudcResult.
    virtual int LinkEUDC(const std::string &face, const std::string &path) = 0;
    virtual std::string GetEUDCFilePath(const std::string &face) const = 0;
    virtual std::string GetFontFilePath(const std::string &face) const = 0;

    // The installed Japanese (Shift-JIS) faces, and the full names of every installed
    // TrueType face.
    virtual std::vector<std::string> ShiftJisFaces() const = 0;
    virtual std::vector<std::string> TrueTypeFaces() const = 0;

    // Asks the main window to close, as its exit command does, once the caller returned.
    virtual void PostQuit() = 0;
    // A user can see and answer the program's questions: its windows are on a screen
    // (not the offscreen platform of a program started for scripts).
    virtual bool CanAskUser() const = 0;
    virtual void PumpWaitingMessages() = 0;
};

// The application object: describes the instance and its window, opens and creates the
// one font document of the process, and links and looks up gaiji files and installed
// fonts. Every refusal raises an automation error (1000-1009) before anything changes;
// no member shows a dialog.
class CKalmioAutoProxy {
public:
    explicit CKalmioAutoProxy(IAutomationAppSite &site) : m_site(site) {}

    static constexpr const char *kName = "Kalmio";
    static constexpr const char *kVersion = "2.90";

    std::string Name() const { return kName; }
    std::string FullName() const;
    std::string Path() const;
    std::string Version() const { return kVersion; }

    bool Visible() const;
    void SetVisible(bool visible);
    // Left, Top, Width and Height: one edge (or extent) of the main window's rectangle,
    // e.g. &AutomationWindowRect::left. Set values are truncated towards zero.
    using WindowEdge = int AutomationWindowRect::*;
    float GetWindowEdge(WindowEdge edge) const;
    void SetWindowEdge(WindowEdge edge, float value);
    int32_t Hwnd() const;

    // The document members reach the font through this handle; expired for nothing.
    std::weak_ptr<CKalmioDoc> ActiveDocument() const;
    std::weak_ptr<CKalmioDoc> NewFile(int16_t kind, bool proportional);
    std::weak_ptr<CKalmioDoc> OpenFile(const std::string &path, const AutomationOpenOption &option);
    void Quit();
    std::weak_ptr<CKalmioDoc> OpenEUDC(const std::string &face);
    void LinkEUDC(const std::string &face, const std::string &path);
    std::string GetEUDCFilePath(const std::string &face);
    std::string GetFontFilePath(const std::string &face);
    // Expired, without an error, when the face's file is not found.
    std::weak_ptr<CKalmioDoc> OpenInstalledFont(const std::string &face);
    void PeekAndPumpMessage();

private:
    class RequestBracket;

    void RefuseWhileDocumentOpen() const;
    void CheckEudcFace(const std::string &face) const;
    void CheckInstalledFace(const std::string &face) const;
    // The document the request left open; 1001 when there is none.
    std::weak_ptr<CKalmioDoc> OpenedDocument() const;

    IAutomationAppSite &m_site;
};
