#pragma once
#include <cstddef>

namespace engine::actionpool {

// Memory for actions. Blocks come in size classes of 16 bytes up to kLargest; each class hands out
// its freed blocks first and otherwise the next block of its current chunk, so actions made one
// after another (a sequence, its steps, the repeat around it) lie together, in the order the manager
// later walks them, with no allocator header between them. Larger actions use the ordinary heap.
// Thread-safe; chunks are kept for the life of the process.
inline constexpr size_t kLargest = 256;

void* allocate(size_t size);
void deallocate(void* p, size_t size) noexcept;

} // namespace engine::actionpool
