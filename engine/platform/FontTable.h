#pragma once

#include <map>
#include <string>
#include <vector>

namespace kite::platform {

// Finds the font file for a platform font name ("Helvetica", "Marker Felt", "fonts/Title.ttf").
// In order: a font the app registered under the name; a font file shipped with the app (a
// name ending in .ttf, .otf or .ttc that the file search paths find); the built-in table from
// platform font names to installed families; an installed family of that very name (asked
// of fontconfig). Main thread only.
class FontTable {
public:
    // The shared table.
    static FontTable& getInstance();

    // The name without folder part and file extension: "fonts/Title.ttf" gives "Title".
    static std::string baseNameOf(const std::string& fontName);

    // The font file for the name, or "" when none of the above knows it.
    std::string lookup(const std::string& fontName) const;
    // The system font's file (DejaVu Sans), or "" when it is not installed.
    std::string systemFontFile() const;

    // Makes the name (compared without folder part and extension) give this file; an empty
    // path removes the entry.
    void registerFont(const std::string& name, const std::string& path);
    void clearRegisteredFonts() { _registered.clear(); }

    // The installed file of the family (with the weight and slant asked for, as near as
    // installed) when fontconfig has that very family, else "".
    static std::string findInstalledFamily(const std::string& family, bool bold = false, bool italic = false);

    // The files of the installed fallback families (Droid Sans Fallback), tried in order for a
    // character a font lacks.
    static const std::vector<std::string>& fallbackFontFiles();
    // The installed outline font fontconfig ranks first among those that have the character,
    // or "" when none has it. fontconfig is asked once a character.
    static std::string findFontCovering(char32_t code);

private:
    std::map<std::string, std::string> _registered;
    mutable std::string _systemFontFile;
    mutable bool _systemFontSearched = false;
};

} // namespace kite::platform
