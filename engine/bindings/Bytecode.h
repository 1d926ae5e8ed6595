#pragma once

#include "bindings/MozJS.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kite::script {

// Our bytecode file: u32 LE magic, u32 LE format, then the engine's encoded stencil (which
// carries the build id and refuses other builds).
constexpr uint32_t kBytecodeMagic = 0xb973c042u;
constexpr uint32_t kBytecodeFormat = 1;
constexpr size_t kBytecodeHeaderSize = 8;

// The bytecode path tried before a script path: up to its last '.' (when that is not the first
// character), then ".jsc".
std::string bytecodePathFor(const std::string& path);

// A script instantiated from bytecode in the current realm, or null (bad header, other build,
// undecodable): the caller then compiles the source. Leaves no exception pending. The script
// keeps the file name its source had when compiled; reports name `fileName` in its place.
JSScript* decodeBytecode(JSContext* cx, const uint8_t* bytes, size_t size, const char* fileName);

// The file name reports give a script: for bytecode, the file it was loaded from in place of the
// name compiled into it (the latest load of that name); any other name as it is.
const char* reportedFileName(const char* compiledName);
// A script stack text ("function@file:line:column" lines) with the file names reported.
std::string reportedStack(const std::string& stack);
// Forgets the loaded files (the world that ran them is gone).
void forgetBytecodeFiles();

// Compiles a source file to bytecode and writes it atomically (a temporary file renamed into
// place). False with the reason in *error.
bool writeBytecodeFile(JSContext* cx, const std::string& sourcePath, const std::string& outPath,
                       std::string* error);

} // namespace kite::script
