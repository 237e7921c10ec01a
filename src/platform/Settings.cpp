/*
 * Stores typed values in an INI file through QSettings. Each public call checks the names, makes a
 * temporary Section that opens the file and enters the group, and then reads or writes one value.
 * Numbers travel as text: a DWORD as one decimal number, a list of integers through the string
 * methods as comma-separated text. Readers judge the type of the QVariant they get back and assign
 * the caller's variable as their last step, so a failure on the way leaves it as it was.
 */
#include "platform/Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <limits>

namespace {

// The types state how a value is stored, not what it means: nPointLimit and nBoundingBoxOffset are
// String because they hold several numbers in one text. The readers and writers below do not
// consult this table, so a new entry changes nothing in how they behave.
constexpr RegValueInfo kRegValues[] = {
    {REG_SECTION_FRAMEWINDOW, "WindowPos", RegValueType::String},
    {REG_SECTION_SETTINGS, "strMacroEditer", RegValueType::String},
    {REG_SECTION_SETTINGS, "strMacroStartup", RegValueType::String},
    {REG_SECTION_SETTINGS, "strMacroObjName", RegValueType::String},
    {REG_SECTION_SETTINGS, "strMacroFolder", RegValueType::String},
    {REG_SECTION_SETTINGS, "nGridSize", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "bSnapToGrid", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "bEnablePartSelect", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "nPointLimit", RegValueType::String},
    {REG_SECTION_SETTINGS, "bSetWidthBySideBearing", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "bSetHeightBySideBearing", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "bVertCenterIsHalfWidth", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "nSelectGaijiCodeDlgCodeKind", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "bSaveRegBoundingBoxOffset", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "nBoundingBoxOffset", RegValueType::String},
    {REG_SECTION_SETTINGS, "SELINDLG_nViewKind", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nFontSize", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nWidthType", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_bSGClick", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_bTopMost", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_bUnicode", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_cx", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_cy", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nXScrollPosJAPAN", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nYScrollPosJAPAN", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nXScrollPos1BYTE", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nYScrollPos1BYTE", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nXScrollPos1BYTESYMBOL", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "CHRTBLWND_nYScrollPos1BYTESYMBOL", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "nBSplineNumPoint", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "nBSplineLineLimit", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "nBmpOptionFitKind", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "bBmpOptionSetBackPaper", RegValueType::Dword},
    {REG_SECTION_SETTINGS, "Tool Bar", RegValueType::Binary},
};

// The length is passed along because a string_view need not end in a zero byte; zero bytes inside
// the text are carried over too.
QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Called before a Section is made, so a refused name never touches the file. Both parts must be
// non-empty and free of slashes, since QSettings joins group and key with '/'.
bool ValidName(std::string_view section, std::string_view name)
{
    auto valid = [](std::string_view part) {
        return !part.empty() && part.find_first_of("/\\") == std::string_view::npos;
    };
    return valid(section) && valid(name);
}

// The file opened for one call, positioned in the section.
class Section {
public:
    Section(const std::filesystem::path &file, std::string_view section)
        : m_settings(QString::fromStdString(file.string()), QSettings::IniFormat)
    {
        // The group stays open for the life of the object, so Read and Write take the bare name:
        // "nGridSize" in "Settings" is the key "Settings/nGridSize".
        m_settings.beginGroup(ToQString(section));
    }

    // A missing key gives an invalid QVariant, which the type checks of the readers turn into
    // false.
    QVariant Read(std::string_view name) const { return m_settings.value(ToQString(name)); }

    bool Write(std::string_view name, const QVariant &value)
    {
        m_settings.setValue(ToQString(name), value);
        // setValue changes only the copy in memory. sync writes it out and takes in changes made
        // by others, so the status is worth asking only after it; without the sync a failed write
        // would go unnoticed until the destructor.
        m_settings.sync();
        return m_settings.status() == QSettings::NoError;
    }

private:
    QSettings m_settings;
};

// The value as text: a plain text, or a comma-separated text that INI parsing split.
bool ReadText(const QVariant &value, QString &text)
{
    // The stored type is tested rather than converted, because QVariant would gladly turn a byte
    // array into text and hide a value of the wrong type.
    switch (value.typeId()) {
    case QMetaType::QString:
        text = value.toString();
        return true;
    case QMetaType::QStringList:
        // An unquoted line such as 10,20,30 arrives as a list of three; joining gives "10,20,30"
        // again. Blanks that the INI parser dropped around the commas do not come back.
        text = value.toStringList().join(QLatin1Char(','));
        return true;
    default:
        return false; // missing, binary or another stored type
    }
}

// Accepts a whole decimal number within min and max, both included. number is set only on success.
// Unlike a leading-digit reader it refuses "12px" altogether.
bool ParseInteger(const QString &text, int64_t min, int64_t max, int64_t &number)
{
    bool ok = false;
    // The 64-bit parse leaves room to tell a value just outside the 32-bit range from a valid one;
    // text beyond even 64 bits clears ok.
    qlonglong parsed = text.trimmed().toLongLong(&ok, 10);
    if (!ok || parsed < min || parsed > max)
        return false;
    number = parsed;
    return true;
}

} // namespace

std::span<const RegValueInfo> GetRegValueTable()
{
    return kRegValues;
}

CSettingsStore::CSettingsStore(std::filesystem::path file) : m_file(std::move(file)) {}

CSettingsStore::CSettingsStore() : m_file(DefaultFile()) {}

std::filesystem::path CSettingsStore::DefaultFile()
{
    std::filesystem::path config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    return config / "Veloran" / "Kalmio" / "2.90.ini";
}

bool CSettingsStore::SetRegDword(std::string_view section, std::string_view name, uint32_t value)
{
    // Stored as text because GetRegDword accepts nothing but a QString. The temporary Section
    // lives until the end of this expression, which is after Write has synced.
    return ValidName(section, name) &&
           Section(m_file, section).Write(name, QString::number(value));
}

bool CSettingsStore::GetRegDword(std::string_view section, std::string_view name,
                                 uint32_t &value) const
{
    if (!ValidName(section, name))
        return false;
    // Only a plain text is a number; a list or binary value is of the wrong type. A
    // negative number written by hand stands for its 32-bit pattern, as in a DWORD.
    QVariant stored = Section(m_file, section).Read(name);
    int64_t number = 0;
    // The range runs from the lowest int32 to the highest uint32, so both spellings of a bit
    // pattern pass: "-1" and "4294967295" give the same value, while "4294967296" is refused.
    if (stored.typeId() != QMetaType::QString ||
        !ParseInteger(stored.toString(), std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<uint32_t>::max(), number))
        return false;
    // The conversion works modulo 2^32, which maps -1 to 0xFFFFFFFF.
    value = static_cast<uint32_t>(number);
    return true;
}

bool CSettingsStore::SetRegString(std::string_view section, std::string_view name,
                                  std::string_view text)
{
    return ValidName(section, name) && Section(m_file, section).Write(name, ToQString(text));
}

bool CSettingsStore::GetRegString(std::string_view section, std::string_view name,
                                  std::string &text) const
{
    QString stored;
    // The name check comes first and stops the evaluation, so no file is opened for a bad name.
    if (!ValidName(section, name) || !ReadText(Section(m_file, section).Read(name), stored))
        return false;
    std::string bytes = stored.toStdString();
    // Without a zero byte find gives npos and substr takes the whole text; "AB", a zero byte and
    // "CD" give "AB".
    text = bytes.substr(0, bytes.find('\0'));
    return true;
}

bool CSettingsStore::SetRegBinary(std::string_view section, std::string_view name,
                                  const std::vector<uint8_t> &bytes)
{
    // QByteArray takes its own copy with an explicit length, so zero bytes survive. QSettings
    // marks the type in the file, and that mark lets GetRegBinary tell bytes from text.
    QByteArray data(reinterpret_cast<const char *>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
    return ValidName(section, name) && Section(m_file, section).Write(name, data);
}

bool CSettingsStore::GetRegBinary(std::string_view section, std::string_view name,
                                  std::vector<uint8_t> &bytes) const
{
    if (!ValidName(section, name))
        return false;
    QVariant value = Section(m_file, section).Read(name);
    // Text is refused even though QVariant could convert it, so a hand-edited plain value is not
    // taken for saved bytes.
    if (value.typeId() != QMetaType::QByteArray)
        return false;
    QByteArray data = value.toByteArray();
    bytes.assign(data.begin(), data.end());
    return true;
}

bool CSettingsStore::SetRegNumbers(std::string_view section, std::string_view name,
                                   std::span<const int32_t> numbers)
{
    std::string text;
    for (int32_t number : numbers) {
        // The comma goes before each number but the first: 4, -1 and 7 become "4,-1,7".
        if (!text.empty())
            text += ',';
        text += std::to_string(number);
    }
    return SetRegString(section, name, text);
}

bool CSettingsStore::GetRegNumbers(std::string_view section, std::string_view name,
                                   std::span<int32_t> numbers) const
{
    std::string text;
    if (!GetRegString(section, name, text))
        return false;
    // split keeps empty parts, so "1,,3" counts as three, and the empty one then fails to parse
    // instead of shifting the numbers after it.
    QStringList parts = QString::fromStdString(text).split(QLatin1Char(','));
    if (static_cast<size_t>(parts.size()) != numbers.size())
        return false;
    // Numbers gather here first, so that a bad last part cannot leave the caller's span half
    // filled.
    std::vector<int32_t> parsed;
    for (const QString &part : parts) {
        int64_t number = 0;
        if (!ParseInteger(part, std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max(), number))
            return false;
        parsed.push_back(static_cast<int32_t>(number));
    }
    // The count was compared above, so the copy fills the span exactly.
    std::copy(parsed.begin(), parsed.end(), numbers.begin());
    return true;
}
