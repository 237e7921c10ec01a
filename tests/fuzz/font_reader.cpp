// The font reader over any bytes: the whole read of a font, then every glyph of whatever
// table model the read left, however far it got.
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CRecordingHost host;
    host.memberChoices.push_back(0);
    CKalmioDoc doc(host);
    CMemFile file(std::vector<uint8_t>(data, data + size));
    try {
        doc.ReadFont(file);
    } catch (const CFileException &) {
    }
    CGlyphEditState record;
    for (unsigned glyph = 0; glyph < doc.m_maxp_tbl.numGlyphs; ++glyph) {
        doc.ReadGlyphByIndex(record, uint16_t(glyph), file);
        doc.GetAdvanceWidth(uint16_t(glyph));
        doc.GetLeftSideBearing(uint16_t(glyph));
        doc.GetAdvanceHeight(uint16_t(glyph));
        doc.GetTopSideBearing(uint16_t(glyph));
    }
    for (unsigned code = 0; code < 0x10000; code += 97)
        doc.GetGlyphIndex(uint16_t(code), CODE_UNICODE, true);
    return 0;
}
