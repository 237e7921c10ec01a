#pragma once

#include "document/batch/BatchCopyDriver.h"
#include "support/RecordingHost.h"

#include <optional>
#include <string>
#include <vector>

// A batch-copy site for tests and benchmarks: the documents' host records, the progress is
// counted, and a stop request can be scripted to come after a number of progress calls.
class CRecordingBatchCopySite : public IBatchCopySite {
public:
    CRecordingHost host;
    bool openElsewhere = false;
    int stopAfterProgress = -1;     // from this many progress calls on, StopRequest answers stopRequest
    int stopRequest = 1;
    int progressCalls = 0;
    int lastPercent = 0;
    std::vector<std::string> events;
    std::optional<CBatchCopyReport> report;

    IDocumentHost &DocumentHost() override { return host; }
    bool IsOpenInAnotherInstance(const std::string &) override { return openElsewhere; }
    void BeginCopying() override { events.push_back("begin"); }
    void ShowProgress(uint16_t, int percent) override
    {
        ++progressCalls;
        lastPercent = percent;
    }
    bool PumpWaitingMessages() override { return true; }
    int StopRequest() const override
    {
        return stopAfterProgress >= 0 && progressCalls >= stopAfterProgress ? stopRequest : 0;
    }
    void EndCopying() override { events.push_back("end"); }
    void ShowReport(const CBatchCopyReport &r) override { report = r; }

    // Every message shown, one a line.
    std::string Messages() const
    {
        std::string all;
        for (const auto &m : host.messages)
            all += m.text + "\n";
        return all;
    }
};
