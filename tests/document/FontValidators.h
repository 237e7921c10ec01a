#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The independent checks of a font the program wrote: each returns an empty string when
// the font passes, else what the tool said.
namespace fontcheck {

// A font file in the temporary folder, removed again by the destructor.
class TempFont {
public:
    explicit TempFont(const std::vector<uint8_t> &bytes);
    ~TempFont();
    TempFont(const TempFont &) = delete;
    TempFont &operator=(const TempFont &) = delete;
    const std::string &Path() const { return m_path; }

private:
    std::string m_path;
};

// fontTools with every checksum checked, every table and glyph (with its program)
// decompiled, and the font's checkSumAdjustment recomputed over the whole file.
std::string FontTools(const std::string &path);
// ots-sanitize: exit 0 and nothing but its success line.
std::string Ots(const std::string &path);
// ftlint with pedantic loading at interpreter versions 35 and 40 and several sizes, which
// runs every glyph program.
std::string FreeTypeLint(const std::string &path);
// All three.
std::string AllValidators(const std::string &path);

// What fontTools decodes of some glyphs, one line per glyph:
//   "<glyph> <lsb> <x>,<y>,<on> ... |<end point> ..."
// and a last line "maxp <maxPoints> <maxContours> <max instruction length> hhea
// <advanceWidthMax> <minLeftSideBearing> <minRightSideBearing> <xMaxExtent>" with the
// values fontTools computes itself from the glyphs.
std::string FontToolsDump(const std::string &path, const std::vector<int> &glyphs);

// Runs a command line; returns its exit status and puts stdout and stderr into output.
int Run(const std::string &command, std::string &output);

}  // namespace fontcheck
