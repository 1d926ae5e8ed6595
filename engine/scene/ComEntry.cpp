/*
 * Turns a component's scene entry, JSON or binary, into one ComEntry, so that the components'
 * serialize methods can share their logic. readComEntry picks the reader by the pointers the
 * serial data holds, then checks both file names before it reports success. JSON members are found
 * by name, binary ones by their fixed position among the children. The resulting views point into
 * the document, so a caller must copy what it wants to keep.
 */
#include "scene/ComEntry.h"

#include "document/StudioBinaryLoader.h"
#include "editor/DocumentPath.h"
#include "scene/ComponentSerialData.h"
#include "scene/JsonFirstMembers.h"

#include <cctype>

namespace kite::studio {

namespace {

// Positions 1, 2, 5 and 6 count among the component's children, the three after them among the
// children of its file data. The position of the file data itself comes from the caller, since it
// is 3 for attributes and 4 otherwise.
constexpr int kClassNameChild = 1;
constexpr int kNameChild = 2;
constexpr int kLoopChild = 5;
constexpr int kActionNameChild = 6;
constexpr int kPathChild = 0;
constexpr int kPlistChild = 1;
constexpr int kResourceTypeChild = 2;

const char* textOr(const char* text, const char* def) {
    return text ? text : def;
}

// A document name that is not refused; false (logged) when it is.
bool acceptName(std::string_view name) {
    // The second check runs only when the first one fails, and it answers a refused name with an
    // empty string.
    return isRelativeDocumentName(name) || !checkedDocumentPath(std::string(name)).empty();
}

bool readJson(const rapidjson::Value& object, ComEntry& entry) {
    // The enumerators are indexes into kNames, so both lists must keep the same order.
    enum { kClass, kFileData, kName, kLoop, kActionName };
    static constexpr std::string_view kNames[] = {"classname", "fileData", "name", "loop",
                                                  "selectedactionname"};
    const JsonFirstMembers<5> members(object, kNames);
    const char* className = members.string(kClass, nullptr);
    if (!className) return false;
    entry.className = className;
    const rapidjson::Value* fileData = members.get(kFileData);
    if (!fileData || !fileData->IsObject()) return false;
    enum { kPath, kPlist, kResourceType };
    static constexpr std::string_view kFileNames[] = {"path", "plistFile", "resourceType"};
    const JsonFirstMembers<3> file(*fileData, kFileNames);
    entry.name = members.string(kName, className);
    entry.path = file.string(kPath, "");
    entry.plistFile = file.string(kPlist, "");
    entry.resourceType = file.integer(kResourceType, -1);
    entry.loop = members.integer(kLoop, 0) != 0;
    entry.actionName = members.string(kActionName, "");
    return true;
}

// Child index of count children starting at first, or null past the end.
const stExpStudioNode* childAt(const stExpStudioNode* first, int count, int index) {
    // With 5 children the last position is 4, so asking for the loop child at 5 gives null, which
    // valueOf turns into empty text.
    return first && index < count ? first + index : nullptr;
}

const char* valueOf(const stExpStudioNode* node, const StudioBinaryLoader* loader) {
    return node ? textOr(node->getValue(loader), "") : "";
}

bool readBinary(const ComponentSerialData& data, int fileDataChild, ComEntry& entry) {
    const StudioBinaryLoader* loader = data.loader;
    const stExpStudioNode* first = data.binaryNode;
    const int count = data.binaryChildCount;
    const stExpStudioNode* classNode = childAt(first, count, kClassNameChild);
    if (!classNode) return false;
    entry.className = valueOf(classNode, loader);
    if (entry.className.empty()) return false;
    const stExpStudioNode* fileData = childAt(first, count, fileDataChild);
    if (!fileData) return false;
    entry.name = valueOf(childAt(first, count, kNameChild), loader);
    // An empty name counts as a missing one here.
    if (entry.name.empty()) entry.name = entry.className;
    const stExpStudioNode* fileFirst = fileData->getChildArray(loader);
    const int fileCount = fileData->getChildNum(loader);
    entry.path = valueOf(childAt(fileFirst, fileCount, kPathChild), loader);
    entry.plistFile = valueOf(childAt(fileFirst, fileCount, kPlistChild), loader);
    // Converted only when the child exists, so that an absent type keeps the entry's default of
    // -1.
    if (const stExpStudioNode* type = childAt(fileFirst, fileCount, kResourceTypeChild))
        entry.resourceType = binaryInt(valueOf(type, loader));
    entry.loop = binaryInt(valueOf(childAt(first, count, kLoopChild), loader)) != 0;
    entry.actionName = valueOf(childAt(first, count, kActionNameChild), loader);
    return true;
}

} // namespace

bool readComEntry(const void* data, int binaryFileDataChild, ComEntry& entry) {
    if (!data) return false;
    const auto& serialData = *static_cast<const ComponentSerialData*>(data);
    bool read = false;
    // JSON wins when the serial data holds both forms.
    if (serialData.json) {
        read = readJson(*serialData.json, entry);
    } else if (serialData.binaryNode && serialData.loader) {
        entry.fromBinary = true;
        read = readBinary(serialData, binaryFileDataChild, entry);
    }
    // A refused name gives false although the fields are already filled in, so an entry must not
    // be used after false.
    return read && acceptName(entry.path) && acceptName(entry.plistFile);
}

std::string upperExtension(const std::string& path) {
    // Whatever follows the last dot counts, even across a slash: "hero.ExportJson" gives
    // ".EXPORTJSON", and "a.b/c" gives ".B/C".
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return "";
    std::string extension = path.substr(dot);
    // toupper is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace kite::studio
