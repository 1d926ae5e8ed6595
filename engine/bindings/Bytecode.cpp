/*
 * Writes scripts as bytecode files, loads them back, and corrects the file names that reports show
 * for them. Writing compiles a source to a stencil and puts it behind an eight byte header, which
 * loading checks before the engine decodes the rest. A loaded script keeps its compiled name, so
 * loading records which file it really came from in a table shared by the whole process. The
 * reporting functions look names up there until the table is cleared.
 */
#include "bindings/Bytecode.h"

#include "bindings/ErrorReporting.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <vector>

namespace kite::script {

namespace {

// Compiled file name to the file the bytecode was loaded from.
std::map<std::string, std::string>& loadedFiles() {
    static std::map<std::string, std::string> files;
    return files;
}

// `from` is just after the colon that ends the file name. "12:5" passes; "12:", ":5" and "12:5x"
// do not.
bool isLineAndColumn(const std::string& text, size_t from) {
    const size_t colon = text.find(':', from);
    return colon != std::string::npos && colon > from && colon + 1 < text.size() &&
           text.find_first_not_of("0123456789", from) == colon &&
           text.find_first_not_of("0123456789", colon + 1) == std::string::npos;
}

// One stack line with a compiled name that is followed by ":line:column" reported.
std::string reportedFrame(const std::string& line) {
    for (const auto& [compiled, loaded] : loadedFiles()) {
        const std::string marker = "@" + compiled + ":";
        const size_t at = line.rfind(marker);
        if (at != std::string::npos && isLineAndColumn(line, at + marker.size()))
            return line.substr(0, at + 1) + loaded + line.substr(at + 1 + compiled.size());
    }
    return line;
}

// Put together byte by byte, so neither the machine's byte order nor the alignment of the pointer
// matters.
uint32_t readLE32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void appendLE32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Takes the pending exception off the context and turns it into "file:line: message". The general
// text stays when there is no exception or no report can be made of it.
std::string pendingMessage(JSContext* cx) {
    std::string message = "compilation failed";
    JS::ExceptionStack exception(cx);
    if (JS::StealPendingExceptionStack(cx, &exception)) {
        JS::ErrorReportBuilder report(cx);
        // NoSideEffects keeps the report from running script code while the message is built.
        if (report.init(cx, exception, JS::ErrorReportBuilder::NoSideEffects)) {
            message = report.toStringResult().c_str();
            if (report.report() && report.report()->filename)
                message = std::string(report.report()->filename) + ":" +
                          std::to_string(report.report()->lineno) + ": " + message;
        }
    }
    JS_ClearPendingException(cx);
    return message;
}

} // namespace

// "src/main.js" gives "src/main.jsc", "main" gives "main.jsc", and ".js" gives ".js.jsc".
std::string bytecodePathFor(const std::string& path) {
    const size_t dot = path.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? path : path.substr(0, dot);
    return stem + ".jsc";
}

JSScript* decodeBytecode(JSContext* cx, const uint8_t* bytes, size_t size, const char* fileName) {
    // A file of just the header has no stencil to decode, so exactly eight bytes are refused too.
    if (!bytes || size <= kBytecodeHeaderSize) return nullptr;
    if (readLE32(bytes) != kBytecodeMagic || readLE32(bytes + 4) != kBytecodeFormat) return nullptr;
    // The engine wants its data 4-byte aligned: copied only when it is not.
    const uint8_t* data = bytes + kBytecodeHeaderSize;
    // Declared outside the branch, because `data` may point into it until decoding is done.
    std::vector<uint8_t> aligned;
    if (reinterpret_cast<uintptr_t>(data) % 4 != 0) {
        aligned.assign(data, bytes + size);
        data = aligned.data();
    }
    JS::DecodeOptions decodeOptions;
    JS::Stencil* stencil = nullptr;
    const JS::TranscodeResult result =
        JS::DecodeStencil(cx, decodeOptions, JS::TranscodeRange(data, size - kBytecodeHeaderSize), &stencil);
    if (result != JS::TranscodeResult::Ok || !stencil) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    JS::CompileOptions options(cx);
    JS::InstantiateOptions instantiateOptions(options);
    JSScript* script = JS::InstantiateGlobalStencil(cx, instantiateOptions, stencil);
    // The decoded stencil is a plain pointer owned here, so it is released whether or not a script
    // came of it.
    JS::StencilRelease(stencil);
    if (!script) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    // The engine keeps the name the stencil was compiled under.
    const char* compiledName = JS_GetScriptFilename(script);
    // Equal names need no entry, as reports are right already.
    if (compiledName && fileName && std::strcmp(compiledName, fileName) != 0)
        loadedFiles()[compiledName] = fileName;
    return script;
}

// The result may point into the table: it holds until forgetBytecodeFiles or a later load that
// replaces the entry.
const char* reportedFileName(const char* compiledName) {
    if (!compiledName) return nullptr;
    const auto loaded = loadedFiles().find(compiledName);
    return loaded == loadedFiles().end() ? compiledName : loaded->second.c_str();
}

std::string reportedStack(const std::string& stack) {
    if (loadedFiles().empty()) return stack;
    std::string out;
    size_t start = 0;
    while (start < stack.size()) {
        size_t end = stack.find('\n', start);
        if (end == std::string::npos) end = stack.size();
        out += reportedFrame(stack.substr(start, end - start));
        // A newline is added only where the text had one, so a last line without it stays that
        // way.
        if (end < stack.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

void forgetBytecodeFiles() {
    loadedFiles().clear();
}

bool writeBytecodeFile(JSContext* cx, const std::string& sourcePath, const std::string& outPath,
                       std::string* error) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        *error = "cannot read " + sourcePath;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JS::CompileOptions options(cx);
    // This path becomes the compiled name that decodeBytecode later compares with the file it
    // loads.
    options.setFileAndLine(sourcePath.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    // Borrowed means the engine does not copy the text, so `text` must outlive the compilation.
    if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed)) {
        *error = pendingMessage(cx);
        return false;
    }
    RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, source);
    if (!stencil) {
        *error = pendingMessage(cx);
        return false;
    }
    JS::TranscodeBuffer buffer;
    if (JS::EncodeStencil(cx, stencil, buffer) != JS::TranscodeResult::Ok) {
        JS_ClearPendingException(cx);
        *error = "cannot encode " + sourcePath;
        return false;
    }
    std::vector<uint8_t> bytes;
    // The order must match decodeBytecode: magic at byte 0, format at 4, stencil from 8.
    appendLE32(bytes, kBytecodeMagic);
    appendLE32(bytes, kBytecodeFormat);
    bytes.insert(bytes.end(), buffer.begin(), buffer.end());

    // The process id keeps two processes writing the same output apart, and the shared folder lets
    // rename replace the file in one step.
    const std::string temporary = outPath + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. Closing flushes the buffer, so a full disk may
    // show only here, and its result counts too.
    if (file) ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), outPath.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        *error = "cannot write " + outPath;
    }
    return ok;
}

} // namespace kite::script
