/*
 * Wraps std::vector so that storing a pointer takes a reference with retain() and dropping it
 * gives one back with release(). Adding, copying and erasing pair a change of the inner array with
 * a matching change of the counts, while moving, swapping and reversing leave the counts alone
 * because the same pointers stay held. An object stored twice is therefore retained twice. Lookups
 * compare pointer values and return plain pointers without retaining them, so a caller that keeps
 * a result past its removal must retain it itself.
 */
#pragma once

#include "base/Ref.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace kite {

// A growable array of Ref pointers in insertion order; every element held is one reference.
template <class T>
class Vector {
    // Checked when Vector<T> is instantiated, so the class T points to must be complete there, not
    // just forward-declared.
    static_assert(std::is_convertible_v<T, Ref*>, "kite::Vector holds pointers to Ref subclasses");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    explicit Vector(size_t capacity) { _data.reserve(capacity); }
    Vector(std::initializer_list<T> list) {
        for (T object : list) pushBack(object);
    }
    Vector(const Vector& other) : _data(other._data) { addRefForAllObjects(); }
    // The references travel with the pointers: nothing is retained, and the emptied source has
    // nothing left to release.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        // Without this test, self-assignment would release the elements and empty the array before
        // copying from it.
        if (this != &other) {
            clear();
            _data = other._data;
            addRefForAllObjects();
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // The old elements give up their references here; taking over the other array then
            // needs no retain.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    void reserve(size_t n) { _data.reserve(n); }
    size_t capacity() const { return _data.capacity(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    size_t max_size() const { return _data.max_size(); }

    // Index of the first occurrence, or -1.
    ssize_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    bool contains(T object) const { return find(object) != _data.end(); }

    T at(size_t index) const { return _data.at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    // Null when empty.
    T getRandomObject() const {
        // The remainder keeps the index in range: a rand() of 17 with 5 elements picks index 2.
        return _data.empty() ? nullptr : _data[static_cast<size_t>(std::rand()) % _data.size()];
    }

    // Equal means the same pointers in the same order; the objects themselves are not compared.
    bool equals(const Vector& other) const { return _data == other._data; }

    // The object must not be null, since retain() is called through it.
    void pushBack(T object) {
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other) {
        for (T object : other) pushBack(object);
    }
    // index may run from 0 to size(), where size() appends; it is not checked.
    void insert(size_t index, T object) {
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), object);
        object->retain();
    }

    void popBack() {
        // Needs a non-empty array. The pointer is saved because the slot is gone by the time its
        // reference is released.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence, or every occurrence when removeAll is set.
    void eraseObject(T object, bool removeAll = false) {
        if (removeAll) {
            for (auto it = _data.begin(); it != _data.end();) {
                if (*it == object) {
                    // erase() returns the element after the removed one, so the iterator does not
                    // advance again and adjacent duplicates are caught.
                    it = _data.erase(it);
                    object->release();
                } else {
                    ++it;
                }
            }
        } else {
            auto it = find(object);
            if (it != _data.end()) {
                _data.erase(it);
                object->release();
            }
        }
    }
    iterator erase(iterator position) {
        (*position)->release();
        return _data.erase(position);
    }
    iterator erase(iterator first, iterator last) {
        for (auto it = first; it != last; ++it) (*it)->release();
        return _data.erase(first, last);
    }
    iterator erase(size_t index) {
        auto it = _data.begin() + static_cast<std::ptrdiff_t>(index);
        (*it)->release();
        return _data.erase(it);
    }
    void clear() {
        for (T object : _data) object->release();
        _data.clear();
    }

    // Exchanges the first occurrences, and does nothing when either is absent.
    void swap(T a, T b) {
        auto ia = find(a), ib = find(b);
        if (ia != _data.end() && ib != _data.end()) std::iter_swap(ia, ib);
    }
    void swap(size_t a, size_t b) { std::swap(_data.at(a), _data.at(b)); }
    void replace(size_t index, T object) {
        // Retain first: the new object may be the one already stored.
        object->retain();
        _data.at(index)->release();
        _data[index] = object;
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }
    void shrinkToFit() { _data.shrink_to_fit(); }

private:
    void addRefForAllObjects() {
        for (T object : _data) object->retain();
    }

    std::vector<T> _data;
};

} // namespace kite
