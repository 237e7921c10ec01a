#pragma once

#include "app/HelpService.h"

#include <utility>
#include <vector>

// Keeps the topics and pages that help was asked for while it lives, in place of the
// help window.
class RecordingHelp : public CHelpService
{
public:
    RecordingHelp() { previous = SetInstance(this); }
    ~RecordingHelp() override { SetInstance(previous); }
    void ShowTopic(uint32_t topic, QWidget *control) override { topics.emplace_back(topic, control); }
    void ShowPage(int dialogId, QWidget *) override { pages.push_back(dialogId); }

    std::vector<std::pair<uint32_t, QWidget *>> topics;
    std::vector<int> pages;
    CHelpService *previous;
};
