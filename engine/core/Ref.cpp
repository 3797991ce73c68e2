/*
 * Counts references on heap objects; a pool shared by all callers holds autoreleased references
 * until drain() drops them.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Ref::retain() { ++refCount_; }

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Emptied first, since a release may run a destructor that calls add(), which could invalidate
    // a loop over objects_.
    batch.swap(objects_);
    for (Ref* object : batch)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
