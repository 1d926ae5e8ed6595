#pragma once

#include "base/Ref.h"

#include <string>
#include <unordered_map>

namespace kite {

class GLProgram;

// The singleton that owns the built-in programs under their keys, plus programs added by key.
class GLProgramCache : public Ref {
public:
    // Number of built-in programs, loaded by index 0 to BUILTIN_COUNT - 1.
    static constexpr int BUILTIN_COUNT = 18;

    static GLProgramCache* getInstance();
    static void destroyInstance();

    GLProgramCache() = default;
    ~GLProgramCache() override;

    GLProgram* getGLProgram(const std::string& key) const;
    // Retains the program and releases the one the key held before.
    void addGLProgram(GLProgram* program, const std::string& key);
    void loadDefaultGLPrograms();
    // Rebuilds every built-in in place, so holders of the pointers see the new GL programs.
    void reloadDefaultGLPrograms();
    // The key of a built-in index, or null outside 0 to BUILTIN_COUNT - 1.
    static const char* builtinKey(int index);

private:
    void loadDefaultGLProgram(GLProgram* program, int index);

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace kite
