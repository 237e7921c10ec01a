// Opening a font as the program does, without windows: the document's own open (the table
// model and the first character), beside FreeType opening the same face as a font viewer
// does: the face, a size, and the first screen of glyphs loaded and rendered. Runs
// alternate; the best of several counts, in milliseconds, with Kalmio's over FreeType's.
//
//   build/bench/font_open_bench [font.ttf ...]   (fonts the program opens; a collection's
//                                                 first member)
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 20;
constexpr FT_Long kFirstScreen = 100;  // glyphs a viewer's first page shows

double TimeMs(const std::function<void()> &job)
{
    auto start = std::chrono::steady_clock::now();
    job();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

bool OpenWithKalmio(const std::string &path)
{
    CRecordingHost host;
    host.automationCall = true;
    host.memberChoices.push_back(0);
    CKalmioDoc doc(host);
    return doc.OnOpenDocument(path);
}

bool OpenWithFreeType(FT_Library library, const std::string &path)
{
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face))
        return false;
    bool ok = FT_Set_Pixel_Sizes(face, 0, 48) == 0;
    for (FT_Long g = 0; ok && g < std::min(kFirstScreen, face->num_glyphs); ++g)
        ok = FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_RENDER) == 0;
    FT_Done_Face(face);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.empty())
        paths = {"/usr/share/fonts/truetype/konatu/Konatu.ttf",
                 "/usr/share/fonts/truetype/monapo/monapo.ttf",
                 "/usr/share/fonts/truetype/seto/setofont.ttf"};
    FT_Library library;
    FT_Init_FreeType(&library);
    for (const std::string &path : paths) {
        double kalmio = 1e300, freetype = 1e300;
        bool opened = true;
        for (int run = 0; run < kRuns; ++run) {
            kalmio = std::min(kalmio, TimeMs([&] { opened = OpenWithKalmio(path) && opened; }));
            freetype = std::min(freetype, TimeMs([&] { opened = OpenWithFreeType(library, path) && opened; }));
        }
        std::printf("%s%s\n", path.c_str(), opened ? "" : "  (an open failed)");
        std::printf("  Kalmio    the document's open                            %8.2f ms\n", kalmio);
        std::printf("  FreeType  face, 48 px, first %ld glyphs rendered          %8.2f ms\n", long(kFirstScreen), freetype);
        std::printf("  ratio %.2f (best of %d runs each)\n", kalmio / freetype, kRuns);
    }
    FT_Done_FreeType(library);
    return 0;
}
