// Every glyph and metric of real fonts, read by the document, against fontTools' decoding
// of the same font with the editor's rules applied: each contour starts on its first
// on-curve point, contours of one or two points are dropped, composites are flattened one
// level deep with each F2Dot14 product truncated, and the outline sits at the hmtx lsb.
#include "FontFiles.h"

#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// One component as the dump gives it: x' = x * xx + y * yx + dx and y' = x * xy + y * yy + dy, the
// four factors being F2Dot14, where 16384 is 1.0.
struct OracleComponent {
    uint16_t glyph;
    int16_t dx, dy, xx, xy, yx, yy;
};

// The contour count selects the form: above zero a simple glyph with endPts, xy and flags, zero an
// empty one, below zero a composite with components. The value -32768 marks a glyph that fontTools
// could not decode, and nothing further is stored for it. endPts holds inclusive point indices, xy
// alternates x and y.
struct OracleGlyph {
    int16_t contours = 0;
    int16_t xMin = 0;
    std::vector<uint16_t> endPts;
    std::vector<int16_t> xy;
    std::vector<uint8_t> flags;
    std::vector<OracleComponent> components;
};

struct Oracle {
    std::vector<OracleGlyph> glyphs;
    bool hasVertical = false;
    std::vector<int32_t> metrics;   // aw, lsb[, ah, tsb] per glyph
};

// Reads values in the machine's own byte order, and memcpy allows them to start at any offset. It
// keeps a reference to the bytes, so the vector must outlive the reader.
class CReader {
public:
    explicit CReader(const std::vector<uint8_t> &bytes) : m_bytes(bytes) {}
    template <class T>
    T Get()
    {
        T value;
        // A short file throws instead of yielding zeros, which could otherwise pass for an empty
        // glyph.
        if (m_pos + sizeof(T) > m_bytes.size())
            throw std::runtime_error("oracle file cut short");
        std::memcpy(&value, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }

private:
    const std::vector<uint8_t> &m_bytes;
    size_t m_pos = 0;
};

// The stream has no offsets or lengths to skip by: each field must be read in the order in which
// the Python script writes it, and one wrong width shifts everything after it.
Oracle ParseOracle(const std::string &path)
{
    std::vector<uint8_t> bytes = LoadFile(path);
    CReader in(bytes);
    Oracle oracle;
    uint32_t count = in.Get<uint32_t>();
    oracle.hasVertical = in.Get<uint16_t>() != 0;
    oracle.glyphs.resize(count);
    for (OracleGlyph &g : oracle.glyphs) {
        g.contours = in.Get<int16_t>();
        g.xMin = in.Get<int16_t>();
        if (g.contours > 0) {
            for (int i = 0; i < g.contours; ++i)
                g.endPts.push_back(in.Get<uint16_t>());
            // The last end point gives the size of both arrays: ends of 3 and 7 mean 8 points,
            // hence 16 coordinates followed by 8 flags.
            size_t points = size_t(g.endPts.back()) + 1;
            for (size_t i = 0; i < 2 * points; ++i)
                g.xy.push_back(in.Get<int16_t>());
            for (size_t i = 0; i < points; ++i)
                g.flags.push_back(in.Get<uint8_t>());
        } else if (g.contours < 0 && g.contours != -32768) {
            uint16_t n = in.Get<uint16_t>();
            for (uint16_t i = 0; i < n; ++i) {
                OracleComponent c;
                c.glyph = in.Get<uint16_t>();
                c.dx = in.Get<int16_t>(), c.dy = in.Get<int16_t>();
                c.xx = in.Get<int16_t>(), c.xy = in.Get<int16_t>();
                c.yx = in.Get<int16_t>(), c.yy = in.Get<int16_t>();
                g.components.push_back(c);
            }
        }
    }
    // The metrics follow all the glyphs, two values per glyph, or four if the font has vertical
    // metrics.
    oracle.metrics.resize(size_t(count) * (oracle.hasVertical ? 4 : 2));
    for (int32_t &m : oracle.metrics)
        m = in.Get<int32_t>();
    return oracle;
}

// fontTools' dump of every member of a font, made once per test run.
const std::vector<Oracle> &OracleOf(const std::string &font, int members)
{
    // The key is the font path alone, so a font must always be asked for with the same number of
    // members. References handed out stay valid, as a std::map does not move its elements when it
    // grows.
    static std::map<std::string, std::vector<Oracle>> cache;
    auto found = cache.find(font);
    if (found != cache.end())
        return found->second;
    // The process id keeps test processes that run at the same time out of each other's dumps.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kalmio-oracle-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string prefix = (dir / std::filesystem::path(font).filename()).string();
    std::string command = "/usr/bin/python3 " KALMIO_SOURCE_DIR "/tests/document/fonttools_glyphs.py '" + font +
                          "' '" + prefix + "'";
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<Oracle> oracles;
    for (int m = 0; m < members; ++m)
        oracles.push_back(ParseOracle(prefix + "." + std::to_string(m)));
    std::filesystem::remove_all(dir);
    return cache[font] = std::move(oracles);
}

int16_t Saturate(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// The editor's rules over a simple glyph as fontTools decoded it.
std::vector<COutlinePoint> SimplePoints(const OracleGlyph &g)
{
    std::vector<COutlinePoint> out;
    size_t start = 0;
    for (uint16_t end : g.endPts) {
        std::vector<size_t> order;
        for (size_t i = start; i <= end; ++i)
            order.push_back(i);
        // Bit 0 is the on-curve flag. With flags off, off, on, on the order 0, 1, 2, 3 becomes 2,
        // 3, 0, 1. With no on-curve point nothing is rotated.
        auto on = std::find_if(order.begin(), order.end(), [&](size_t i) { return g.flags[i] & 1; });
        if (on != order.end())
            std::rotate(order.begin(), on, order.end());
        if (order.size() >= 3) {
            for (size_t k = 0; k < order.size(); ++k) {
                size_t i = order[k];
                uint16_t flags = g.flags[i] & 1;
                // The first point is marked on-curve whatever its own flag says, which matters
                // only for a contour that has no on-curve point.
                if (k == 0)
                    flags = PT_FIRST | PT_ONCURVE;
                else if (k + 1 == order.size())
                    flags |= PT_LAST;
                out.push_back({g.xy[2 * i], g.xy[2 * i + 1], flags});
            }
        }
        // This also runs after a dropped contour, or the next one would take over its points.
        start = size_t(end) + 1;
    }
    return out;
}

// Truncation is towards zero: -3 times 8192 gives -1.5 and so -1, where a right shift would give
// -2. A double holds the product of two 16-bit values exactly.
int Mul(int16_t v, int16_t f2dot14)
{
    return int(std::trunc(double(v) * f2dot14 / 16384.0));
}

// Builds the outline the document should return. The horizontal shift comes last and uses the
// header xMin of the glyph itself, for a composite too, not those of its components.
std::vector<COutlinePoint> ExpectedPoints(const Oracle &oracle, size_t glyph)
{
    const OracleGlyph &g = oracle.glyphs[glyph];
    std::vector<COutlinePoint> out;
    if (g.contours > 0) {
        out = SimplePoints(g);
    } else if (g.contours < 0) {
        for (const OracleComponent &c : g.components) {
            const OracleGlyph &part = oracle.glyphs[c.glyph];
            if (part.contours <= 0)
                continue;   // nested composites add nothing
            for (COutlinePoint p : SimplePoints(part)) {
                // Each product is truncated before the sum. Two products of 0.5 therefore add up
                // to 0, whereas truncating their sum would give 1.
                int x = Mul(p.x, c.xx) + Mul(p.y, c.yx);
                int y = Mul(p.x, c.xy) + Mul(p.y, c.yy);
                out.push_back({Saturate(x + c.dx), Saturate(y + c.dy), p.flags});
            }
        }
    } else {
        return out;
    }
    int32_t lsb = oracle.metrics[glyph * (oracle.hasVertical ? 4 : 2) + 1];
    // With an xMin of 0 and an lsb of 40 every point moves right by 40.
    for (COutlinePoint &p : out)
        p.x = Saturate(p.x + lsb - g.xMin);
    return out;
}

// The path is a borrowed pointer, so its string has to outlive the case. The number of members is
// 1 for a plain font and the number of fonts in a collection otherwise.
struct FontCase {
    const char *path;
    int members;
};

// GoogleTest finds this by argument-dependent lookup and shows the path in its output instead of
// the bytes of the struct.
void PrintTo(const FontCase &font, std::ostream *out)
{
    *out << font.path;
}

void ExpectEveryGlyphAndMetricAsFontToolsReadsThem(const FontCase &font)
{
    const std::vector<Oracle> &oracles = OracleOf(font.path, font.members);
    ASSERT_EQ(int(oracles.size()), font.members);
    CMemFile file(LoadFile(font.path), font.path);
    for (int member = 0; member < font.members; ++member) {
        SCOPED_TRACE("member " + std::to_string(member));
        const Oracle &oracle = oracles[member];
        // Each member gets a new document and host, so no tables or messages remain from the
        // member before.
        CRecordingHost host;
        CKalmioDoc doc(host);
        doc.SniffFontFile(file);
        ASSERT_TRUE(doc.m_bTrueType);
        if (doc.m_bCollection) {
            doc.ReadTtcHeader(file);
            // The index has to be set before ReadOffsetTable, which would otherwise not know which
            // font of the collection is meant.
            doc.m_nTtcIndex = member;
        }
        doc.ReadOffsetTable(file);
        ASSERT_EQ(doc.ReadTableDirectory(file), 0);
        ASSERT_TRUE(doc.CheckTableBounds(file));
        doc.ReadTableModel(file);
        ASSERT_EQ(doc.m_maxp_tbl.numGlyphs, oracle.glyphs.size());
        ASSERT_EQ(doc.HasTable(TBL_VHEA) && doc.HasTable(TBL_VMTX), oracle.hasVertical);

        // One record serves all the glyphs, so points left over from a larger glyph would show up
        // in the comparison of the next.
        CGlyphEditState record;
        size_t stride = oracle.hasVertical ? 4 : 2;
        int compared = 0;
        for (size_t g = 0; g < oracle.glyphs.size(); ++g) {
            const int32_t *m = &oracle.metrics[g * stride];
            ASSERT_EQ(doc.GetAdvanceWidth(uint16_t(g)), m[0]) << "glyph " << g;
            ASSERT_EQ(doc.GetLeftSideBearing(uint16_t(g)), m[1]) << "glyph " << g;
            if (oracle.hasVertical) {
                ASSERT_EQ(doc.GetAdvanceHeight(uint16_t(g)), m[2]) << "glyph " << g;
                ASSERT_EQ(doc.GetTopSideBearing(uint16_t(g)), m[3]) << "glyph " << g;
            }
            // This has to come before the outlines are compared: ExpectedPoints would take the
            // marker for a composite without components and expect an empty glyph.
            ASSERT_NE(oracle.glyphs[g].contours, -32768) << "fontTools could not decode glyph " << g;
            ASSERT_TRUE(doc.ReadGlyphByIndex(record, uint16_t(g), file)) << "glyph " << g;
            ASSERT_EQ(record.m_charData.m_aPoints, ExpectedPoints(oracle, g)) << "glyph " << g;
            compared += !record.m_charData.m_aPoints.empty();
        }
        // Guards against a comparison that succeeds because both sides are empty: more than half
        // of the glyphs must have points.
        EXPECT_GT(compared, int(oracle.glyphs.size()) / 2);
        EXPECT_TRUE(host.messages.empty());
    }
}

class GlyphOracle : public ::testing::TestWithParam<FontCase> {};

TEST_P(GlyphOracle, EveryGlyphAndMetricMatchesFontTools)
{
    ExpectEveryGlyphAndMetricAsFontToolsReadsThem(GetParam());
}

TEST(GlyphOracleComposites, EveryKindOfComponentMatchesFontTools)
{
    // Word and byte offsets, point-matched arguments as bytes and as words from 32768 up,
    // one scale, an x and y scale and a 2x2: no font of the test set has them all.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kalmio-composites-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "composites.ttf").string();
    const std::string command = "/usr/bin/python3 " KALMIO_SOURCE_DIR "/tests/document/make_composite_font.py '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A fatal failure in the helper only leaves the helper, so the folder is still removed
    // afterwards.
    ExpectEveryGlyphAndMetricAsFontToolsReadsThem({path.c_str(), 1});
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(RealFonts, GlyphOracle,
    ::testing::Values(FontCase{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 1},
                      FontCase{"/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf", 1},
                      FontCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1},
                      FontCase{"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 3},
                      FontCase{"/usr/share/fonts/truetype/konatu/Konatu.ttf", 1}),
    [](const ::testing::TestParamInfo<FontCase> &info) {
        // GoogleTest does not accept a hyphen in a parameter name and needs the names to be
        // unique: wqy-zenhei.ttc becomes wqyzenhei. Two fonts whose stems differ only in
        // punctuation would collide.
        std::string name = std::filesystem::path(info.param.path).stem().string();
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(uint8_t(c)); }), name.end());
        return name;
    });

}  // namespace
