#pragma once

#include <string>
#include <string_view>

namespace kite::platform {

// Writes all of bytes to the open file, again after a short write or an interrupt.
bool writeAll(int fd, std::string_view bytes);

// Appends the whole file to `bytes`. False when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

// Replaces the file only once the new contents are on disk: a temp file beside it, fsync,
// rename, then fsync of the folder. 0 on success, else the errno of the failure (the temp
// file is removed then). The file gets `mode` less the umask.
int writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0666);

// Removes from `folder` (not below it) the temporary files of such writes that a killed
// process left: regular files named "<name>.tmp-<pid>-<n>" whose writer is gone, is this
// process (no write of its own is under way between calls), or wrote them over ten minutes ago.
// One log line each. The number removed.
int removeStaleTemporaryFiles(const std::string& folder);

} // namespace kite::platform
