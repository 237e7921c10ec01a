#pragma once

// Gives the file open as to every extended attribute of the file open as from: user
// attributes, access control lists and whatever else the file system keeps there. An
// attribute that cannot be read or set (a file system without them, one reserved for a
// privileged user) is left out; the copy never fails.
void CopyExtendedAttributes(int from, int to);
