#pragma once

#include <memory>

namespace kite::extension {

// The base of the delegate interfaces the extension views keep: a holder sees null once the
// delegate is gone. Main thread only.
class DelegateLifetime {
public:
    DelegateLifetime() : _token(std::make_shared<const DelegateLifetime*>(this)) {}
    DelegateLifetime(const DelegateLifetime&) : DelegateLifetime() {}
    DelegateLifetime& operator=(const DelegateLifetime&) { return *this; }
    virtual ~DelegateLifetime() { *_token = nullptr; }

    const std::shared_ptr<const DelegateLifetime*>& lifetimeToken() const { return _token; }

private:
    std::shared_ptr<const DelegateLifetime*> _token;
};

// A delegate pointer that neither owns its delegate nor dangles.
template <typename T>
class WeakDelegate {
public:
    WeakDelegate() = default;

    void reset(T* delegate = nullptr) {
        _delegate = delegate;
        _token = delegate ? static_cast<const DelegateLifetime*>(delegate)->lifetimeToken() : nullptr;
    }
    T* get() const { return (_token && *_token) ? _delegate : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* _delegate = nullptr;
    std::shared_ptr<const DelegateLifetime*> _token;
};

} // namespace kite::extension
