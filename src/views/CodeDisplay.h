#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The texts of the frame caption and the code bar for the character a view shows.
struct CCodeDisplay {
    QString caption;    // the character, its Unicode value, "  - 縦" for the vertical form
    QString character;  // the code bar's character field ("&" doubled so that it shows)
    QString sjis;       // "%X"
    QString jis;        // "%X"
    QString unicode;    // "%04X"
};

// The document's code conversions (code, code kind, font kind) -> code.
struct CCodeConversions {
    std::function<uint16_t(uint16_t, int, int)> toUnicode, toSjis, toJis;
};

// code and codeKind are the record's; fontKind is the document's (FontKind).
CCodeDisplay MakeCodeDisplay(uint16_t code, int codeKind, int fontKind, bool vertical,
                             const CCodeConversions &convert);
