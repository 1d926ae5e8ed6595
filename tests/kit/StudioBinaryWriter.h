#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite::test {

// Writes editor documents in their binary form (an 88-byte header, then object descriptors,
// attribute descriptors, 16-byte nodes and strings), plain or zlib-compressed.
class StudioBinaryImageBuilder {
public:
    // Offsets into the string area; equal texts share one.
    uint32_t addString(const std::string& text);
    // An object descriptor named name whose attributes start at attribute index firstAttribute.
    int addObject(const std::string& name, int firstAttribute);
    // An attribute descriptor: type letter ('N' + JSON type) and key name.
    int addAttribute(char letter, const std::string& key);
    // A node record; returns its index (its offset in the node area is index x 16).
    int addNode(int16_t objectIndex, int16_t attributeIndex, uint8_t count, const std::string& value,
                uint32_t childrenOrName);
    // Reserves count consecutive node records, to be set with setNode; returns the first index.
    int reserveNodes(int count);
    void setNode(int index, int16_t objectIndex, int16_t attributeIndex, uint8_t count,
                 const std::string& value, uint32_t childrenOrName);

    std::vector<unsigned char> build(bool compressed) const;

private:
    std::vector<unsigned char> _objects;
    std::vector<unsigned char> _attributes;
    std::vector<unsigned char> _nodes;
    std::string _strings;
};

// The binary form of a JSON text, member order kept: numbers as their shortest decimal text,
// booleans as "1" and "0", null as "null". Aborts the test program on text that is not JSON.
std::vector<unsigned char> studioBinaryFromJson(const std::string& json, bool compressed = false);

// Header fields, for tests that damage an image.
void putU32(std::vector<unsigned char>& image, size_t offset, uint32_t value);
uint32_t getU32(const std::vector<unsigned char>& image, size_t offset);

} // namespace kite::test
