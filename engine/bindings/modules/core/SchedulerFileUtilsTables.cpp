/*
 * Registers two script classes in the core module: the scheduler and the file utilities. A
 * scheduler call takes one of two paths: time scale and main-thread work bind straight to member
 * functions, while the rows that name a target go to shared js_ natives. File utility calls mostly
 * pass through a lambda that asks the script-side FileUtilsObject for the engine object and
 * forwards the arguments. The search path and resolution order accessors appear twice, once as a
 * typed row marked ReplacedByHand and once as a hidden shared native of the same script name. The
 * two halves of such a pair have to be kept in step.
 */
#include "bindings/manual/FileUtilsScript.h"
#include "bindings/manual/ScheduleBindings.h"
#include "bindings/modules/core/CoreModule.h"

#include "base/FileUtils.h"
#include "base/Scheduler.h"

namespace kite::bind {

// Target and callback arguments have no typed row here. A new function that works on a script
// target belongs with the shared natives, not with the KITE_FN rows, which bind a C++ member as it
// stands.
KITE_CLASS(CoreModule, Scheduler, declareScheduler) {
    c.constructor<>();
    c.method("setTimeScale", KITE_FN(&Self::setTimeScale));
    c.method("getTimeScale", KITE_FN(&Self::getTimeScale));
    c.method("performFunctionInMainThread", KITE_FN(&Self::performFunctionInMainThread));
    c.shared("resumeTarget", js_kite_CCScheduler_resumeTarget, 1);
    c.shared("pauseTarget", js_kite_CCScheduler_pauseTarget, 1);
    c.shared("scheduleUpdateForTarget", js_CCScheduler_scheduleUpdateForTarget, 1);
    c.shared("unscheduleUpdateForTarget", js_CCScheduler_unscheduleUpdateForTarget, 1);
    // The script name and the native's name differ here: scheduleCallbackForTarget runs
    // js_CCScheduler_schedule, and unscheduleAllCallbacks below runs
    // js_kite_CCScheduler_unscheduleAll. Search for both names before changing either.
    c.shared("scheduleCallbackForTarget", js_CCScheduler_schedule, 1);
    c.shared("unscheduleCallbackForTarget", js_CCScheduler_unscheduleCallbackForTarget, 1);
    c.shared("unscheduleAllCallbacksForTarget", js_CCScheduler_unscheduleAllCallbacksForTarget, 1);
    c.shared("unscheduleAllCallbacks", js_kite_CCScheduler_unscheduleAll, 1);
    c.shared("unscheduleAllCallbacksWithMinPriority",
             js_kite_CCScheduler_unscheduleAllCallbacksWithMinPriority, 1);
    c.shared("isTargetPaused", js_kite_CCScheduler_isTargetPaused, 1);
}

// Rows reach the engine's file utilities through the stand-in scripts hold.
using script::FileUtilsObject;

KITE_CLASS(CoreModule, FileUtilsObject, declareFileUtils) {
    // The bound C++ type is FileUtilsObject, so the name scripts use has to be given explicitly.
    c.name("FileUtils");
    c.bindingName("FileUtils");
    // Scripts cannot make one with new; they get the object from getInstance below.
    c.refusingConstructor();
    // The engine object is fetched through o on each call and not captured, so the row itself
    // holds no pointer to it. The other lambda rows of this table follow the same pattern.
    c.method("fullPathForFilename", [](FileUtilsObject& o, const std::string& name) {
        return o.fileUtils()->fullPathForFilename(name);
    });
    c.method("fullPathFromRelativeFile",
             [](FileUtilsObject& o, const std::string& name, const std::string& relative) {
                 return o.fileUtils()->fullPathFromRelativeFile(name, relative);
             });
    c.method("getStringFromFile", [](FileUtilsObject& o, const std::string& name) {
        return o.fileUtils()->getStringFromFile(name);
    });
    c.method("getValueMapFromFile", [](FileUtilsObject& o, const std::string& name) {
        return o.fileUtils()->getValueMapFromFile(name);
    });
    c.method("getValueVectorFromFile", [](FileUtilsObject& o, const std::string& name) {
        return o.fileUtils()->getValueVectorFromFile(name);
    });
    // The map comes first and the path second, the reverse of what the reading rows might suggest.
    // getValueMapFromFile is the matching reader.
    c.method("writeToFile", [](FileUtilsObject& o, const ValueMap& map, const std::string& path) {
        return o.fileUtils()->writeToFile(map, path);
    });
    // The script name is shorter than the engine's. The lambda has no return statement, so a
    // script gets no result from this row.
    c.method("loadFilenameLookup", "loadFilenameLookupDictionaryFromFile",
             [](FileUtilsObject& o, const std::string& name) {
                 o.fileUtils()->loadFilenameLookupDictionaryFromFile(name);
             });
    // The flag marks a row whose script name is also registered as a sharedHidden native near the
    // end of this function. Four rows carry it: the getters and setters of the search paths and of
    // the resolution orders.
    c.method(
        "getSearchPaths", [](FileUtilsObject& o) { return o.fileUtils()->getSearchPaths(); }, ReplacedByHand);
    c.method(
        "setSearchPaths",
        [](FileUtilsObject& o, const std::vector<std::string>& paths) {
            o.fileUtils()->setSearchPaths(paths);
        },
        ReplacedByHand);
    // Only front may be left out; the path is required. Unlike the list setters, this row is not
    // replaced by a native.
    c.method(
        "addSearchPath", "addSearchPath",
        [](FileUtilsObject& o, const std::string& path, bool front) {
            o.fileUtils()->addSearchPath(path, front);
        },
        Defaults<1>{});
    c.method(
        "getSearchResolutionsOrder",
        [](FileUtilsObject& o) { return o.fileUtils()->getSearchResolutionsOrder(); }, ReplacedByHand);
    c.method(
        "setSearchResolutionsOrder",
        [](FileUtilsObject& o, const std::vector<std::string>& orders) {
            o.fileUtils()->setSearchResolutionsOrder(orders);
        },
        ReplacedByHand);
    c.method(
        "addSearchResolutionsOrder", "addSearchResolutionsOrder",
        [](FileUtilsObject& o, const std::string& order, bool front) {
            o.fileUtils()->addSearchResolutionsOrder(order, front);
        },
        Defaults<1>{});
    c.method("isFileExist",
             [](FileUtilsObject& o, const std::string& name) { return o.fileUtils()->isFileExist(name); });
    c.method("isDirectoryExist",
             [](FileUtilsObject& o, const std::string& dir) { return o.fileUtils()->isDirectoryExist(dir); });
    c.method("isAbsolutePath",
             [](FileUtilsObject& o, const std::string& path) { return o.fileUtils()->isAbsolutePath(path); });
    // The cast fixes the result at 64 bits whatever width the engine's own return type has on a
    // platform, and AsLong selects how that number is turned into a script value.
    c.methodWithResult<AsLong>("getFileSize", "getFileSize", [](FileUtilsObject& o, const std::string& path) {
        return int64_t(o.fileUtils()->getFileSize(path));
    });
    c.method("createDirectory",
             [](FileUtilsObject& o, const std::string& dir) { return o.fileUtils()->createDirectory(dir); });
    c.method("createDirectories", [](FileUtilsObject& o, const std::string& dir) {
        return o.fileUtils()->createDirectories(dir);
    });
    c.method("removeDirectory", [](FileUtilsObject& o, const std::string& path) {
        return o.fileUtils()->removeDirectory(path);
    });
    c.method("removeFile",
             [](FileUtilsObject& o, const std::string& path) { return o.fileUtils()->removeFile(path); });
    // The directory comes first, then the old name, then the new one. As the three are strings,
    // swapping two of them still compiles, so keep the order when editing.
    c.method("renameFile",
             [](FileUtilsObject& o, const std::string& dir, const std::string& oldName,
                const std::string& newName) { return o.fileUtils()->renameFile(dir, oldName, newName); });
    c.method("getWritablePath", [](FileUtilsObject& o) { return o.fileUtils()->getWritablePath(); });
    c.method("isPopupNotify", [](FileUtilsObject& o) { return o.fileUtils()->isPopupNotify(); });
    c.method("purgeCachedEntries", [](FileUtilsObject& o) { o.fileUtils()->purgeCachedEntries(); });
    // Returns the script-side object, not the engine's FileUtils, because the rows above expect a
    // FileUtilsObject as their receiver.
    c.staticMethod("getInstance", []() { return FileUtilsObject::instance(); });
    // These four names repeat the typed rows marked ReplacedByHand above. Renaming or removing one
    // side means doing the same to the other.
    c.sharedHidden("setSearchResolutionsOrder", js_kite_CCFileUtils_setSearchResolutionsOrder, 1);
    c.sharedHidden("setSearchPaths", js_kite_CCFileUtils_setSearchPaths, 1);
    c.sharedHidden("getSearchPaths", js_kite_CCFileUtils_getSearchPaths, 0);
    c.sharedHidden("getSearchResolutionsOrder", js_kite_CCFileUtils_getSearchResolutionsOrder, 0);
    c.shared("createDictionaryWithContentsOfFile", js_kite_FileUtils_createDictionaryWithContentsOfFile, 1);
    c.shared("getByteArrayFromFile", js_kite_CCFileUtils_getByteArrayFromFile, 1);
}

} // namespace kite::bind
