/*
 * Hands a font image to outside tools and turns what they say into text that a test can compare.
 * The image first becomes a temporary file, because the tools take a path, and that file must
 * outlive the calls that use it. Command lines go through one function that merges both output
 * streams, with a layer above it for Python scripts. The validators reduce the result to an empty
 * string for a pass, so their answers can simply be joined; the dump returns its text for the
 * caller to compare.
 */
#include "FontValidators.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fontcheck {

TempFont::TempFont(const std::vector<uint8_t> &bytes)
{
    // mkstemp replaces the six X in place with a unique ending, so the name has to be a writable
    // array and not a string literal.
    char name[] = "/tmp/kalmio-font-XXXXXX";
    int fd = mkstemp(name);
    // The descriptor is not needed, since the stream below opens the file again by its path. That
    // stream closes at the end of the constructor, which puts the bytes in the file before a tool
    // reads it.
    if (fd >= 0)
        close(fd);
    m_path = name;
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

TempFont::~TempFont()
{
    std::remove(m_path.c_str());
}

// Returns -1 both when the command could not be started and when it was ended by a signal, so an
// exit status of 0 to 255 cannot be confused with either.
int Run(const std::string &command, std::string &output)
{
    output.clear();
    // The redirection is added at the end of the text, so with several commands in one line it
    // applies to the last of them.
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// Runs a Python script with fontTools on the font and the arguments.
std::string RunPython(const char *script, const std::string &arguments, int &rc)
{
    std::string output;
    // The quoted EOF keeps the shell from expanding anything in the script, and the double quotes
    // around the substitution pass it to Python as one argument. A script must not contain a line
    // that is just EOF.
    rc = Run("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + std::string(script) + "\nEOF\n)\" " + arguments,
             output);
    return output;
}

}  // namespace

std::string FontTools(const std::string &path)
{
    static const char *script = R"PY(
import sys, struct
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1], checkChecksums=2)
for tag in f.keys():
    f[tag]
if 'glyf' in f:
    glyf = f['glyf']
    for name in f.getGlyphOrder():
        g = glyf[name]
        g.expand(glyf)
        if g.numberOfContours > 0:
            g.getCoordinates(glyf)
            g.program.getAssembly()
data = open(sys.argv[1], 'rb').read()
data += b'\0' * (-len(data) % 4)
total = sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF
if total != 0xB1B0AFBA:
    sys.exit('checkSumAdjustment does not balance the file: %08X' % total)
print('ok')
)PY";
    int rc;
    std::string output = RunPython(script, "'" + path + "'", rc);
    // The output must be exactly ok, so a warning on stderr fails the font even when the exit
    // status is 0.
    return rc == 0 && output == "ok\n" ? "" : "fontTools: " + output;
}

std::string FontToolsDump(const std::string &path, const std::vector<int> &glyphs)
{
    static const char *script = R"PY(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
glyf, hmtx = f['glyf'], f['hmtx']
for gid in map(int, sys.argv[2:]):
    name = order[gid]
    g = glyf[name]
    line = '%d %d' % (gid, hmtx[name][1])
    if g.numberOfContours > 0:
        coords, ends, flags = g.getCoordinates(glyf)
        line += ' ' + ' '.join('%d,%d,%d' % (x, y, fl & 1) for (x, y), fl in zip(coords, flags))
        line += ' |' + ' '.join(map(str, ends))
    print(line)
m, h = f['maxp'], f['hhea']
instructions = max((len(glyf[n].program.getBytecode()) for n in order
                    if glyf[n].numberOfContours > 0 and hasattr(glyf[n], 'program')), default=0)
m.recalc(f)
h.recalc(f)
print('maxp %d %d %d hhea %d %d %d %d' % (m.maxPoints, m.maxContours, instructions, h.advanceWidthMax,
      h.minLeftSideBearing, h.minRightSideBearing, h.xMaxExtent))
)PY";
    std::string arguments = "'" + path + "'";
    // The glyph numbers become the arguments after the path, and the script prints its lines in
    // this same order.
    for (int g : glyphs)
        arguments += " " + std::to_string(g);
    int rc;
    std::string output = RunPython(script, arguments, rc);
    return rc == 0 ? output : "fontTools failed: " + output;
}

std::string Ots(const std::string &path)
{
    std::string output;
    int rc = Run("ots-sanitize '" + path + "' /dev/null", output);
    return rc == 0 && output == "File sanitized successfully!\n" ? "" : "OTS: " + output;
}

std::string FreeTypeLint(const std::string &path)
{
    std::string problems;
    for (int version : {35, 40}) {
        for (int ppem : {9, 12, 16, 23, 48}) {
            std::string output;
            // The exit status is ignored here; the verdict is taken from the printed text. Two
            // interpreter versions at five sizes make ten runs, and the report names the version
            // and size of those that fail.
            Run("FREETYPE_PROPERTIES=truetype:interpreter-version=" + std::to_string(version)
                    + " ftlint -f 80 -q " + std::to_string(ppem) + " '" + path + "'",
                output);
            // "name:  OK." when every glyph loads; otherwise a count of failures.
            if (output.find(":  OK.") == std::string::npos || output.find("fail") != std::string::npos
                || output.find("error") != std::string::npos)
                problems += "ftlint v" + std::to_string(version) + " " + std::to_string(ppem)
                    + "ppem: " + output;
        }
    }
    return problems;
}

std::string AllValidators(const std::string &path)
{
    // All three tools run even if one has already found a problem, so the joined text shows the
    // findings of each.
    return FontTools(path) + Ots(path) + FreeTypeLint(path);
}

}  // namespace fontcheck
