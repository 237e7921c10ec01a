#pragma once

#include "document/DocumentHost.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The link label of a gaiji file linked to every typeface.
inline constexpr const char *kAllFacesLinkLabel = "Windows標準";

// The face that shows the characters of a gaiji file linked to every typeface. A face
// with an EUDC link of its own draws that link's gaiji instead, so such faces are passed
// over. A face and a link name one face when any family name of the one (in any
// language: "IPAGothic" is also "IPAゴシック") is a family name of the other.

// Sets face to the first of faces, in their order, that has no link of its own among
// links (names are UTF-8; faces beginning with '@', the vertical-writing variants, are
// skipped). False, with face unchanged, when every face has its own link. familyNames
// gives every family name of a face, the face itself first.
bool FindFaceWithoutOwnEudc(std::string &face, const std::vector<std::string> &faces,
                            const std::vector<EudcLinkEntry> &links,
                            const std::function<std::vector<std::string>(std::string_view)> &familyNames);

// The same over the installed Japanese TrueType faces, as fontconfig lists them.
bool FindFaceWithoutOwnEudc(std::string &face, const std::vector<EudcLinkEntry> &links);
