#pragma once

#include <cstdint>
#include <string>

class CKalmioDoc;

// What the font information sheet edits: the five font strings (code page 932 bytes, as
// the font stores them) and the vertical metrics.
struct CFontInfoValues {
    unsigned ascent = 0;
    unsigned descent = 0;   // positive, below the baseline
    std::string familyJ, familyE, copyrightJ, copyrightE, version;

    friend bool operator==(const CFontInfoValues &, const CFontInfoValues &) = default;
};

// The names and metrics of a font document: what the sheet starts from, and what its OK
// stores back into the in-memory tables.
class CFontInfo {
public:
    explicit CFontInfo(CKalmioDoc &doc) : m_doc(doc) {}

    CFontInfoValues Current() const;

    // Nothing happens when values equal the document's (strings byte for byte). Else the
    // strings and metrics are stored (a font that is not Japanese takes its English face
    // and copyright for the Japanese ones too), the metrics are written into the tables,
    // the document is marked modified and, outside gaiji mode, the main window's title
    // names the font again. True when the document changed.
    bool Apply(const CFontInfoValues &values);

    // ascent and descent into hhea, OS/2 and vhea and the document's own values; the line
    // gaps stay. Values above 32767 are held at 32767: the tables' signed fields end there.
    void SetMetrics(unsigned ascent, unsigned descent);

private:
    CKalmioDoc &m_doc;
};
