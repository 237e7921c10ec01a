// The character list on the largest font that opens (setofont.ttf, 57,620 glyphs):
// opening the window and painting a full window of cells, then a page scroll painted.
// Prints the best and the median of several runs, in milliseconds; goals on a machine of
// this kind: the first paint under 50 ms, a scroll under 16 ms.
//
//   build/bench/char_list_bench [font.ttf]
#include "app/chartable/ChrTblWnd.h"
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double TimeMs(const std::function<void()> &job)
{
    auto start = std::chrono::steady_clock::now();
    job();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

void Report(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-40s best %7.2f ms   median %7.2f ms\n", what, times.front(), times[times.size() / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/seto/setofont.ttf";
    CRecordingHost host;
    host.automationCall = true;
    CKalmioDoc doc(host);
    if (!doc.OnOpenDocument(path)) {
        std::fprintf(stderr, "%s does not open\n", path.c_str());
        return 1;
    }
    std::printf("%s: %u glyphs\n", path.c_str(), unsigned(doc.m_maxp_tbl.numGlyphs));

    const QSize client(1000, 1200);
    std::vector<double> opens, scrolls;
    int rowsShown = 0;
    for (int run = 0; run < 7; ++run) {
        std::unique_ptr<CChrTblWnd> list;
        QImage image(client, QImage::Format_RGB32);
        // The user's first sight: the window made (the font read, the cells measured) and
        // every cell of a full window painted with glyphs not rendered before.
        opens.push_back(TimeMs([&] {
            list.reset(CChrTblWnd::Create(doc, {}));
            list->resize(client);
            list->show();
            QPainter p(&image);
            list->PaintClient(p, image.rect());
        }));
        // Into the kanji: start each scroll where no glyph of the page was rendered yet.
        list->verticalScrollBar()->setValue(200);
        rowsShown = list->Layout().visibleRows;
        scrolls.push_back(TimeMs([&] {
            list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QPainter p(&image);
            list->PaintClient(p, image.rect());
        }));
    }
    std::printf("a window of %d rows of 16 cells\n", rowsShown);
    Report("open and first paint", opens);
    Report("page scroll and paint", scrolls);
    return 0;
}
