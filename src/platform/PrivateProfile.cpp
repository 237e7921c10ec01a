/*
 * Reads and changes single keys of an INI file by working on its text. Each call reads the whole
 * file, SplitLines cuts it into views of that text, and Locate finds the section and key. A write
 * or delete alters just the lines concerned, and Join puts the rest back byte for byte, so
 * comments, blank lines and line endings survive. The views hold only while the text they point
 * into lives unchanged.
 */
#include "platform/PrivateProfile.h"

#include "platform/AtomicFile.h"

#include <climits>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view kBlanks = " \t\v\f\r";

std::string_view Trim(std::string_view text)
{
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Only ASCII letters are folded; bytes from 0x80 must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

// One line of the file, its ending kept apart so that a rewrite keeps it.
struct Line {
    // Points into the file's text or into a string the writer owns; that buffer must outlive the
    // call to Join.
    std::string_view text;
    std::string_view ending;
};

// Splits the file into lines; a UTF-8 signature at its front goes to signature, outside
// every line, so that it neither hides the first section nor gets lost on a rewrite.
std::vector<Line> SplitLines(std::string_view data, std::string_view &signature)
{
    signature = {};
    if (data.starts_with("\xEF\xBB\xBF")) {
        signature = data.substr(0, 3);
        data.remove_prefix(3);
    }
    std::vector<Line> lines;
    while (!data.empty()) {
        size_t end = data.find('\n');
        // A last line without a line feed gets an empty ending. Text that does end in one yields
        // no extra empty line.
        if (end == std::string_view::npos) {
            lines.push_back({data, {}});
            break;
        }
        // For "a\r\n" the line feed is at 2 and textEnd is 1: the text is "a" and the ending
        // "\r\n".
        size_t textEnd = (end > 0 && data[end - 1] == '\r') ? end - 1 : end;
        lines.push_back({data.substr(0, textEnd), data.substr(textEnd, end + 1 - textEnd)});
        data.remove_prefix(end + 1);
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // The last bracket closes the name, and what follows it is ignored. As the line starts with
    // '[', close is at least 1 and the length below cannot wrap.
    size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The key and value of a "key=value" line; comments, blanks and stray text are none.
std::optional<Entry> EntryOf(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';')
        return std::nullopt;
    // The first '=' divides the line, so "a=b=c" gives the key "a" and the value "b=c".
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Where a section and a key stand in the split file.
struct Location {
    std::optional<size_t> sectionLine;
    std::optional<size_t> keyLine;
    // Means something only when sectionLine is set; a new key is inserted after this line.
    size_t lastEntryLine = 0; // the section's last line that is not blank or a comment
};

Location Locate(const std::vector<Line> &lines, std::string_view section, std::string_view key)
{
    // The names in the file are trimmed, and so are the ones a write puts there: a name
    // asked with blanks around it finds them.
    section = Trim(section);
    key = Trim(key);
    Location where;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Headers are tested before entries, so "[a=b]" opens a section and is not read as a key.
        if (auto name = SectionName(lines[i].text)) {
            if (inSection)
                break; // a later section of the same name is not looked at
            inSection = EqualNoCase(*name, section);
            // Starting at the header lets the first key of an empty section go directly below it.
            if (inSection)
                where.sectionLine = where.lastEntryLine = i;
            continue;
        }
        if (!inSection)
            continue;
        auto entry = EntryOf(lines[i].text);
        if (!entry)
            continue;
        where.lastEntryLine = i;
        // The first of several equal keys counts. The loop still runs to the end of the section,
        // because lastEntryLine must reach its final value.
        if (!where.keyLine && EqualNoCase(entry->key, key))
            where.keyLine = i;
    }
    return where;
}

std::string_view Unquote(std::string_view value)
{
    // The size check keeps a single quote character from counting as both ends. Just one matching
    // pair is removed.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool WritableNames(std::string_view section, std::string_view key)
{
    // Refuses names that would not read back as themselves: a ']' could end the section name
    // early, a '=' would cut the key, and a leading ';' or '[' would turn the entry into a comment
    // or a header.
    std::string_view trimmedKey = Trim(key);
    return !Trim(section).empty() && !trimmedKey.empty() && !HasLineBreak(section) &&
           !HasLineBreak(key) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && trimmedKey.front() != ';' &&
           trimmedKey.front() != '[';
}

// The line ending new lines get: the file's own, "\n" for a new file.
std::string_view EndingOf(const std::vector<Line> &lines)
{
    // The first line that has an ending decides, also in a file with mixed endings.
    for (const Line &line : lines)
        if (!line.ending.empty())
            return line.ending;
    return "\n";
}

std::string Join(std::string_view signature, const std::vector<Line> &lines)
{
    std::string data(signature);
    for (const Line &line : lines) {
        data += line.text;
        data += line.ending;
    }
    return data;
}

} // namespace

std::string CPrivateProfile::GetString(std::string_view section, std::string_view key,
                                       std::string_view def) const
{
    std::optional<std::string> data = ReadWholeFile(m_path);
    if (!data)
        return std::string(def);
    std::string_view signature;
    std::vector<Line> lines = SplitLines(*data, signature);
    Location where = Locate(lines, section, key);
    if (!where.keyLine)
        return std::string(def);
    // Locate sets keyLine only where EntryOf found an entry, so the result can be dereferenced. A
    // key with an empty value gives the empty string, not def.
    return std::string(Unquote(EntryOf(lines[*where.keyLine].text)->value));
}

int CPrivateProfile::GetInt(std::string_view section, std::string_view key, int def) const
{
    std::string text = GetString(section, key);
    std::string_view digits = Trim(text);
    // A blank value gives def, but text without leading digits gives 0, and "12px" gives 12.
    if (digits.empty())
        return def;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // The cap lies one above INT_MAX so that "-2147483648" still reaches INT_MIN. Applied
        // after each digit, it also keeps the next multiplication within long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturate, never overflow
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool CPrivateProfile::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value)
{
    if (!WritableNames(section, key) || HasLineBreak(value))
        return false;
    std::optional<std::string> data = ReadWholeFile(m_path);
    std::error_code error;
    if (!data && std::filesystem::exists(m_path, error))
        return false; // unreadable: never replace what cannot be kept
    // Moved into place before the split, since the lines point into content.
    std::string content = data ? std::move(*data) : std::string();
    std::string_view signature;
    std::vector<Line> lines = SplitLines(content, signature);
    std::string_view ending = EndingOf(lines);
    Location where = Locate(lines, section, key);

    // Declared outside the branches because a line keeps a view of it until Join has run.
    std::string newEntry;
    if (where.keyLine) {
        // The key keeps the file's own spelling, and the line its ending. The value is stored as
        // given, with no quotes added.
        std::string_view existingKey = EntryOf(lines[*where.keyLine].text)->key;
        newEntry = std::string(existingKey) + "=" + std::string(value);
        lines[*where.keyLine].text = newEntry;
    } else if (where.sectionLine) {
        newEntry = std::string(Trim(key)) + "=" + std::string(value);
        // Inserting after the last entry leaves the blank lines and comments before the next
        // section where they are.
        size_t after = where.lastEntryLine;
        // Without this, a new entry after an unterminated last line would run on in that same
        // line.
        if (lines[after].ending.empty())
            lines[after].ending = ending;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, Line{newEntry, ending});
    } else {
        // Header and entry go in as one Line with a line break inside; that works because Join
        // only strings the texts together.
        newEntry = "[" + std::string(Trim(section)) + "]" + std::string(ending) +
                   std::string(Trim(key)) + "=" + std::string(value);
        if (!lines.empty() && lines.back().ending.empty())
            lines.back().ending = ending;
        lines.push_back({newEntry, ending});
    }
    return WriteFileAtomically(m_path, Join(signature, lines));
}

bool CPrivateProfile::WriteInt(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool CPrivateProfile::DeleteKey(std::string_view section, std::string_view key)
{
    std::optional<std::string> data = ReadWholeFile(m_path);
    std::error_code error;
    // A file that does not exist counts as success, since the key is not there. One that exists
    // but cannot be read, or whose check fails, gives false.
    if (!data)
        return !std::filesystem::exists(m_path, error) && !error;
    std::string_view signature;
    std::vector<Line> lines = SplitLines(*data, signature);
    Location where = Locate(lines, section, key);
    // Nothing to delete is success too, and the file is not rewritten.
    if (!where.keyLine)
        return true;
    // The ending goes with the line, so no blank line is left behind.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*where.keyLine));
    return WriteFileAtomically(m_path, Join(signature, lines));
}
