/*
 * Builds the text of each binding failure and sends it down one of two routes. Most go through
 * logged(), which gives the error reporter the module's source file, the row's line and the
 * binding name. The family style's count messages and the not-constructible TypeError are raised
 * straight on the context, without a line from the table. Apart from those two routes, the
 * module's message style mainly decides whether the text starts with the binding name.
 */
#include "bindings/table/Failures.h"

#include "bindings/ErrorReporting.h"

#include <string>

namespace kite::bind {

std::string bindingName(const EntryDescriptor& entry) {
    // A namespace row has no class part: "JSB_" and "cpvadd" give "JSB_cpvadd".
    if (entry.cls->isNamespace) return std::string(entry.cls->module->bindingPrefix) + entry.nativeName;
    return std::string(entry.cls->module->bindingPrefix) + entry.cls->nativeName + "_" + entry.nativeName;
}

std::string constructorName(const ClassDescriptor& cls) {
    return std::string(cls.module->bindingPrefix) + cls.nativeName + "_constructor";
}

namespace {

bool plain(const EntryDescriptor& entry) {
    return entry.cls->module->style == MessageStyle::Plain;
}

bool logged(JSContext* cx, const ClassDescriptor& cls, int line, const std::string& function,
            const std::string& message) {
    return script::reportBindingError(cx, cls.module->sourceFile, line, function.c_str(), message.c_str());
}

bool logged(JSContext* cx, const EntryDescriptor& entry, const std::string& message) {
    return logged(cx, *entry.cls, entry.line, bindingName(entry), message);
}

const JSErrorFormatString kNotConstructible = {"NotConstructible", "{0} is not constructible", 1,
                                               JSEXN_TYPEERR};

// There is one format, so the error number is ignored and the caller passes 0; JSEXN_TYPEERR makes
// the exception a TypeError.
const JSErrorFormatString* formatter(void*, unsigned) {
    return &kNotConstructible;
}

} // namespace

bool failThis(JSContext* cx, const EntryDescriptor& entry) {
    return logged(cx, entry,
                  plain(entry) ? entry.cls->module->thisFailure
                               : bindingName(entry) + " : Invalid Native Object");
}

bool failCount(JSContext* cx, const EntryDescriptor& entry, unsigned argc) {
    // Tested before countWithNumbers, so a plain row never reports numbers even when that flag is
    // set.
    if (plain(entry)) return logged(cx, entry, "Invalid number of arguments");
    if (!entry.countWithNumbers) return failNoAlternative(cx, entry);
    // For a default-argument row minArgs leaves out the optional parameters: three with one
    // default reads "was expecting 2".
    JS_ReportErrorUTF8(cx, "%s : wrong number of arguments: %u, was expecting %u", bindingName(entry).c_str(),
                       argc, unsigned(entry.minArgs));
    return false;
}

bool failNoAlternative(JSContext* cx, const EntryDescriptor& entry) {
    if (plain(entry)) return logged(cx, entry, "Invalid number of arguments");
    JS_ReportErrorUTF8(cx, "%s : wrong number of arguments", bindingName(entry).c_str());
    return false;
}

bool failArguments(JSContext* cx, const EntryDescriptor& entry) {
    return logged(cx, entry,
                  plain(entry) ? "Error processing arguments"
                               : bindingName(entry) + " : Error processing arguments");
}

bool failObjectWithoutNative(JSContext* cx, const EntryDescriptor& entry) {
    // The same text in both styles; the binding name goes along only as the function name.
    return logged(cx, entry, "Invalid Native Object");
}

bool failNativeCall(JSContext* cx, const EntryDescriptor& entry) {
    return logged(cx, entry,
                  plain(entry) ? "Native call failed" : bindingName(entry) + " : Native call failed");
}

bool failConstructorArguments(JSContext* cx, const ClassDescriptor& cls) {
    const bool isPlain = cls.module->style == MessageStyle::Plain;
    return logged(cx, cls, cls.constructorLine, constructorName(cls),
                  isPlain ? "Error processing arguments"
                          : constructorName(cls) + " : Error processing arguments");
}

bool failObjectWithoutNative(JSContext* cx, const ClassDescriptor& cls) {
    return logged(cx, cls, cls.constructorLine, constructorName(cls), "Invalid Native Object");
}

bool failNotConstructible(JSContext* cx, const ClassDescriptor& cls) {
    // Uses the names scripts see, not the binding prefix: "cc" and "NodeRGBA" give "cc.NodeRGBA".
    const std::string name = std::string(cls.module->namespaceName) + "." + cls.scriptName;
    JS_ReportErrorNumberUTF8(cx, formatter, nullptr, 0, name.c_str());
    return false;
}

} // namespace kite::bind
