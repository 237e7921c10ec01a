#pragma once

#include "app/MessageBox.h"

#include <QString>

#include <utility>
#include <vector>

// Answers every message box while it lives, as the user would with answer, and keeps
// what was asked (text and type): a modal box in a test would wait for a user.
struct ScriptedBoxes
{
    std::vector<std::pair<QString, unsigned>> asked;
    int answer = IDOK;
    MessageBoxHandler previous = SetMessageBoxHandler([this](const QString &text, unsigned type) {
        asked.emplace_back(text, type);
        return answer;
    });
    ~ScriptedBoxes() { SetMessageBoxHandler(previous); }
    ScriptedBoxes() = default;
    ScriptedBoxes(const ScriptedBoxes &) = delete;
    ScriptedBoxes &operator=(const ScriptedBoxes &) = delete;

    // The texts of the boxes asked, in order.
    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const auto &[text, type] : asked)
            texts.push_back(text);
        return texts;
    }
};
