#pragma once

#include <string>

namespace kite::platform {

// absolutePath with the symbolic links of the path's existing part replaced by their targets
// (themselves resolved); the part that does not exist is kept as it is. Empty when the links
// loop or one cannot be read.
std::string resolvedPath(const std::string& path);

// Where scripts may write, rename and remove: strictly inside Documents/ or Library/Caches/,
// judged on the resolved path, and outside a bundle kept in one of them. Never the data root,
// Keychain/ or Library/Preferences/. `orAreaItself` also accepts the two folders themselves,
// for making folders and keeping updates, never for replacing or removing.
bool isInWritableArea(const std::string& path, bool orAreaItself = false);

// isInWritableArea, logging one line naming `operation` when refused. Callers then act on
// absolutePath(path), the path that was judged.
bool checkWritablePath(const std::string& path, const char* operation, bool orAreaItself = false);

// Whether `path` is Keychain/ or lies inside it, judged on the path as the kernel resolves it
// (links, "..", repeated "/"); a path that does not exist is judged on resolvedPath.
bool isInKeychain(const std::string& path);

// False, with the line "<operation>: refused, '<path>' is in the keychain", when `path` is in
// the keychain: scripts never read the platform's secret store as a file. Every open a script
// can cause (file utilities, scripts run, sounds played) goes through here first; an item
// refused is refused whether it exists or not.
bool checkReadablePath(const std::string& path, const char* operation);

} // namespace kite::platform
