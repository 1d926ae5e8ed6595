/*
 * Keeps retained objects in a uthash table keyed either by strings or by integers. Both setters
 * fix the key kind on first use and then go through findElement, addElement and replaceObject. The
 * table's own reference to an object is taken in addElement and given back in removeElement.
 * Listing and cloning walk the hh.next links, which follow insertion order.
 */
#include "base/LegacyDictionary.h"

#include "base/DataVisitor.h"

namespace kite {

__Dictionary::~__Dictionary() {
    removeAllObjects();
}

__Dictionary* __Dictionary::create() {
    auto* dictionary = new __Dictionary();
    dictionary->autorelease();
    return dictionary;
}

DictElement* __Dictionary::findElement(const std::string& key) const {
    // With the other kind of key in the table, or no kind chosen yet, nothing can match.
    if (_keyType != KeyType::String) return nullptr;
    DictElement* element = nullptr;
    HASH_FIND(hh, _elements, key.data(), key.size(), element);
    return element;
}

DictElement* __Dictionary::findElement(intptr_t key) const {
    if (_keyType != KeyType::Int) return nullptr;
    DictElement* element = nullptr;
    // Hashes the raw bytes of the integer, so its type and size must match _intKey in addElement.
    HASH_FIND(hh, _elements, &key, sizeof(key), element);
    return element;
}

void __Dictionary::addElement(DictElement* element) {
    element->_object->retain();
    if (_keyType == KeyType::String) {
        // uthash keeps a pointer to the key's bytes, not a copy, so _strKey must stay unchanged
        // while the element is in the table.
        HASH_ADD_KEYPTR(hh, _elements, element->_strKey.data(), element->_strKey.size(), element);
    } else {
        HASH_ADD(hh, _elements, _intKey, sizeof(element->_intKey), element);
    }
}

void __Dictionary::removeElement(DictElement* element) {
    // Unlink and delete before the release: the release may run a destructor that uses this
    // dictionary again, and it must find the table without this element.
    HASH_DEL(_elements, element);
    Ref* object = element->_object;
    delete element;
    object->release();
}

void __Dictionary::replaceObject(DictElement* existing, DictElement* replacement) {
    Ref* old = existing->_object;
    // For an old object held only here the count goes from 1 to 2, back to 1 in removeElement, and
    // to 0 at the last line. The replaced key moves to the end of the order: with a, b stored, a
    // new object for a gives b, a.
    old->retain(); // kept alive until the new element is in place
    removeElement(existing);
    addElement(replacement);
    old->release();
}

void __Dictionary::setObject(Ref* object, const std::string& key) {
    if (object == nullptr) return;
    // Nothing sets the kind back to Unknown, so an emptied dictionary still refuses the other
    // kind.
    if (_keyType == KeyType::Unknown) _keyType = KeyType::String;
    if (_keyType != KeyType::String) return;
    DictElement* existing = findElement(key);
    if (existing == nullptr) {
        addElement(new DictElement(key, object));
    } else if (existing->_object != object) {
        replaceObject(existing, new DictElement(key, object));
    }
}

void __Dictionary::setObject(Ref* object, intptr_t key) {
    if (object == nullptr) return;
    if (_keyType == KeyType::Unknown) _keyType = KeyType::Int;
    if (_keyType != KeyType::Int) return;
    DictElement* existing = findElement(key);
    if (existing == nullptr) {
        addElement(new DictElement(key, object));
    } else if (existing->_object != object) {
        replaceObject(existing, new DictElement(key, object));
    }
}

Ref* __Dictionary::objectForKey(const std::string& key) const {
    DictElement* element = findElement(key);
    return element ? element->_object : nullptr;
}

Ref* __Dictionary::objectForKey(intptr_t key) const {
    DictElement* element = findElement(key);
    return element ? element->_object : nullptr;
}

void __Dictionary::removeObjectForKey(const std::string& key) {
    if (DictElement* element = findElement(key)) removeElement(element);
}

void __Dictionary::removeObjectForKey(intptr_t key) {
    if (DictElement* element = findElement(key)) removeElement(element);
}

void __Dictionary::removeAllObjects() {
    // From the head each time: a released object's destructor may remove other elements.
    while (_elements != nullptr) removeElement(_elements);
}

std::vector<std::string> __Dictionary::allStringKeys() const {
    std::vector<std::string> keys;
    if (_keyType != KeyType::String) return keys;
    keys.reserve(count());
    for (const DictElement* e = _elements; e != nullptr; e = static_cast<const DictElement*>(e->hh.next)) {
        keys.push_back(e->_strKey);
    }
    return keys;
}

std::vector<intptr_t> __Dictionary::allIntKeys() const {
    std::vector<intptr_t> keys;
    if (_keyType != KeyType::Int) return keys;
    keys.reserve(count());
    for (const DictElement* e = _elements; e != nullptr; e = static_cast<const DictElement*>(e->hh.next)) {
        keys.push_back(e->_intKey);
    }
    return keys;
}

void __Dictionary::acceptVisitor(DataVisitor& visitor) const {
    visitor.visit(this);
}

__Dictionary* __Dictionary::clone() const {
    __Dictionary* copy = create();
    for (const DictElement* e = _elements; e != nullptr; e = static_cast<const DictElement*>(e->hh.next)) {
        const auto* clonable = dynamic_cast<const Clonable*>(e->_object);
        if (clonable == nullptr) continue;
        auto* object = dynamic_cast<Ref*>(clonable->clone());
        if (object == nullptr) continue;
        // The copy takes its key kind from its first setObject; when no object can be cloned it
        // stays Unknown.
        if (_keyType == KeyType::String) {
            copy->setObject(object, e->_strKey);
        } else {
            copy->setObject(object, e->_intKey);
        }
    }
    return copy;
}

} // namespace kite
