/*
 * Reports an XML document to a delegator as a run of events. tinyxml2 first builds the whole
 * document, then the visitor walks it and forwards elements and text; that is why malformed input
 * produces no event at all. The names, values and text passed on point into that document, so a
 * delegator must copy whatever it needs after parse returns.
 */
#include "base/SAXParser.h"

#include "base/FileUtils.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

namespace kite {

// Turns tinyxml2's visit of a document into the parser's delegator calls.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser) : _parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitExit(const tinyxml2::XMLDocument&) override { return true; }

    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* firstAttribute) override {
        // The pointer array is refilled for the next element, so `atts` holds only during the
        // startElement call.
        _attributes.clear();
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
            _attributes.push_back(a->Name());
            _attributes.push_back(a->Value());
        }
        _attributes.push_back(nullptr);
        _parser->_delegator->startElement(_parser, element.Value(), _attributes.data());
        // Returning true makes tinyxml2 go on to the children.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        // Also called for an element without content, so each start has its end.
        _parser->_delegator->endElement(_parser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }

    bool Visit(const tinyxml2::XMLText& text) override {
        const char* value = text.Value();
        _parser->_delegator->textHandler(_parser, value, static_cast<int>(strlen(value)));
        return true;
    }

    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    SAXParser* _parser;
    std::vector<const char*> _attributes; // reused from element to element
};

bool SAXParser::init(const char* /*encoding*/) {
    return true;
}

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    if (!_delegator || !xmlData) return false;
    // Spaces at the ends of a text are kept and reach textHandler.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) return false;
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

bool SAXParser::parse(const std::string& filename) {
    Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull()) return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

} // namespace kite
