#pragma once

#include "document/CharData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CKalmioDoc;

// The font document as automation sees it: its file, its metrics and the active
// character's outline. It holds the document weakly; once the document is gone every
// getter gives 0 and every other member does nothing, as when no character window is
// active. Refusals raise the automation errors before anything changes.
class CDocumentAutomation {
public:
    explicit CDocumentAutomation(std::weak_ptr<CKalmioDoc> doc) : m_doc(std::move(doc)) {}

    // Point flags of the automation interface.
    enum : int16_t { FLAG_ONCURVE = 1, FLAG_START = 2, FLAG_END = 4 };
    struct Point {
        int16_t x = 0, y = 0, flags = 0;
    };

    bool IsAlive() const { return Doc() != nullptr; }
    std::string Name() const;
    std::string FullName() const;
    std::string Path() const;
    bool Saved() const;
    int16_t Width() const;
    int16_t LeftSideBearing() const;
    int16_t RightSideBearing() const;
    int32_t TotalPoint() const;
    int16_t UnitsPerEm() const;

    void Save();
    void SaveAs(const std::string &path);

    void AddPoint(int16_t x, int16_t y, int16_t flags);
    // nullopt without an active character.
    std::optional<Point> GetPoint(int32_t index) const;
    void MovePoint(int32_t index, int16_t x, int16_t y);
    void MoveSelectedPoint(int16_t dx, int16_t dy);
    void SetLeftRightSideBearing(int16_t lsb, int16_t rsb, bool moveCentre);

private:
    CKalmioDoc *Doc() const;
    // The active character's data; nullptr without a document or an active window.
    CCharData *Active() const;
    // The change epilogue of the point members: changed, modified, view refreshed.
    void Changed(CCharData &data) const;

    std::weak_ptr<CKalmioDoc> m_doc;
};
