#pragma once

#include "bindings/MozJS.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Scripts call class methods of native classes by name through the global class
// JavaScriptObjCBridge and its callStaticMethod(className, methodName, args...). Only the pairs
// registered here can be reached; nothing is looked up by reflection.
namespace kite::script {

// One script argument: a boolean, a number (as the double the script gave) or a text.
struct BridgeArgument {
    enum class Kind : uint8_t { Boolean, Number, String };
    Kind kind = Kind::Number;
    bool boolean = false;
    double number = 0;
    std::string text;
};

// What a method gives back. Unsupported stands for a result the script cannot receive; its text
// names the type ("q" for a 64-bit integer, for instance) and the call then fails with -1.
struct BridgeResult {
    enum class Type : uint8_t { None, Integer, Float, Boolean, String, Unsupported };
    Type type = Type::None;
    int32_t integer = 0;
    float real = 0;
    bool boolean = false;
    std::string text;

    static BridgeResult none() { return {}; }
    static BridgeResult ofInteger(int32_t v) { return {Type::Integer, v, 0, false, {}}; }
    static BridgeResult ofFloat(float v) { return {Type::Float, 0, v, false, {}}; }
    static BridgeResult ofBoolean(bool v) { return {Type::Boolean, 0, 0, v, {}}; }
    static BridgeResult ofString(std::string v) { return {Type::String, 0, 0, false, std::move(v)}; }
    static BridgeResult unsupported(std::string typeName) {
        return {Type::Unsupported, 0, 0, false, std::move(typeName)};
    }
};

using BridgeMethod = std::function<BridgeResult(const std::vector<BridgeArgument>&)>;

// Makes `selector` of `className` reachable (replacing an earlier registration of the pair). The
// selector's colons are its argument count ("show:" takes one); a call with more arguments fails
// with -4. A method that throws fails the call with -4 too. Main thread only.
void registerStatic(const std::string& className, const std::string& selector, BridgeMethod method);
// Forgets every registration.
void clearBridgeRegistry();

} // namespace kite::script

class JavaScriptObjCBridge {
public:
    // One call: the class and method names, then its error code and result.
    class CallInfo {
    public:
        CallInfo(std::string className, std::string methodName)
            : _className(std::move(className)), _methodName(std::move(methodName)) {}

        // Converts the arguments from the third on, finds the registered method and runs it. False
        // with an error code: -1 an argument of another type (before any look-up) or an unsupported
        // result (after the method ran), -2 a name that is not well-formed text, -3 no such method,
        // -4 too many arguments or a method that threw, -5 no such class.
        bool execute(JSContext* cx, const JS::Value* args, unsigned argc);

        int getErrorCode() const { return _error; }
        const kite::script::BridgeResult& getResult() const { return _result; }
        // Names that could not be read as text.
        void markNamesMalformed() { _namesMalformed = true; }

    private:
        std::string _className;
        std::string _methodName;
        bool _namesMalformed = false;
        int _error = 0;
        kite::script::BridgeResult _result;
    };
};

// callStaticMethod.
bool js_kite_JSJavaBridge(JSContext* cx, unsigned argc, JS::Value* vp);

// Defines the global class JavaScriptObjCBridge.
void register_all_javascript_objc_bridge(JSContext* cx, JS::HandleObject global);
