#pragma once

#include "document/DocumentHost.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A document host for tests: records every call, in order, as a line in events, and
// answers from the scripted queues (or with defaults when a queue is empty).
class CRecordingHost : public IDocumentHost {
public:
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
    std::deque<std::optional<NewFontSettings>> wizardResults;
    bool gaijiMode = false;
    bool eudcFileCreated = false;
    CollectionOpenOption openOption;
    bool quitting = false;

    // What happened.
    std::vector<std::string> events;
    std::vector<Message> messages;
    std::vector<NoticeKind> notices;
    std::vector<int> progressPositions;
    std::vector<std::vector<std::string>> memberLists;
    std::vector<bool> glyphOpened;     // inActiveWindow of each PostGlyphOpened
    std::string title;
    int waitCursorDepth = 0;
    int pumpCount = 0;

    MessageAnswer ShowMessage(const std::string &text, MessageIcon icon, MessageButtons buttons) override
    {
        events.push_back("message " + text);
        messages.push_back({text, icon, buttons});
        if (!messageAnswers.empty())
            return Take(messageAnswers);
        return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                                    : MessageAnswer::Yes;
    }

    bool ShowNotice(NoticeKind kind, const std::string &detail) override
    {
        events.push_back("notice " + std::to_string(int(kind)) + (detail.empty() ? "" : " " + detail));
        notices.push_back(kind);
        return !noticeChecks.empty() && Take(noticeChecks);
    }

    void ShowStatusProgress(ProgressMode mode, int position, const std::optional<std::string> &text) override
    {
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
        ++pumpCount;
        return !quitting;
    }

    std::optional<int> ChooseCollectionMember(const std::vector<std::string> &memberNames) override
    {
        events.push_back("choose member");
        memberLists.push_back(memberNames);
        return memberChoices.empty() ? std::nullopt : Take(memberChoices);
    }

    bool RunNewFontWizard(NewFontSettings &settings) override
    {
        events.push_back("wizard");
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
        events.push_back(inActiveWindow ? "glyph opened active" : "glyph opened");
        glyphOpened.push_back(inActiveWindow);
    }

    void SetMainWindowTitle(const std::string &text) override
    {
        events.push_back("title " + text);
        title = text;
    }

    void RefreshCharList() override { events.push_back("char list refreshed"); }

private:
    template <typename T>
    static T Take(std::deque<T> &queue)
    {
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};
