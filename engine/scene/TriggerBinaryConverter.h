#pragma once

#include "document/Json.h"

#include <string>

namespace kite::studio {

class StudioBinaryLoader;
struct stExpStudioNode;

// The JSON form of a binary trigger list: an array of one object per trigger node, members in
// the order of the node's children; numbers typed as such become integers.
void convertBinaryTriggers(const StudioBinaryLoader* loader, const stExpStudioNode* triggers,
                           rapidjson::Document& out);

// value as JSON text without whitespace.
std::string compactJsonText(const rapidjson::Value& value);

// The integer of a decimal text, as atoi reads it, saturated at the int range; 0 for null.
int triggerTextToInt(const char* text);

} // namespace kite::studio
