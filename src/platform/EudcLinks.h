#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The face name of the link that serves every typeface.
inline constexpr const char *EUDC_ALL_FACES = "SystemDefaultEUDCFont";

// One EUDC link: a gaiji file that supplies the characters a typeface lacks.
struct CEudcLink {
    std::string m_strFace;  // UTF-8 face name, or EUDC_ALL_FACES
    std::string m_strPath;  // absolute path of the gaiji file; empty: no link
};

// Where the links live. ForUser() gives the user's folders by the XDG rules of the moment
// (tests point XDG_CONFIG_HOME and XDG_DATA_HOME at folders of their own).
struct CEudcFolders {
    std::filesystem::path m_linkStore;    // the links: $XDG_CONFIG_HOME/Veloran/Kalmio/EUDC.json
    std::filesystem::path m_linkFolder;   // one symbolic link per linked file, scanned by
                                          // fontconfig: $XDG_DATA_HOME/Veloran/Kalmio/EUDC
    std::filesystem::path m_rulesFile;    // $XDG_CONFIG_HOME/fontconfig/conf.d/50-kalmio-eudc.conf
    std::filesystem::path m_fontsFolder;  // the user's fonts: $XDG_DATA_HOME/fonts

    static CEudcFolders ForUser();
    // The default gaiji file, never created by a link: m_fontsFolder/EUDC.TTE.
    std::filesystem::path GetDefaultEudcFile() const;
};

// Results of CEudcLinks::LinkEUDC.
enum LinkEudcResult : int {
    LINK_DONE = 0,
    LINK_NOT_ABSOLUTE = 1,      // the path does not begin with '/'
    LINK_NOT_TRUETYPE = 2,      // the file does not begin with the TrueType 1.0 tag
    LINK_COPY_FAILED = 3,       // the gaiji template could not be copied to the path
    LINK_DEFAULT_MISSING = 4,   // the path is the default gaiji file, which does not exist
    LINK_WRITE_FAILED = 5,      // the link or its font rules could not be written: nothing changed
};

// What an existing file's first bytes say about linking it as a gaiji file.
enum class GaijiFileKind {
    Missing,      // nothing is there
    TrueType,     // it begins with the TrueType 1.0 tag 00 01 00 00
    NotTrueType,  // other bytes, too short, or not a regular file
    Unreadable,   // it exists but cannot be read: linked unchecked
};
GaijiFileKind CheckGaijiFile(const std::filesystem::path &file);

// Makes file as a copy of the gaiji template, never over an existing file, complete or
// not at all; the copy of a read-only template is still the user's to edit.
bool CreateGaijiFile(const std::filesystem::path &file, const std::filesystem::path &gaijiTemplate);

// The EUDC link list and what makes it work: the links are kept in a store of our own,
// and for every link user fontconfig rules are generated, so that text in the linked
// typeface draws the gaiji file's characters in any program that uses fontconfig.
// - A link to a face makes the file a strong fallback of every family name of that face
//   (one rule per name, since a rule on one name does not fire for the face's others).
// - The all-faces link makes its file a weak last fallback of every pattern, so it never
//   changes what sans-serif, serif or monospace resolve to.
class CEudcLinks {
public:
    explicit CEudcLinks(CEudcFolders folders = CEudcFolders::ForUser());

    const CEudcFolders &GetFolders() const { return m_folders; }

    // Fills links with the stored links, in order; a relative stored path is taken inside
    // the fonts folder. True with no links when nothing was ever linked; false when the
    // store cannot be read.
    bool ReadEudcLinks(std::vector<CEudcLink> &links) const;

    // Stores the given links: a link whose face is stored already (faces compare without
    // regard to ASCII case) replaces that one's path, an empty path removes it, a path
    // naming the stored file already changes nothing; other links stay. All or nothing:
    // false when the store cannot be written, and then nothing changed. The fontconfig
    // rules follow at the next EnableEUDC(true).
    bool WriteEudcLinks(const std::vector<CEudcLink> &links);

    // Links face to path (an empty path removes the face's link). A missing file is made
    // from gaijiTemplate, unless it is the default gaiji file. On every result but
    // LINK_DONE nothing was changed and no file was left behind.
    int LinkEUDC(std::string_view face, std::string_view path,
                 const std::filesystem::path &gaijiTemplate);

    // The path of the first link whose face equals face exactly; empty when none.
    std::string GetEUDCFilePath(std::string_view face) const;

    // The font-refresh service, called around changes of the links and after a linked
    // file was saved. false: nothing to do (the changes take effect on true). true:
    // rewrite the link folder and the fontconfig rules from the stored links, mark the
    // folder changed so that every program rescans it, and reload fontconfig here. False
    // when the folder or the rules could not be written (the old rules then stay).
    bool EnableEUDC(bool enable);

private:
    CEudcFolders m_folders;
};
