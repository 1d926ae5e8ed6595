#pragma once

#include "base/Ref.h"

#include <string>
#include <unordered_map>

namespace kite {

// Creates engine objects by class name; readers build what layout and scene files name.
class ObjectFactory {
public:
    using Instance = Ref* (*)();

    // A registration entry. Constructing one with a name and a creator registers a copy.
    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, Instance ins);
        TInfo(const TInfo& other) = default;
        TInfo& operator=(const TInfo& other) = default;
        ~TInfo();

        std::string _class;
        Instance _fun = nullptr;
    };

    static ObjectFactory* getInstance();
    static void destroyInstance();

    // The first registration of a name stays; later ones are dropped.
    void registerType(const TInfo& t);
    // The creator's result, or null for a name nobody registered.
    Ref* createObject(const std::string& name) const;
    // The creator registered for the name, or null.
    Instance creatorOf(const std::string& name) const;
    bool isRegistered(const std::string& name) const { return _typeMap.count(name) != 0; }

    virtual ~ObjectFactory();

private:
    ObjectFactory();
    std::unordered_map<std::string, TInfo> _typeMap;
};

} // namespace kite
