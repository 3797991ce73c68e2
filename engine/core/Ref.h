#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace engine {

// Intrusive reference count. A new object has one reference, owned by whoever created it;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    virtual ~Ref() = default;
    void retain();
    void release();
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    uint32_t refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// The create pattern: allocate, run init(args...), autorelease; null when init fails.
template <typename T, typename... Args> T* createObject(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

template <typename T> void safeRetain(T* p) {
    if (p) p->retain();
}
template <typename T> void safeRelease(T*& p) {
    if (p) p->release();
    p = nullptr;
}

} // namespace engine
