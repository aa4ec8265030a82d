#pragma once
// Where a file set really lives. A set may be opened through symbolic
// links (of its folder or of its main file); every change of the set, its
// records, its lock and its temporary files act on the real file in its
// real folder, so that all names of one file share them and a save keeps
// the links.
#include <string>

namespace vordal::nox {

// path with every symbolic link of its folder and of the file itself
// resolved (an absolute path). A path whose file does not exist yet keeps
// its name in its resolved folder; a path whose folder cannot be resolved
// comes back as it is.
std::wstring RealPathOf(const std::wstring& path);

}  // namespace vordal::nox
