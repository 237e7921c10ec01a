// The face that shows gaiji linked to every typeface: the first face without a link of
// its own, over every family name of the faces and of the links.
#include "document/navigation/GaijiPreviewFace.h"
#include "platform/EudcLinks.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::vector<std::string> FamilyNames(std::string_view face)
{
    static const std::map<std::string, std::vector<std::string>, std::less<>> known{
        {"IPAGothic", {"IPAGothic", "IPAゴシック"}},
        {"IPAゴシック", {"IPAゴシック", "IPAGothic"}},
        {"IPAPGothic", {"IPAPGothic", "IPAPゴシック"}},
    };
    auto at = known.find(face);
    return at != known.end() ? at->second : std::vector<std::string>{std::string(face)};
}

TEST(FindFaceWithoutOwnEudc, TheFirstFaceWithoutALinkOfItsOwn)
{
    const std::vector<std::string> faces{"@IPAGothic", "IPAGothic", "IPAPGothic", "Konatu"};
    struct Case {
        std::vector<EudcLinkEntry> links;
        const char *face;   // nullptr: none
    };
    const Case cases[] = {
        {{}, "IPAGothic"},                                     // the vertical variant is skipped
        {{{EUDC_ALL_FACES, "/g/all.tte"}}, "IPAGothic"},       // the link of every face is no face's own
        {{{"IPAゴシック", "/g/a.tte"}}, "IPAPGothic"},          // the same face by its Japanese name
        {{{"IPAGothic", ""}}, "IPAGothic"},                    // an empty path is no link
        {{{"IPAGothic", "/g/a.tte"}, {"IPAPゴシック", "/g/b.tte"}}, "Konatu"},
        {{{"IPAGothic", "/g/a.tte"}, {"IPAPGothic", "/g/b.tte"}, {"Konatu", "/g/c.tte"}}, nullptr},
    };
    for (const Case &c : cases) {
        std::string face = "unchanged";
        const bool found = FindFaceWithoutOwnEudc(face, faces, c.links, FamilyNames);
        EXPECT_EQ(found, c.face != nullptr);
        EXPECT_EQ(face, c.face ? c.face : "unchanged");
    }
}

} // namespace
