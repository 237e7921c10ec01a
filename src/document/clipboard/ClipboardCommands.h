#pragma once

#include "document/clipboard/CharacterImport.h"
#include "document/clipboard/OutlineBlock.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class IDocumentHost;
class IPointEditSite;

// What the clipboard offered when paste ran: the outline block's bytes and the Rich Text
// Format text, each when present.
struct CClipboardContents {
    std::optional<std::vector<uint8_t>> outlineBlock;
    std::optional<std::string> richText;
};

// The metrics of the document a block is written from and rescaled to.
struct CBlockMetrics {
    uint16_t ascent = 0;
    uint16_t descent = 0;       // positive
    uint16_t unitsPerEm = 0;
};

// Copy, paste and the character import on one character window. The shell moves the bytes
// to and from the system clipboard or a drag; everything else happens here, so each
// command runs in a test against a recording site. A paste or import never changes an
// outline whose last contour is still open.
class CClipboardCommands {
public:
    static constexpr const char *kUnreadableMessage = "クリップボード内のデータを認識できません。";
    static constexpr const char *kNoFontOutlineMessage = "フォント情報の取得に失敗しました。";
    static constexpr const char *kTooManyPointsMessage =
        "選択した輪郭の点が65,535を越えているため、コピーできません。";

    CClipboardCommands(IPointEditSite &site, IDocumentHost &host, CBlockMetrics metrics)
        : m_site(site), m_host(host), m_metrics(metrics) {}

    // The block of the contours selected as a whole (none: a block without points);
    // nothing when the outline is empty, or, with a message, when the contours hold more
    // points than a block can count.
    std::optional<std::vector<uint8_t>> BuildClipboardData();
    // Appends the contours of a block, rescaled and re-flagged, and leaves them selected
    // with the selection box centred; no change epilogue. False when the bytes are no
    // block, nothing in it is a contour, or a contour is open.
    bool PastePointBlock(std::span<const uint8_t> bytes);
    // Paste: an outline block first, else the character a Rich Text Format text names,
    // imported from its installed face.
    void PasteFromClipboard(const CClipboardContents &contents);
    // Appends a character of an installed face, selected, with the change epilogue; the
    // message that it could not be had when it cannot.
    bool ImportGlyphFromFont(const CImportRequest &request);

    bool CanCopy() const;
    bool CanPaste(bool offersBlock, bool offersRichText) const;
    bool CanImport() const;

private:
    bool AcceptsNewContours() const;
    // Selects the appended points from first on, alone, and shows their box centred.
    void SelectAppended(size_t first);

    IPointEditSite &m_site;
    IDocumentHost &m_host;
    CBlockMetrics m_metrics;
};
