// Overlap removal on 1,000 IPA Gothic glyphs, each over a copy of itself shifted by (5, 3):
// time per glyph of RemoveOverlap, and beside it FontForge's removeOverlap and Skia's path
// ops simplify on the same outlines, every result checked with the raster checker of the
// tests. Every side makes the same number of rounds over the whole set in its own process,
// so each warms up alike; the best and the median round are printed side by side, and the
// last line is Kalmio's time over Skia's. Every side counts processor time, not wall time,
// so that other work on a shared machine moves the figures less. Run through bench/overlap-bench.sh, which installs
// the peers.
//
// Usage: bench_overlap [WORK_DIR [PATHKIT_NODE_MODULES [ROUNDS]]]

#include "document/OverlapRemoval.h"
#include "support/GlyphOutlines.h"
#include "support/OutlineChecker.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Outline = std::vector<COutlinePoint>;

void WriteGlyphs(const std::string &path, const std::vector<Outline> &glyphs)
{
    std::ofstream out(path);
    for (const Outline &g : glyphs) {
        out << "G " << g.size() << "\n";
        for (const COutlinePoint &p : g)
            out << p.x << " " << p.y << " " << p.flags << "\n";
    }
}

std::vector<Outline> ReadGlyphs(const std::string &path)
{
    std::vector<Outline> glyphs;
    std::ifstream in(path);
    std::string tag;
    size_t n;
    while (in >> tag >> n) {
        Outline g;
        for (size_t i = 0; i < n; ++i) {
            int x, y, f;
            in >> x >> y >> f;
            g.push_back({int16_t(x), int16_t(y), uint16_t(f)});
        }
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// Checks results against the inputs; a peer's contours may run either way.
int CountFailures(const char *who, const std::vector<Outline> &inputs,
                  const std::vector<Outline> &results, bool ours, bool evenOdd = false)
{
    int failures = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string why;
        if (i >= results.size())
            why = "no result";
        else if (ours)
            why = CheckOverlapRemoval(inputs[i]);
        else
            why = CheckOutlineFlags(results[i]) +
                  CompareOutlineRasters(inputs[i], results[i], 2.0, false, evenOdd);
        if (!why.empty() && ++failures <= 5)
            std::printf("  %s glyph pair %zu: %s\n", who, i, why.c_str());
    }
    return failures;
}

// Milliseconds per glyph of the best and of the median round.
struct Figures {
    double best = 0, median = 0;
};

Figures BestAndMedian(std::vector<double> ms, size_t glyphs)
{
    std::sort(ms.begin(), ms.end());
    return {ms.front() / double(glyphs), ms[ms.size() / 2] / double(glyphs)};
}

void PrintFigures(const char *who, Figures f, const char *what = "")
{
    std::printf("%-28s %8.4f %8.4f ms/glyph of processor time (best, median)%s\n", who, f.best,
                f.median, what);
}

double ThreadMilliseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::string RunPeer(const std::string &command)
{
    std::string output;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            output = buf;
        pclose(p);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

} // namespace

int main(int argc, char **argv)
{
    std::string work = argc > 1 ? argv[1] : ".";
    std::string modules = argc > 2 ? argv[2] : "";
    int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
    std::vector<Outline> inputs = ShiftedGlyphPairs(1000);
    std::printf("%zu glyph pairs from %s, %d rounds each\n", inputs.size(),
                IpaGothicPath().c_str(), rounds);

    std::vector<Outline> ours(inputs.size());
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        double start = ThreadMilliseconds();
        for (size_t i = 0; i < inputs.size(); ++i) {
            Outline out;
            if (RemoveOverlap(inputs[i], out) != OverlapStatus::Changed)
                out = inputs[i];
            ours[i] = std::move(out);
        }
        times.push_back(ThreadMilliseconds() - start);
    }
    Figures kalmio = BestAndMedian(times, inputs.size());
    PrintFigures("Kalmio RemoveOverlap", kalmio);
    int failures = CountFailures("Kalmio", inputs, ours, true);
    std::printf("%-28s %d of %zu glyphs fail the checker\n", "", failures, inputs.size());

    std::string in = work + "/overlap-input.txt";
    WriteGlyphs(in, inputs);
    std::string dir = KALMIO_BENCH_DIR;
    std::string roundsArg = " " + std::to_string(rounds);
    struct Peer {
        const char *name;
        std::string command;
        std::string result;
    };
    // Skia runs straight after Kalmio and before the long FontForge run, so that the two
    // sides of the ratio meet the machine in much the same state.
    Peer peers[] = {
        {"Skia pathkit simplify",
         "node " + dir + "/overlap/skia_simplify.js " + in + " " + work + "/overlap-skia.txt " +
             modules + roundsArg + " 2>/dev/null",
         work + "/overlap-skia.txt"},
        {"FontForge removeOverlap",
         "/usr/bin/python3 " + dir + "/overlap/fontforge_remove_overlap.py " + in + " " + work +
             "/overlap-fontforge.txt" + roundsArg + " 2>/dev/null",
         work + "/overlap-fontforge.txt"},
    };
    Figures skia;
    for (const Peer &peer : peers) {
        if (std::string(peer.name).find("Skia") != std::string::npos && modules.empty()) {
            std::printf("%-28s (pathkit-wasm not installed)\n", peer.name);
            continue;
        }
        std::remove(peer.result.c_str());
        // A peer prints the best and the median of its rounds per glyph, and may add the
        // same two for turning its result into TrueType contours.
        std::istringstream output(RunPeer(peer.command));
        Figures figures, converting;
        if (!(output >> figures.best >> figures.median)) {
            std::printf("%-28s (did not run)\n", peer.name);
            continue;
        }
        if (std::string(peer.name).find("Skia") != std::string::npos)
            skia = figures;
        PrintFigures(peer.name, figures);
        if (output >> converting.best >> converting.median)
            PrintFigures("", converting, " more to make TrueType contours of it");
        auto results = ReadGlyphs(peer.result);
        int peerFailures = CountFailures(peer.name, inputs, results, false);
        std::printf("%-28s %d of %zu glyphs fail the checker\n", "", peerFailures, inputs.size());
        if (peerFailures) {
            // Filled even-odd, a result is judged without the directions of its contours.
            int evenOdd = CountFailures("  even-odd", inputs, results, false, true);
            std::printf("%-28s %d of %zu fail when the result is filled even-odd\n", "", evenOdd,
                        inputs.size());
        }
    }
    if (skia.best > 0 && skia.median > 0)
        std::printf("Kalmio / Skia: %.2f best, %.2f median\n", kalmio.best / skia.best,
                    kalmio.median / skia.median);
    return 0;
}
