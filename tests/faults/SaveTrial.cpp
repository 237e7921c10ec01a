// One save of a font over its own file, on the program's real save road, for the fault
// trials: opens the font, changes two characters and saves. Exit status: 0 saved, 1 the
// save failed and said so, 2 the font did not open, 3 the save failed without a word.
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FONT\n", argv[0]);
        return 2;
    }
    CRecordingHost host;
    CKalmioDoc doc(host);
    if (!doc.OnOpenDocument(argv[1]))
        return 2;
    for (uint16_t code : {0x3042, 0x6F22}) {
        doc.OpenChar(false, code, CODE_UNICODE, false);
        CCharData &data = doc.m_aEditRecord[size_t(doc.m_nCurRecord)].m_charData;
        data.m_aPoints = {{100, 0, PT_ONCURVE | PT_FIRST}, {500, 0, PT_ONCURVE}, {300, 600, PT_ONCURVE | PT_LAST}};
        data.m_bChanged = true;
    }
    doc.SetModifiedFlag();
    if (doc.DoFileSave())
        return 0;
    for (const auto &message : host.messages)
        std::fprintf(stderr, "%s\n", message.text.c_str());
    return host.messages.empty() ? 3 : 1;
}
