/*
 * Moves failures between script and native code. One path steals a pending script exception,
 * builds a report from it and passes that to the host along with the stack; the other logs a
 * failure found in native code and raises it as a script exception.
 */
#include "bindings/ErrorReporting.h"

#include "bindings/Bytecode.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptingCore.h"

#include "base/Log.h"

namespace kite::script {

namespace {

void writeStack(JSContext* cx, JS::HandleObject stack) {
    if (!stack || !scriptLogSinkOn()) return;
    JS::RootedString text(cx);
    if (!JS::BuildStackString(cx, nullptr, stack, &text) || !text) return;
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
    if (chars && chars.get()[0]) writeScriptLog(reportedStack(chars.get()).c_str());
}

} // namespace

bool reportPendingException(JSContext* cx) {
    if (!JS_IsExceptionPending(cx)) return false;
    JS::ExceptionStack exception(cx);
    // Stealing takes the exception and its stack off the context together, so the report is built
    // with nothing pending.
    if (JS::StealPendingExceptionStack(cx, &exception)) {
        JS::ErrorReportBuilder report(cx);
        if (report.init(cx, exception, JS::ErrorReportBuilder::WithSideEffects)) {
            ScriptingCore::reportError(cx, report.toStringResult().c_str(), report.report());
            writeStack(cx, exception.stack());
        }
    }
    // Building the report may run script code that throws again.
    JS_ClearPendingException(cx);
    return true;
}

bool reportBindingError(JSContext* cx, const char* file, int line, const char* function,
                        const char* message) {
    kite::log("jsb: ERROR: File %s: Line: %d, Function: %s", file, line, function);
    kite::log("%s", message);
    if (cx && !JS_IsExceptionPending(cx)) JS_ReportErrorUTF8(cx, "%s", message);
    // The result is false on every path, so a binding can return this call directly to signal
    // failure to the engine.
    return false;
}

} // namespace kite::script
