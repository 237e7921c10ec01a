/*
 * Picks a typeface in two passes: the names of the faces with links of their own are gathered into
 * one set, then the candidates are held against that set in order and the first with no match
 * wins. The shorter overload only supplies the installed faces and the family name lookup, so the
 * longer one does its work without asking the system for either.
 */
#include "document/navigation/GaijiPreviewFace.h"

#include "platform/EudcLinks.h"
#include "platform/InstalledFonts.h"

#include <algorithm>
#include <set>

bool FindFaceWithoutOwnEudc(std::string &face, const std::vector<std::string> &faces,
                            const std::vector<EudcLinkEntry> &links,
                            const std::function<std::vector<std::string>(std::string_view)> &familyNames)
{
    std::set<std::string, std::less<>> linked;
    for (const EudcLinkEntry &link : links) {
        // The link of every typeface is no face's own; an empty path is no link.
        if (link.path.empty() || link.face == EUDC_ALL_FACES)
            continue;
        for (std::string &name : familyNames(link.face))
            linked.insert(std::move(name));
    }
    for (const std::string &candidate : faces) {
        if (candidate.empty() || candidate.front() == '@')
            continue;
        const std::vector<std::string> names = familyNames(candidate);
        // The candidate's own name is tested as well, so a link to it counts even when familyNames
        // returns no names.
        bool ownLink = linked.contains(candidate) ||
                       std::any_of(names.begin(), names.end(),
                                   [&](const std::string &name) { return linked.contains(name); });
        if (!ownLink) {
            face = candidate;
            return true;
        }
    }
    return false;
}

bool FindFaceWithoutOwnEudc(std::string &face, const std::vector<EudcLinkEntry> &links)
{
    return FindFaceWithoutOwnEudc(face, EnumJapaneseFaces(), links,
                                  [](std::string_view name) { return GetFamilyNames(name); });
}
