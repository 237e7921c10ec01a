/*
 * Reads, orders and saves the side bearing presets. CSideBearingFile picks between the program's
 * and the user's copy, and its text passes through ParseSideBearingLines on the way in and
 * FormatSideBearingFile on the way out. CSideBearingList keeps the pairs sorted by their display
 * text, which Add relies on for its binary search.
 */
#include "document/charinfo/SideBearingPresets.h"

#include "document/ByteFile.h"
#include "document/csv/CsvFile.h"
#include "platform/AtomicFile.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";

// A decimal integer at the start of text as a C scan reads one (white space, a sign,
// digits); false when there is none or it does not fit an int.
bool ScanInt(std::string_view &text, int &value)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == '\t' || text[at] == '\v' || text[at] == '\f'))
        ++at;
    text.remove_prefix(at);
    // from_chars accepts a minus but no plus, so a plus is dropped here, and only before a digit:
    // "+5" reads as 5 while "+-5" fails.
    if (text.size() > 1 && text[0] == '+' && text[1] >= '0' && text[1] <= '9')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return false;
    text.remove_prefix(size_t(end - text.data()));
    return true;
}

bool DisplayOrder(const SideBearingPair &a, const SideBearingPair &b)
{
    // Compares text, not numbers. A space sorts before a minus and a minus before the digits, so
    // first values of 2, -5, 10 and -10 come in exactly that order.
    return SideBearingDisplayLine(a) < SideBearingDisplayLine(b);
}

} // namespace

std::string SideBearingDisplayLine(const SideBearingPair &pair)
{
    // Two ints of up to 11 characters, the tab and the terminator take 24 bytes at most.
    char line[32];
    std::snprintf(line, sizeof line, "%6d\t%6d", pair.first, pair.second);
    return line;
}

std::vector<SideBearingPair> ParseSideBearingLines(const std::vector<std::string> &lines)
{
    std::vector<SideBearingPair> pairs;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = RemoveSpaces(lines[n]);
        std::string_view rest = line;
        // A byte order mark can only open the file; left in place it would make the first line
        // fail to scan.
        if (n == 0 && rest.starts_with(kUtf8Bom))
            rest.remove_prefix(kUtf8Bom.size());
        SideBearingPair pair;
        // "10,20,x" gives 10 and 20, while "10;20" is skipped for want of the comma.
        if (!ScanInt(rest, pair.first) || !rest.starts_with(','))
            continue;
        rest.remove_prefix(1);
        if (ScanInt(rest, pair.second))
            pairs.push_back(pair);
    }
    return pairs;
}

std::string FormatSideBearingFile(const std::vector<SideBearingPair> &pairs)
{
    std::string text;
    for (const SideBearingPair &pair : pairs)
        text += std::to_string(pair.first) + ',' + std::to_string(pair.second) + "\r\n";
    return text;
}

// ---- List ----------------------------------------------------------------------------

CSideBearingList::CSideBearingList(std::vector<SideBearingPair> pairs) : m_pairs(std::move(pairs))
{
    // Sorts without dropping duplicates, so a pair listed twice in the file stays twice.
    std::stable_sort(m_pairs.begin(), m_pairs.end(), DisplayOrder);
}

std::pair<size_t, bool> CSideBearingList::Add(const SideBearingPair &pair)
{
    // The very pair, not a line that merely begins with its text: 10 and 20 is not 10 and
    // 2000 (whose line begins the same when a value is wider than six characters).
    if (auto same = std::find(m_pairs.begin(), m_pairs.end(), pair); same != m_pairs.end())
        return {size_t(same - m_pairs.begin()), false};
    auto at = std::upper_bound(m_pairs.begin(), m_pairs.end(), pair, DisplayOrder);
    at = m_pairs.insert(at, pair);
    return {size_t(at - m_pairs.begin()), true};
}

std::optional<size_t> CSideBearingList::Remove(size_t index)
{
    if (index < m_pairs.size())
        m_pairs.erase(m_pairs.begin() + std::ptrdiff_t(index));
    // Tested before the size is reduced by one, which would wrap around for an empty list.
    // Removing index 2 of three pairs returns 1, removing index 0 returns 0.
    if (m_pairs.empty())
        return std::nullopt;
    return std::min(index, m_pairs.size() - 1);
}

// ---- File ----------------------------------------------------------------------------

CSideBearingFile::CSideBearingFile(std::filesystem::path programFolder, std::filesystem::path userFolder,
                                   std::filesystem::path relativeName)
    : m_programFolder(std::move(programFolder)), m_userFolder(std::move(userFolder)),
      m_relativeName(std::move(relativeName))
{
}

std::filesystem::path CSideBearingFile::ReadPath() const
{
    std::error_code error;
    const std::filesystem::path user = UserPath();
    // Without a user folder the path would be relative to the current directory, so it is not
    // considered. The error_code form of exists does not throw, and a failed query falls back to
    // the program's copy.
    if (!m_userFolder.empty() && std::filesystem::exists(user, error))
        return user;
    return m_programFolder / m_relativeName;
}

std::vector<SideBearingPair> CSideBearingFile::Read() const
{
    const std::optional<std::string> bytes = ReadWholeFile(ReadPath());
    if (!bytes)
        return {};
    CMemFile file(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    return ParseSideBearingLines(ReadTextLines(file));
}

std::optional<std::filesystem::path> CSideBearingFile::Write(const std::vector<SideBearingPair> &pairs) const
{
    const std::string text = FormatSideBearingFile(pairs);
    std::error_code error;
    const std::filesystem::path program = m_programFolder / m_relativeName;
    // Once the user has a copy, ReadPath prefers it, so a list saved in the program's folder would
    // not be read back.
    if (ReadPath() == program && WriteFileAtomically(program, text))
        return program;
    if (m_userFolder.empty())
        return std::nullopt;
    const std::filesystem::path user = UserPath();
    // The error is not looked at, because a folder that could not be created makes the write below
    // fail and return nullopt.
    std::filesystem::create_directories(user.parent_path(), error);
    if (WriteFileAtomically(user, text))
        return user;
    return std::nullopt;
}
