#pragma once

#include "base/Ref.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace kite {
class CallFunc;
}

namespace kite::studio {

class ActionObject;

// The UI animations of the layouts read, by file key (the file name after its last "/") and name.
class ActionManagerEx : public Ref {
public:
    static ActionManagerEx* getInstance();
    static void destroyInstance();

    // Files a layout's animations; a key read again stops and replaces its earlier ones.
    void initWithDictionary(const char* file, const rapidjson::Value& animation, Ref* root);
    void initWithBinary(const char* file, Ref* root, const StudioBinaryLoader* loader,
                        const stExpStudioNode* node);

    // file is the key as filed (the name after the last "/").
    ActionObject* getActionByName(const char* file, const char* name) const;
    ActionObject* playActionByName(const char* file, const char* name);
    ActionObject* playActionByName(const char* file, const char* name, CallFunc* done);
    void releaseActions();

    static std::string fileKey(const char* file);

    ~ActionManagerEx() override;

private:
    ActionManagerEx() = default;
    void file(const std::string& key, std::vector<ActionObject*> list);

    std::unordered_map<std::string, std::vector<ActionObject*>> _actions;
};

} // namespace kite::studio
