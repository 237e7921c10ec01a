/*
 * Stands in for the program around a document, so that document code runs without windows, dialogs
 * or a real clipboard. A test fills the public fields and answer queues first, lets the document
 * call the host, then inspects the logs and counters. Dialog-like calls log themselves and then
 * take the next scripted answer or a default; queries return the fields as they stand. Some
 * setters write those same fields, so later queries see what the document set. Several calls leave
 * only a counter or a list entry and no line in events.
 */
#pragma once

#include "document/DocumentHost.h"
#include "document/clipboard/ClipboardCommands.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A document host for tests: records every call, in order, as a line in events, and
// answers from the scripted queues (or with defaults when a queue is empty).
class CRecordingHost : public IDocumentHost {
public:
    // One ShowMessage call as the document made it, so a test can check the icon and buttons as
    // well as the text.
    struct Message {
        std::string text;
        MessageIcon icon;
        MessageButtons buttons;
    };

    // Scripted answers, taken from the front. Default message answer: the first button
    // (OK or Yes); default notice: unchecked; default member choice: cancelled; default
    // wizard: finished with the settings as preset.
    std::deque<MessageAnswer> messageAnswers;
    std::deque<bool> noticeChecks;
    std::deque<std::optional<int>> memberChoices;
    // An entry without a value scripts a cancelled wizard, whereas an empty queue means finished.
    // In memberChoices and saveAsPaths both mean cancelled.
    std::deque<std::optional<NewFontSettings>> wizardResults;
    // Both a preset and a result: SetGaijiMode and SetEudcFileCreated overwrite these two.
    bool gaijiMode = false;
    bool eudcFileCreated = false;
    CollectionOpenOption openOption;

    // The main frame and application state the document reads and sets.
    bool activeDocument = false;
    // Not owned, like the other raw pointers here: a test keeps the object alive for as long as
    // the host may hand it out.
    CKalmioDoc *fontDoc = nullptr;
    int fontDocCount = 0;
    bool batchCopying = false;
    std::string eudcLinkFace;
    // Without a value there is no active character window. ActivateOutlineView overwrites it with
    // the record of the chosen view.
    std::optional<int> activeRecord;
    std::vector<int> viewRecords;       // the record of each outline view, in view order
    bool shiftCtrlAlt = false;
    bool automationCall = false;
    int newFileKind = 0;
    bool newFileProportional = false;
    std::string defaultCopyrightJ, defaultCopyrightE;
    std::vector<COutlinePoint> importPoints;
    int importWidth = -1;
#ifdef KALMIO_PROGRAM_DIR
    std::filesystem::path programFolder = KALMIO_PROGRAM_DIR;   // the templates of the build
#else
    std::filesystem::path programFolder;
#endif
    CSettingsStore *settingsStore = nullptr;
    std::vector<InstalledFontEntry> installedFonts;
    std::vector<EudcLinkEntry> eudcLinks;
    std::deque<std::optional<std::string>> saveAsPaths;   // default: cancelled
    // Makes PumpWaitingMessages return false, as if the program were closing.
    bool quitting = false;
    IPointEditSite *activeSite = nullptr;
    bool macroStop = false;
    CClipboardContents clipboard;
    std::vector<CFilterEntry> filters;
    BitmapImportEnd bitmapImport = BitmapImportEnd::Imported;  // how an ImportBitmapFile ends
    // What the program does once a character was opened, and once a document closes.
    std::function<void(bool inActiveWindow)> onGlyphOpened;
    // Called after the event was logged. CloseDocument does not touch the document afterwards, so
    // the callback may destroy it.
    std::function<void(CKalmioDoc &)> onCloseDocument;

    // What happened.
    std::vector<std::string> events;
    std::vector<Message> messages;
    std::vector<NoticeKind> notices;
    // Only the positions of PROGRESS_POSITION calls; start and end appear in events alone.
    std::vector<int> progressPositions;
    std::vector<std::vector<std::string>> memberLists;
    std::vector<bool> glyphOpened;     // inActiveWindow of each PostGlyphOpened
    std::string title;
    std::vector<std::vector<std::string>> startedInstances;
    int charListCloses = 0;
    int newWindows = 0;
    // Counted without a line in events, so its order relative to other calls is not recorded. The
    // same holds for charListCloses, pumpCount and allOutlineRepaints.
    int outlineRefreshes = 0;
    // Back at 0 once every begin has had its end; an end too many makes it negative.
    int waitCursorDepth = 0;
    int pumpCount = 0;
    int allOutlineRepaints = 0;
    std::vector<std::string> bitmapImports;

    // Logs the message before choosing the answer, so it is on record even when the queue is
    // empty.
    MessageAnswer ShowMessage(const std::string &text, MessageIcon icon, MessageButtons buttons) override
    {
        events.push_back("message " + text);
        messages.push_back({text, icon, buttons});
        if (!messageAnswers.empty())
            return Take(messageAnswers);
        // The default for every button set other than Ok and OkCancel is Yes, so a test that needs
        // a refusal has to queue one.
        return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                    : MessageAnswer::Yes;
    }

    bool ShowNotice(NoticeKind kind, const std::string &detail) override
    {
        events.push_back("notice " + std::to_string(int(kind)) + (detail.empty() ? "" : " " + detail));
        notices.push_back(kind);
        // The emptiness test must come first, since Take needs a filled queue. An unscripted
        // notice thus returns false, its box left unchecked.
        return !noticeChecks.empty() && Take(noticeChecks);
    }

    void ShowStatusProgress(ProgressMode mode, int position, const std::optional<std::string> &text) override
    {
        // The optional text is appended to the line: position 40 with text "glyf" logs "progress
        // 40 glyf", without text just "progress 40". The position of a start or end call is not
        // logged.
        std::string suffix = text ? " " + *text : "";
        switch (mode) {
        case PROGRESS_START:
            events.push_back("progress start" + suffix);
            break;
        case PROGRESS_POSITION:
            events.push_back("progress " + std::to_string(position) + suffix);
            progressPositions.push_back(position);
            break;
        case PROGRESS_END:
            events.push_back("progress end" + suffix);
            break;
        }
    }

    void BeginWaitCursor() override
    {
        ++waitCursorDepth;
        events.push_back("wait begin");
    }

    void EndWaitCursor() override
    {
        --waitCursorDepth;
        events.push_back("wait end");
    }

    bool PumpWaitingMessages() override
    {
        // Counts the calls that return false as well, so a test can see how often a long operation
        // gave way.
        ++pumpCount;
        return !quitting;
    }

    std::optional<int> ChooseCollectionMember(const std::vector<std::string> &memberNames) override
    {
        events.push_back("choose member");
        memberLists.push_back(memberNames);
        // A queued entry may itself be empty, so a cancelled choice can be scripted between two
        // real ones.
        return memberChoices.empty() ? std::nullopt : Take(memberChoices);
    }

    bool RunNewFontWizard(NewFontSettings &settings) override
    {
        events.push_back("wizard");
        // Unscripted, the wizard counts as finished and settings keeps the caller's presets. A
        // queued value replaces them whole; a queued empty entry returns false and leaves them as
        // they were.
        if (wizardResults.empty())
            return true;
        std::optional<NewFontSettings> result = Take(wizardResults);
        if (result)
            settings = *result;
        return result.has_value();
    }

    bool IsGaijiMode() const override { return gaijiMode; }
    bool IsEudcFileCreated() const override { return eudcFileCreated; }
    CollectionOpenOption GetOpenOption() const override { return openOption; }

    void PostGlyphOpened(bool inActiveWindow) override
    {
        // Both logs are written before the callback runs, so anything the callback triggers comes
        // later in events.
        events.push_back(inActiveWindow ? "glyph opened active" : "glyph opened");
        glyphOpened.push_back(inActiveWindow);
        if (onGlyphOpened)
            onGlyphOpened(inActiveWindow);
    }

    void SetMainWindowTitle(const std::string &text) override
    {
        events.push_back("title " + text);
        title = text;
    }

    void RefreshCharList() override { events.push_back("char list refreshed"); }
    void RepaintCodeBars() override { events.push_back("code bars repainted"); }

    bool HasActiveDocument() const override { return activeDocument; }
    CKalmioDoc *GetFontDoc() const override { return fontDoc; }
    void SetFontDoc(CKalmioDoc *doc) override { fontDoc = doc; }
    // Returns the count after the change: from 0, a delta of 1 returns 1 and a following -1
    // returns 0.
    int ChangeFontDocCount(int delta) override { return fontDocCount += delta; }
    void SetGaijiMode(bool mode) override { gaijiMode = mode; }
    void SetEudcFileCreated(bool created) override { eudcFileCreated = created; }
    bool IsBatchCopying() const override { return batchCopying; }
    std::string GetEudcLinkFace() const override { return eudcLinkFace; }
    void CloseCharList() override { ++charListCloses; }
    void OpenNewWindow() override
    {
        events.push_back("new window");
        ++newWindows;
    }
    std::optional<int> GetActiveRecordIndex() const override { return activeRecord; }
    std::vector<int> GetOutlineViewRecords() const override { return viewRecords; }
    void ActivateOutlineView(size_t view) override
    {
        events.push_back("activate view " + std::to_string(view));
        // A view index beyond viewRecords makes at() throw std::out_of_range, after the event was
        // logged. On success GetActiveRecordIndex answers with the new record from then on.
        activeRecord = viewRecords.at(view);
    }
    bool IsShiftCtrlAltDown() const override { return shiftCtrlAlt; }
    void RefreshActiveOutline() override { ++outlineRefreshes; }
    IPointEditSite *GetActivePointEditSite() override { return activeSite; }
    void RepaintAllOutlines() override { ++allOutlineRepaints; }
    void ActivateMainWindow() override { events.push_back("main window activated"); }
    void CloseDocument(CKalmioDoc &doc) override
    {
        events.push_back("close document");
        if (onCloseDocument)
            onCloseDocument(doc);
    }
    bool IsMacroStopRequested() const override { return macroStop; }
    // Hands out a copy of the scripted contents, so changes the caller makes to it do not reach
    // later reads.
    CClipboardContents ReadClipboard() const override { return clipboard; }
    std::vector<CFilterEntry> GetFilters() const override { return filters; }
    BitmapImportEnd ImportBitmapFile(const std::string &path) override
    {
        // Goes to its own list and not to events. The same scripted end is returned for every path
        // until the test changes it.
        bitmapImports.push_back(path);
        return bitmapImport;
    }

    bool IsAutomationCall() const override { return automationCall; }
    int GetNewFileKind() const override { return newFileKind; }
    bool IsNewFileProportional() const override { return newFileProportional; }
    std::string GetDefaultCopyright(bool japanese) const override
    {
        return japanese ? defaultCopyrightJ : defaultCopyrightE;
    }
    std::vector<COutlinePoint> GetImportPoints() const override { return importPoints; }
    int GetImportWidth() const override { return importWidth; }
    std::filesystem::path GetProgramFolder() const override { return programFolder; }
    CSettingsStore *GetSettingsStore() const override { return settingsStore; }

    bool StartInstance(const std::vector<std::string> &arguments) override
    {
        events.push_back("start instance");
        // Starts no process: the arguments are kept for the test and success is reported, as the
        // two font resource calls below also do.
        startedInstances.push_back(arguments);
        return true;
    }
    std::vector<InstalledFontEntry> EnumInstalledFonts() const override { return installedFonts; }
    std::vector<EudcLinkEntry> ReadEudcLinks() const override { return eudcLinks; }
    void EnableEUDC(bool enable) override { events.push_back(enable ? "eudc on" : "eudc off"); }
    bool RemoveFontResource(const std::string &regName) override
    {
        events.push_back("remove font " + regName);
        return true;
    }
    bool AddFontResource(const std::string &regName) override
    {
        events.push_back("add font " + regName);
        return true;
    }
    std::optional<std::string> AskSaveAsPath(const std::string &suggestedName) override
    {
        events.push_back("save as " + suggestedName);
        // The suggested name is only logged; without a scripted path the dialog counts as
        // cancelled.
        return saveAsPaths.empty() ? std::nullopt : Take(saveAsPaths);
    }

private:
    // Removes and returns the front answer, so each one is used once and in the order queued. The
    // queue must not be empty: front() on an empty deque is undefined, which is why every caller
    // tests first.
    template <typename T>
    static T Take(std::deque<T> &queue)
    {
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};
