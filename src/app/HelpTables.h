#pragma once

#include <cstdint>
#include <span>

// The context help of the dialogs: for each dialog, page and sheet, pairs of (control
// id, help topic). Topics come in blocks of 100 per dialog; the Help button (57670) has
// topic 101 everywhere; kNoHelp marks a control that shows no help.
struct HelpIdPair
{
    uint32_t control;
    uint32_t topic;
};

constexpr uint32_t kNoHelp = 0xFFFFFFFFu;
constexpr uint32_t kHelpButtonId = 57670;
constexpr uint32_t kHelpButtonTopic = 101;

struct HelpTable
{
    const char *className;
    int dialogId; // the dialog resource, which names the dialog's help page
    std::span<const HelpIdPair> pairs;
};

std::span<const HelpTable> AllHelpTables();
const HelpTable *FindHelpTable(const char *className);
// The dialog whose table holds topic (topic 101 belongs to every table); null when none.
const HelpTable *FindHelpTableOfTopic(uint32_t topic);
// The topic of a control: 0 when the table does not list it.
uint32_t FindHelpTopic(std::span<const HelpIdPair> pairs, uint32_t controlId);
