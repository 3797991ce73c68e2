/*
 * Serves small blocks from one free list and one chunk per size class, all under a single mutex.
 * An allocation takes a freed block if there is one, else cuts from the chunk, fetching a new
 * chunk when that is used up. Freeing pushes the block back on its class's list. Both sides work
 * out the class from the size, so a block must be freed with a size of the class it was allocated
 * in.
 */
#include "engine/actions/ActionPool.h"

#include <mutex>
#include <new>

// Under AddressSanitizer every action takes the ordinary heap, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VELLOMAR_ACTION_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLOMAR_ACTION_POOL 0
#endif
#endif
#ifndef VELLOMAR_ACTION_POOL
#define VELLOMAR_ACTION_POOL 1
#endif

namespace engine::actionpool {

namespace {
constexpr size_t kGrain = 16;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr; // the unused rest of the current chunk
    char* end = nullptr;
};

struct Pool {
    std::mutex mutex;
    SizeClass classes[kClasses];
};

Pool& pool() {
    // Never destroyed: actions released by static destructors still find it.
    static Pool* p = new Pool();
    return *p;
}

// Size 40 gives class 2, blocks of 48 bytes. Size 0 would wrap below class 0, so callers raise it
// to 1 first.
size_t classOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }
} // namespace

void* allocate(size_t size) {
    if (size == 0) size = 1;
    if (!VELLOMAR_ACTION_POOL || size > kLargest) return ::operator new(size);
    Pool& p = pool();
    const size_t c = classOf(size);
    const size_t bytes = (c + 1) * kGrain;
    std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& sc = p.classes[c];
    if (FreeBlock* b = sc.free) {
        sc.free = b->next;
        return b;
    }
    if (static_cast<size_t>(sc.end - sc.next) < bytes) {
        sc.next = static_cast<char*>(::operator new (kChunkBytes, std::align_val_t{64}));
        // Cuts the end to whole blocks: for 48 bytes, 1365 blocks or 65520 of the 65536 bytes.
        sc.end = sc.next + kChunkBytes / bytes * bytes;
    }
    void* out = sc.next;
    sc.next += bytes;
    return out;
}

void deallocate(void* ptr, size_t size) noexcept {
    if (!ptr) return;
    if (size == 0) size = 1;
    if (!VELLOMAR_ACTION_POOL || size > kLargest) {
        ::operator delete(ptr);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    SizeClass& sc = p.classes[classOf(size)];
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = sc.free;
    sc.free = b;
}

} // namespace engine::actionpool
