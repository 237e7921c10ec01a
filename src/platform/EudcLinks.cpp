/*
 * Keeps a JSON list of links from typefaces to gaiji files and turns it into what fontconfig
 * reads: a folder of symbolic links and a rules file. Changes go into the store first, through
 * WriteEudcLinks; EnableEUDC(true) then rebuilds the folder and the rules from the store alone.
 * LinkEUDC runs both steps in that order and, when one fails, puts the store back and deletes a
 * gaiji file it made. Link names and the family names in the rules come from the same hash of the
 * face name, which ties the two outputs together.
 */
#include "platform/EudcLinks.h"

#include "platform/AtomicFile.h"
#include "platform/DebugLog.h"
#include "platform/EudcFontRules.h"
#include "platform/FilePaths.h"
#include "platform/InstalledFonts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks the entries that belong to this code: UpdateLinkFolder deletes stale names with this
// prefix and leaves other names alone.
constexpr const char *kLinkPrefix = "eudc-";

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The size check comes first because std::equal takes its length from a alone and would read
    // past a shorter b. Only A to Z are folded, so the bytes of multi-byte UTF-8 characters must
    // match exactly.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// A name for the face that fits a file name and a family name: FNV-1a of its bytes.
std::string FaceKey(std::string_view face)
{
    uint64_t hash = 14695981039346656037ull;
    // Taken as unsigned char, since a signed byte above 0x7F would be sign-extended and change the
    // upper bits of the hash too.
    for (unsigned char c : face)
        hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hex digits and the closing zero byte; the zero padding gives every key the same
    // length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::filesystem::path StandardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

// The stored links, or nothing when the store exists but cannot be read.
std::optional<std::vector<CEudcLink>> ReadStore(const std::filesystem::path &store,
                                                const std::filesystem::path &fontsFolder)
{
    std::error_code error;
    // Only a store known to be absent counts as an empty list; if the check itself fails, the read
    // below decides.
    if (!std::filesystem::exists(store, error) && !error)
        return std::vector<CEudcLink>{};
    std::optional<std::string> data = ReadWholeFile(store);
    if (!data)
        return std::nullopt;
    QJsonParseError parseError{};
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*data), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    std::vector<CEudcLink> links;
    for (const QJsonValue &value : document.object().value(QStringLiteral("links")).toArray()) {
        // An entry that is not an object, or has no face, ends up with an empty face and is
        // skipped. A missing path stays empty, which means no link.
        QJsonObject object = value.toObject();
        CEudcLink link{object.value(QStringLiteral("face")).toString().toStdString(),
                       object.value(QStringLiteral("path")).toString().toStdString()};
        if (link.m_strFace.empty())
            continue;
        // A stored "A.tte" becomes fontsFolder/A.tte, and the next WriteStore of this list saves
        // it in that full form.
        if (!link.m_strPath.empty() && link.m_strPath.front() != '/')
            link.m_strPath = (fontsFolder / link.m_strPath).string();
        links.push_back(std::move(link));
    }
    return links;
}

bool WriteStore(const std::filesystem::path &store, const std::vector<CEudcLink> &links)
{
    QJsonArray array;
    for (const CEudcLink &link : links)
        array.append(QJsonObject{{QStringLiteral("face"), QString::fromStdString(link.m_strFace)},
                                 {QStringLiteral("path"), QString::fromStdString(link.m_strPath)}});
    QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("links"), array}}).toJson();
    std::error_code error;
    // A failure here is left to show in the result of the write below.
    std::filesystem::create_directories(store.parent_path(), error);
    return WriteFileAtomically(store, std::string_view(json.constData(), json.size()));
}

// Points the link folder's entries at the linked files: one symbolic link per file, the
// rest of our entries removed.
bool UpdateLinkFolder(const std::filesystem::path &folder,
                      const std::map<std::string, std::string> &targets)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(kLinkPrefix) && !targets.count(name) &&
            !std::filesystem::remove(entry.path(), error))
            return false;
    }
    // Set when the folder could not be opened, in which case the loop above ran zero times.
    if (error)
        return false;
    for (const auto &[name, target] : targets) {
        std::filesystem::path link = folder / name;
        // Compares the text inside the link, not the file behind it, so a link whose target is
        // gone still counts as up to date.
        if (std::filesystem::is_symlink(link, error) &&
            std::filesystem::read_symlink(link, error).string() == target)
            continue;
        // symlink() cannot replace an existing name, so the new link is made beside the old one
        // and renamed over it: a program reading the folder finds either the old target or the new
        // one, never a gap.
        std::filesystem::path temporary = folder / (".new-" + name);
        // A temporary left by an interrupted run would make symlink() fail with EEXIST.
        std::filesystem::remove(temporary, error);
        if (::symlink(target.c_str(), temporary.c_str()) != 0 ||
            ::rename(temporary.c_str(), link.c_str()) != 0) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    return true;
}

// Makes every program that uses fontconfig see the folder anew: its time changes (their
// caches go stale), our cache of it goes, and this process reloads.
void RescanLinkFolder(const std::filesystem::path &folder)
{
    ::utimensat(AT_FDCWD, folder.c_str(), nullptr, 0);
    // FcInitLoadConfig loads the configuration without scanning fonts, which is enough to find the
    // cache folders. The config belongs to this function and must be destroyed here.
    if (FcConfig *config = FcInitLoadConfig()) {
        FcDirCacheUnlink(reinterpret_cast<const FcChar8 *>(folder.c_str()), config);
        FcConfigDestroy(config);
    }
    // Comes last, so that the reload finds the new folder time and no old cache.
    ReloadFontConfiguration();
}

} // namespace

GaijiFileKind CheckGaijiFile(const std::filesystem::path &file)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the fstat below then
    // rejects it as not a regular file.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        std::error_code error;
        // symlink_status looks at the entry itself, so a dangling symbolic link is Unreadable, not
        // Missing, and LinkEUDC does not try to create a file in its place.
        return std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found
                   ? GaijiFileKind::Missing
                   : GaijiFileKind::Unreadable;
    }
    struct stat info {};
    unsigned char tag[4] = {};
    size_t got = 0;
    bool readError = false;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // read() may deliver fewer bytes than asked or be interrupted, so this goes on until four
    // bytes, the end of the file or an error. A three-byte file stops with got = 3 and is
    // NotTrueType.
    while (regular && got < sizeof tag) {
        ssize_t n = ::read(fd, tag + got, sizeof tag - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            readError = n < 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    static constexpr unsigned char kTrueType[4] = {0, 1, 0, 0};
    if (!regular)
        return GaijiFileKind::NotTrueType; // a folder or a device is no font
    if (readError)
        return GaijiFileKind::Unreadable;
    return got == 4 && std::equal(tag, tag + 4, kTrueType) ? GaijiFileKind::TrueType
                                                            : GaijiFileKind::NotTrueType;
}

bool CreateGaijiFile(const std::filesystem::path &file, const std::filesystem::path &gaijiTemplate)
{
    // Read before the file is made, so an unreadable template leaves nothing behind.
    std::optional<std::string> gaiji = ReadWholeFile(gaijiTemplate);
    if (!gaiji || !CreateFileExclusively(file, *gaiji))
        return false;
    struct stat made {};
    // Adds only the owner's write bit to the mode the file already has: 0444 becomes 0644. If this
    // fails the copy still counts as made.
    if (::stat(file.c_str(), &made) == 0)
        ::chmod(file.c_str(), (made.st_mode & 07777) | S_IWUSR);
    return true;
}

CEudcFolders CEudcFolders::ForUser()
{
    std::filesystem::path config = StandardFolder(QStandardPaths::GenericConfigLocation);
    std::filesystem::path data = StandardFolder(QStandardPaths::GenericDataLocation);
    // The values follow the order of the fields in CEudcFolders: store, link folder, rules file,
    // fonts folder. All are paths, so a swap would compile.
    return {config / "Veloran" / "Kalmio" / "EUDC.json", data / "Veloran" / "Kalmio" / "EUDC",
            config / "fontconfig" / "conf.d" / "50-kalmio-eudc.conf", data / "fonts"};
}

std::filesystem::path CEudcFolders::GetDefaultEudcFile() const
{
    return m_fontsFolder / "EUDC.TTE";
}

CEudcLinks::CEudcLinks(CEudcFolders folders) : m_folders(std::move(folders)) {}

bool CEudcLinks::ReadEudcLinks(std::vector<CEudcLink> &links) const
{
    // Cleared first, so that a caller that ignores the result, as GetEUDCFilePath does, sees no
    // links when the store cannot be read.
    links.clear();
    std::optional<std::vector<CEudcLink>> stored = ReadStore(m_folders.m_linkStore, m_folders.m_fontsFolder);
    if (!stored)
        return false;
    links = std::move(*stored);
    return true;
}

bool CEudcLinks::WriteEudcLinks(const std::vector<CEudcLink> &links)
{
    std::vector<CEudcLink> stored;
    if (!ReadEudcLinks(stored))
        return false; // an unreadable store is never overwritten
    bool changed = false;
    for (const CEudcLink &link : links) {
        if (link.m_strFace.empty())
            continue;
        auto existing = std::find_if(stored.begin(), stored.end(), [&](const CEudcLink &s) {
            return EqualNoCase(s.m_strFace, link.m_strFace);
        });
        if (existing == stored.end()) {
            if (!link.m_strPath.empty()) {
                stored.push_back(link);
                changed = true;
            }
        } else if (link.m_strPath.empty()) {
            // Logged before the erase, which invalidates existing.
            WriteLog("外字のレジストリをクリア 書体名=%s\n", existing->m_strFace.c_str());
            stored.erase(existing);
            changed = true;
        } else if (!SamePath(existing->m_strPath, link.m_strPath)) {
            // Only the path changes; the stored spelling of the face stays. Linking "arial" over a
            // stored "Arial" therefore keeps the same FaceKey and the same link name.
            existing->m_strPath = link.m_strPath;
            changed = true;
        }
    }
    // With nothing changed the store is not touched, so removing the link of a face that has none
    // succeeds.
    return !changed || WriteStore(m_folders.m_linkStore, stored);
}

int CEudcLinks::LinkEUDC(std::string_view face, std::string_view path,
                         const std::filesystem::path &gaijiTemplate)
{
    if (face.empty())
        return LINK_WRITE_FAILED;
    bool created = false;
    const std::string file(path);
    if (!file.empty()) {
        if (file.front() != '/')
            return LINK_NOT_ABSOLUTE;
        switch (CheckGaijiFile(file)) {
        case GaijiFileKind::NotTrueType:
            return LINK_NOT_TRUETYPE;
        case GaijiFileKind::Missing:
            if (SamePath(file, m_folders.GetDefaultEudcFile()))
                return LINK_DEFAULT_MISSING;
            if (!CreateGaijiFile(file, gaijiTemplate))
                return LINK_COPY_FAILED;
            // Remembered so that the undo deletes only a file made here, never one that was there
            // before.
            created = true;
            break;
        case GaijiFileKind::TrueType:
        case GaijiFileKind::Unreadable:
            break;
        }
    }

    // Kept as raw bytes, so that the undo restores the store exactly and not as WriteStore would
    // format it.
    std::optional<std::string> previousStore = ReadWholeFile(m_folders.m_linkStore);
    EnableEUDC(false);
    bool written = WriteEudcLinks({CEudcLink{std::string(face), file}});
    // The order matters: EnableEUDC reads the links back from the store, so the store must be
    // written first.
    if (written && EnableEUDC(true))
        return LINK_DONE;

    // Undo what was done, so that the failure leaves everything as it was.
    std::error_code error;
    // Without earlier bytes there was no store to restore, since an existing one that cannot be
    // read makes WriteEudcLinks fail and leaves written false.
    if (written) {
        if (previousStore)
            WriteFileAtomically(m_folders.m_linkStore, *previousStore);
        else
            std::filesystem::remove(m_folders.m_linkStore, error);
    }
    if (created)
        std::filesystem::remove(file, error);
    return LINK_WRITE_FAILED;
}

std::string CEudcLinks::GetEUDCFilePath(std::string_view face) const
{
    std::vector<CEudcLink> links;
    ReadEudcLinks(links);
    // A link made under any family name of the face is the face's link; each name
    // compares exactly.
    const std::vector<std::string> names = GetFamilyNames(face, true);
    std::string path;
    // When several names of one face are linked, the link stored first wins.
    for (const CEudcLink &link : links)
        if (std::find(names.begin(), names.end(), link.m_strFace) != names.end()) {
            path = link.m_strPath;
            break;
        }
    // Printed with an explicit length because a string_view need not end in a zero byte.
    WriteLog("GetEUDCFilePath() 書体名=%.*s リンクファイルパス=%s\n", int(face.size()), face.data(),
             path.c_str());
    return path;
}

bool CEudcLinks::EnableEUDC(bool enable)
{
    if (!enable)
        return true;
    std::vector<CEudcLink> links;
    if (!ReadEudcLinks(links))
        return false;
    std::error_code error;
    bool anyLink = std::any_of(links.begin(), links.end(),
                               [](const CEudcLink &link) { return !link.m_strPath.empty(); });
    // A folder that exists takes the full path below even without links, since its old entries
    // still have to go.
    if (!anyLink && !std::filesystem::exists(m_folders.m_linkFolder, error)) {
        // Nothing was ever linked here: no folder to make, only old rules to drop.
        std::filesystem::remove(m_folders.m_rulesFile, error);
        ReloadFontConfiguration();
        // Removing a file that does not exist sets no error, so this succeeds when there were no
        // rules either.
        return !error;
    }
    std::filesystem::create_directories(m_folders.m_linkFolder, error);
    if (!std::filesystem::is_directory(m_folders.m_linkFolder, error))
        return false;
    // fontconfig is told the folder's real path so that its file names match the rules.
    const std::filesystem::path folder = CanonicalPath(m_folders.m_linkFolder);

    std::map<std::string, std::string> targets;
    std::vector<CEudcFontRule> rules;
    for (const CEudcLink &link : links) {
        if (link.m_strPath.empty())
            continue;
        // The key comes from the face, not the file, so two faces linked to one file get an entry
        // each. A key of 00000000000000ff gives the link eudc-00000000000000ff.tte and the family
        // "Kalmio EUDC 00000000000000ff".
        std::string key = FaceKey(link.m_strFace);
        std::string name = kLinkPrefix + key + ".tte";
        targets[name] = link.m_strPath;
        CEudcFontRule rule;
        rule.m_strFile = (folder / name).string();
        rule.m_strFamily = "Kalmio EUDC " + key;
        rule.m_bAllFaces = link.m_strFace == EUDC_ALL_FACES;
        if (!rule.m_bAllFaces)
            rule.m_aFaceNames = GetFamilyNames(link.m_strFace);
        rules.push_back(std::move(rule));
    }
    // Done before the rules are written, because the rules name files in this folder.
    if (!UpdateLinkFolder(folder, targets))
        return false;

    if (rules.empty()) {
        std::filesystem::remove(m_folders.m_rulesFile, error);
        if (error)
            return false;
    } else {
        std::filesystem::create_directories(m_folders.m_rulesFile.parent_path(), error);
        if (!WriteFileAtomically(m_folders.m_rulesFile, BuildEudcFontRules(folder, rules)))
            return false;
    }
    // Runs only once the folder and the rules are both in place, so the reload does not pick up a
    // half-made state.
    RescanLinkFolder(folder);
    return true;
}
