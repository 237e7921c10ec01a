#pragma once

#include "document/CharData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CKalmioDoc;
class IPointEditSite;

// The font document as automation sees it: its file, its metrics, the active character's
// outline and the editing commands on it, and the characters by code. It holds the
// document weakly; once the document is gone every getter gives 0 and every other member
// does nothing, as when no character window is active. Refusals raise the automation
// errors before anything changes.
//   DocumentAutomation.cpp          file, metrics, points and closing
//   DocumentAutomationCodes.cpp     characters by code: navigation and the EUDC queries
//   DocumentAutomationCommands.cpp  the editing commands, imports, exports and filters
class CDocumentAutomation {
public:
    explicit CDocumentAutomation(std::weak_ptr<CKalmioDoc> doc) : m_doc(std::move(doc)) {}

    // Point flags of the automation interface.
    enum : int16_t { FLAG_ONCURVE = 1, FLAG_START = 2, FLAG_END = 4 };
    struct Point {
        int16_t x = 0, y = 0, flags = 0;
    };
    // CloseAskSave's answers.
    enum : int32_t { CLOSE_UNCHANGED = 0, CLOSE_SAVED = 1, CLOSE_DISCARDED = 2, CLOSE_CANCELLED = 3 };
    static constexpr const char *kCloseQuestion = "ﾃﾞｰﾀが変更されています。保存しますか？";

    bool IsAlive() const { return Doc() != nullptr; }
    std::string Name() const;
    std::string FullName() const;
    std::string Path() const;
    bool Saved() const;
    int16_t UnitsPerEm() const;

    // ---- Metrics ------------------------------------------------------------------------
    int16_t Width() const;
    void SetWidth(int16_t value);
    int16_t LeftSideBearing() const;
    int16_t RightSideBearing() const;
    int16_t TopSideBearing() const;
    int16_t BottomSideBearing() const;
    int16_t VerticalCenter() const;
    void SetVerticalCenter(int16_t value);
    int16_t Ascent() const;
    void SetAscent(int16_t value);
    int16_t Descent() const;
    void SetDescent(int16_t value);
    void SetLeftRightSideBearing(int16_t lsb, int16_t rsb, bool moveCentre);
    void SetTopBottomSideBearing(int16_t top, int16_t bottom);

    // ---- The file -----------------------------------------------------------------------
    void Save();
    void SaveAs(const std::string &path);
    // Saves first when asked to (a failed save raises and keeps the document open), else
    // drops the changes; then closes the document itself.
    void Close(bool save, const std::string &path);
    // Asks about unsaved changes and closes unless the user cancelled or the save failed.
    int32_t CloseAskSave();
    void Activate();

    // ---- Points of the active character -------------------------------------------------
    int32_t TotalPoint() const;
    void AddPoint(int16_t x, int16_t y, int16_t flags);
    // nullopt without an active character.
    std::optional<Point> GetPoint(int32_t index) const;
    void MovePoint(int32_t index, int16_t x, int16_t y);
    void MoveSelectedPoint(int16_t dx, int16_t dy);
    void Select(int32_t from, int32_t to);

    // ---- Editing commands on the active character window ----------------------------------
    void SelectAll();
    void UnSelectAll();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Reverse();
    void DeleteOverlapOutline();
    void ImportBMPFile(const std::string &path);
    void ImportCSVFile(const std::string &path);
    void ExportCSVFile(const std::string &path, bool widths);
    // name: the filter's menu name, UTF-8.
    void DoFilter(const std::string &name);

    // ---- Characters by code (kinds 0 Shift-JIS, 1 JIS, 2 Unicode) --------------------------
    // Shows the character in the active window, or with newWindow in a window of its own.
    void SetCode(int16_t kind, int32_t code, bool vertical, bool newWindow = false);
    void ViewNextCode();
    void ViewPreviousCode();
    bool IsRegisteredCode(int16_t kind, int32_t code, bool vertical) const;
    // The first gaiji code (Shift-JIS F040..F9FC) whose glyph has no outline; 0 for none.
    int32_t GetNoRegisteredEUDCCode() const;
    struct Code {
        int32_t code = 0;
        bool vertical = false;
    };
    Code GetCode(int16_t kind) const;

private:
    CKalmioDoc *Doc() const;
    // The active character's data; nullptr without a document or an active window.
    CCharData *Active() const;
    // The change epilogue of the point members: changed, modified, view refreshed.
    void Changed(CCharData &data) const;
    // The active character when its side bearings may be set to the two values (lock: the
    // record's lock of those lines); the refusals in their order.
    CCharData *SideBearingChar(bool CCharData::*lock, int16_t first, int16_t second) const;
    // The active window's site when the outline's contours are all closed (or, with
    // acceptEmpty, when it has none); an open contour raises, no window gives nullptr.
    IPointEditSite *ClosedOutlineSite(bool acceptEmpty = false) const;
    // Steps to the next or previous character, as ViewNextCode and ViewPreviousCode.
    void StepCode(bool forward);

    std::weak_ptr<CKalmioDoc> m_doc;
};
