#pragma once

#include "base/Clonable.h"
#include "base/Ref.h"

#include <uthash.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class DataVisitor;

// One entry of a __Dictionary: a string or an integer key and the retained object.
class DictElement {
public:
    const std::string& getStrKey() const { return _strKey; }
    intptr_t getIntKey() const { return _intKey; }
    Ref* getObject() const { return _object; }

private:
    friend class __Dictionary;
    DictElement(const std::string& key, Ref* object) : _strKey(key), _object(object) {}
    DictElement(intptr_t key, Ref* object) : _intKey(key), _object(object) {}

    std::string _strKey;  // empty for integer keys; never changed once hashed
    intptr_t _intKey = 0; // 0 for string keys
    Ref* _object;
    UT_hash_handle hh;
};

// The legacy reference-counted dictionary. Its keys are all strings or all integers, as the
// first insertion decides; insertions with the other kind of key are ignored. Elements keep
// their insertion order.
class __Dictionary : public Ref, public Clonable {
public:
    enum class KeyType { Unknown = 0, String = 1, Int = 2 };

    __Dictionary() = default;
    ~__Dictionary() override;

    // A new autoreleased empty dictionary.
    static __Dictionary* create();

    // Retains the object under the key. An object already stored under it is released after
    // the new one is in place; the same object again changes nothing. Null is ignored.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, intptr_t key);

    // Null when the key is missing.
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(intptr_t key) const;

    // Releases the object under the key; a missing key is ignored.
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    // Releases every object; the key type stays.
    void removeAllObjects();

    unsigned int count() const { return HASH_COUNT(_elements); }
    KeyType getKeyType() const { return _keyType; }
    // The keys in insertion order; empty when the keys are of the other kind.
    std::vector<std::string> allStringKeys() const;
    std::vector<intptr_t> allIntKeys() const;

    virtual void acceptVisitor(DataVisitor& visitor) const;
    // The clones of the Clonable objects under the same keys; other objects are left out.
    __Dictionary* clone() const override;

private:
    DictElement* findElement(const std::string& key) const;
    DictElement* findElement(intptr_t key) const;
    void addElement(DictElement* element);
    void replaceObject(DictElement* existing, DictElement* replacement);
    void removeElement(DictElement* element);

    DictElement* _elements = nullptr; // uthash head, null when empty
    KeyType _keyType = KeyType::Unknown;
};

} // namespace kite
