#pragma once

#include "platform/EudcFontRules.h"
#include "platform/InstalledFonts.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

// A private fontconfig configuration for one test: the test fonts and the system's rules,
// but the user's folders (config, data, cache, home) inside a temporary folder whose name holds
// blanks and the characters XML must escape. The environment is restored at the end.
class CPrivateFontconfig {
public:
    CPrivateFontconfig()
        : m_root(QDir::tempPath() + QStringLiteral("/kalmio fc & <x> 'q' \"d\"-XXXXXX"))
    {
        const std::string root = Root();
        for (const char *folder : {"config", "data", "cache", "home"})
            std::filesystem::create_directories(root + "/" + folder);
        // The font caches are shared by the tests of the process: scanning the system's
        // fonts again for every test would be slow. The system's caches are read, never
        // written.
        static QTemporaryDir sharedCache(QDir::tempPath() + QStringLiteral("/kalmio-fc-cache-XXXXXX"));
        std::ofstream(root + "/config/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig>\n"
               "  <include>" KALMIO_TEST_FONTS_CONF "</include>\n"
               // The user's fonts folder by its path: fontconfig reads prefix="xdg" as every
               // XDG data folder, the system's /usr/share/fonts among them.
               "  <dir>" << Escaped(root + "/data/fonts") << "</dir>\n"
               "  <cachedir>" << sharedCache.path().toStdString() << "</cachedir>\n"
               "  <cachedir>/var/cache/fontconfig</cachedir>\n"
               "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
               "</fontconfig>\n";
        Set("FONTCONFIG_FILE", root + "/config/fonts.conf");
        Set("XDG_CONFIG_HOME", root + "/config");
        Set("XDG_DATA_HOME", root + "/data");
        Set("XDG_CACHE_HOME", root + "/cache");
        Set("HOME", root + "/home");
        ReloadFontConfiguration();
    }
    ~CPrivateFontconfig()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        ReloadFontConfiguration();
    }
    CPrivateFontconfig(const CPrivateFontconfig &) = delete;
    CPrivateFontconfig &operator=(const CPrivateFontconfig &) = delete;

    std::string Root() const { return m_root.path().toStdString(); }

    // fontconfig's own answer (the fc-match program) to a pattern: the matched file.
    static std::string Match(const std::string &pattern)
    {
        return Run("fc-match", {"-f", "%{file}", QString::fromStdString(pattern)});
    }
    static std::string Run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        // fontconfig complains on standard error about a configuration it cannot read.
        EXPECT_EQ(process.readAllStandardError().toStdString(), "") << program.toStdString();
        return process.readAllStandardOutput().toStdString();
    }

private:
    static std::string Escaped(const std::string &text)
    {
        std::string escaped;
        EXPECT_TRUE(EscapeXmlText(text, escaped)) << text;
        return escaped;
    }
    void Set(const std::string &name, const std::string &value)
    {
        const char *old = ::getenv(name.c_str());
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    QTemporaryDir m_root;
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Writes a TrueType gaiji font with fontTools: a square glyph at each of count codes from
// U+E000, under the given family name. True when the font was written.
inline bool MakeGaijiFont(const std::string &path, const std::string &family, int count)
{
    static const char *script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
path, family, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
names = ['.notdef'] + ['g%d' % i for i in range(count)]
def square(size):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((100, size)); pen.lineTo((size, size)); pen.lineTo((size, 0))
    pen.closePath()
    return pen.glyph()
builder = FontBuilder(1024, isTTF=True)
builder.setupGlyphOrder(names)
builder.setupCharacterMap({0xE000 + i: 'g%d' % i for i in range(count)})
builder.setupGlyf({name: square(300 + 10 * i) for i, name in enumerate(names)})
builder.setupHorizontalMetrics({name: (1024, 100) for name in names})
builder.setupHorizontalHeader(ascent=880, descent=-144)
builder.setupNameTable({'familyName': family, 'styleName': 'Regular'})
builder.setupOS2()
builder.setupPost()
builder.save(path)
)";
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromStdString(path),
                   QString::fromStdString(family), QString::number(count)});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
