#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class CKalmioDoc;

// Moving the character windows of a font document between characters: showing a
// character (in the window that shows it already, when one does) and stepping to the
// previous or next character the font has. In gaiji mode the steps stay inside the
// user-defined area. Codes are counted in 32 bits, so the ends of 0..0xFFFF are reached
// and never wrapped around.
class CCharNavigation {
public:
    explicit CCharNavigation(CKalmioDoc &doc) : m_doc(doc) {}

    // Shows the character: the first outline view (in the order the views were made) that
    // shows the same character in the same direction is brought to the top and takes the
    // requested code and kind; else the character opens, in a new window or the active one.
    // Two codes that cannot be converted to the font's display code never match.
    void ActivateOrOpenChar(bool newWindow, uint16_t code, int codeKind, bool vertical);

    // Steps from the active window's character, counting codes in the document's input
    // code kind; false (after the message, unless quiet) when there is none to step to.
    bool FindPrevChar(bool newWindow) { return Step(newWindow, false); }
    bool FindNextChar(bool newWindow) { return Step(newWindow, true); }

    // The character a step would reach from code (in codeKind), in the same direction
    // (vertical): a code with a glyph, or with vertical a code whose glyph has a vertical
    // substitute, either through the vertical-form table or, with anyVertical, over every
    // code. Nothing when the step leaves the gaiji area in gaiji mode.
    std::optional<uint16_t> FindStep(uint16_t code, int codeKind, bool vertical, bool anyVertical,
                                     bool forward) const;

    // Whether the previous or next step is offered: always outside gaiji mode; in gaiji
    // mode only from a character inside the area that is not at its end, and never when
    // codes are counted in JIS.
    bool CanStepPrev() const { return CanStep(false); }
    bool CanStepNext() const { return CanStep(true); }

    // The code of every outline view's character in codeKind (2 JIS, 3 Unicode, any other
    // Shift-JIS), in view order.
    std::vector<uint16_t> GetOpenCodes(int codeKind) const;

private:
    bool Step(bool newWindow, bool forward);
    bool CanStep(bool forward) const;
    uint16_t ConvertCode(uint16_t code, int fromKind, int toKind) const;
    // The last gaiji code a step may reach, in the kind (0 for JIS, which has no bound).
    uint16_t GaijiFirst(int codeKind) const;
    uint16_t GaijiLast(int codeKind) const;
    bool HasVerticalForm(uint16_t code, int codeKind) const;

    CKalmioDoc &m_doc;
};
