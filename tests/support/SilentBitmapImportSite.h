#pragma once

#include "bitmap/FontBitmapDoc.h"

#include <optional>
#include <string>
#include <vector>

// The bitmap import's window when there is none: nothing is drawn, the trace runs to its
// end uninterrupted, and the hand-off goes nowhere. target is the font's metrics the import
// scales to, or none.
struct CSilentBitmapImportSite : IBitmapImportSite {
    std::optional<CImportTarget> target;

    void DrawTraceStep(int, int, int, int) override {}
    bool PumpWaitingMessages() override { return true; }
    void SetTracing(bool) override {}
    void RepaintView() override {}
    bool BypassKeysHeld() const override { return false; }
    bool RunTraceOptionDialog(CTraceOptions &) override { return false; }
    std::optional<std::string> AskBitmapPath() override { return std::nullopt; }
    std::optional<CImportTarget> FindImportTarget() override { return target; }
    void HandOff(std::vector<COutlinePoint>, int, const std::string &, int) override {}
    void CloseWindow() override {}
};
