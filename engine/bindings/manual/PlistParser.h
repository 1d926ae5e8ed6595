#pragma once

#include "bindings/MozJS.h"

#include "base/Ref.h"
#include "base/SAXParser.h"

#include <string>

namespace kite::script {

// The native that scripts hold as cc.PlistParser's one instance: the engine's SAX parser has no
// reference count of its own, so this stands for it.
class PlistParserObject : public Ref {
public:
    SAXParser& parser() { return _parser; }

private:
    SAXParser _parser;
};

} // namespace kite::script

// Turns the SAX events of a property list into JSON text: keys and strings escaped, numbers
// taken only when their text is a JSON number (otherwise the parse fails), date and data
// values write nothing (which leaves the JSON invalid where a value was due).
class __JSPlistDelegator : public kite::SAXDelegator {
public:
    // The process-wide delegator, made on first use.
    static __JSPlistDelegator* getInstance();
    ~__JSPlistDelegator() override;

    // The JSON text of a property list; false for malformed XML or a number that is not one.
    bool parseText(const std::string& xml, std::string* json);
    // The script-visible parser object.
    kite::script::PlistParserObject* parserObject() const { return _object; }

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

private:
    __JSPlistDelegator();
    void appendQuoted(const std::string& text);

    kite::script::PlistParserObject* _object;
    std::string _result;
    bool _storingText = false;
    std::string _currentText;
    bool _failed = false;
};

// cc.PlistParser.getInstance(): the parser object, the same on every call.
bool js_PlistParser_getInstance(JSContext* cx, unsigned argc, JS::Value* vp);
// parse(xml) on the parser object: the value of the property list, or null (logged
// "js_PlistParser_parse : parse error").
bool js_PlistParser_parse(JSContext* cx, unsigned argc, JS::Value* vp);
