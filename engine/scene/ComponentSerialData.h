#pragma once

#include "document/Json.h"

namespace kite::studio {

class StudioBinaryLoader;
struct stExpStudioNode;

// What a scene component reads itself from (handed to kite::Component::serialize as void*):
// either the component's JSON object, or the binary node of the component's first child with
// the number of the component's children and the loader. Exactly one of the two forms is set;
// nothing is owned. Children past binaryChildCount are absent.
struct ComponentSerialData {
    const rapidjson::Value* json = nullptr;
    const stExpStudioNode* binaryNode = nullptr;
    int binaryChildCount = 0;
    const StudioBinaryLoader* loader = nullptr;

    ComponentSerialData() = default;
    explicit ComponentSerialData(const rapidjson::Value* object) : json(object) {}
    ComponentSerialData(const stExpStudioNode* firstChild, int childCount,
                        const StudioBinaryLoader* binaryLoader)
        : binaryNode(firstChild), binaryChildCount(childCount), loader(binaryLoader) {}
};

} // namespace kite::studio
