#pragma once

#include <cstddef>
#include <string>

namespace kite {

// Receives the events of a SAX parse. `ctx` is the parser.
class SAXDelegator {
public:
    virtual ~SAXDelegator() {}
    // `atts`: name 1, value 1, name 2, value 2, ..., then a null entry (only the null entry
    // when the element has no attributes).
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // `s` is the text with entities replaced; `len` its length in bytes.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class XmlSaxHander;

// Walks an XML document and reports its elements and text, in document order, to a delegator.
class SAXParser {
public:
    SAXParser() = default;

    // The encoding is ignored; always true.
    bool init(const char* encoding);
    // Not owned; must be set before parsing.
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

    // False, without any event, for a malformed document or when no delegator is set.
    bool parse(const char* xmlData, size_t dataLength);
    // Reads the file through FileUtils; false when it yields no data.
    bool parse(const std::string& filename);

private:
    friend class XmlSaxHander;
    SAXDelegator* _delegator = nullptr;
};

} // namespace kite
