// Allocation and release of memory, watched. In a plain build the C
// library's allocator and the global operator new and delete are defined in
// the executable, in front of the C library's and the C++ runtime's for every
// plug-in, and forward to the C library's allocator under its own names. A
// sanitizer brings its own allocator, so there its allocation hooks count
// instead, under one name for each direction.
#include <cstddef>
#include <new>

#include "fxhost/rtwatch/watched.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*,
                                                                           std::size_t),
                                                         void (*released)(const volatile void*));

namespace {
// The hook receives only a pointer and a size, so malloc and operator new cannot be told apart
// here and share one name.
void allocated(const volatile void*, std::size_t) { rtwatch::note("memory allocation"); }
void released(const volatile void*) { rtwatch::note("memory release"); }

// The variable exists for its initialiser, which registers the hooks during static initialisation,
// without a call from elsewhere.
const int installed = __sanitizer_install_malloc_and_free_hooks(allocated, released);
} // namespace

#else

extern "C" {
// These are glibc's own entry points. Calling them directly keeps the definitions below from
// calling themselves, and avoids a lookup through dlsym, which may itself allocate.
void* __libc_malloc(std::size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {
// posix_memalign returns its error as the result, so these are handed back directly.
constexpr int kNoMemory = 12; // ENOMEM
constexpr int kInvalid = 22;  // EINVAL

// operator new's loop: the new-handler is asked until memory comes or there
// is none to ask.
void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    // operator new must give a non-null pointer even for size 0, while malloc(0) may return null,
    // which the loop would take for exhausted memory.
    if (size == 0) size = 1;
    for (;;) {
        // An alignment of 0 stands for the ordinary forms, which need no more than malloc's own
        // alignment.
        void* pointer = alignment ? __libc_memalign(alignment, size) : __libc_malloc(size);
        if (pointer) return pointer;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // The handler may free memory, install another handler or throw. The loop asks for the
        // current handler on each round, so a replacement takes effect.
        handler();
    }
}

// Runs the same loop, new-handler included, and turns whatever it throws into null, since the
// nothrow forms must not let an exception out.
void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return allocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
} // namespace

extern "C" {
// The call is noted before it is forwarded, so a failed allocation counts too. note allocates
// nothing, so it cannot lead back here.
void* malloc(std::size_t size) noexcept {
    rtwatch::note("malloc");
    return __libc_malloc(size);
}
// Releasing a null pointer does nothing in the C library but is still counted as a call.
void free(void* pointer) noexcept {
    rtwatch::note("free");
    __libc_free(pointer);
}
// The check that count times size does not overflow is left to the C library, which returns null
// in that case.
void* calloc(std::size_t count, std::size_t size) noexcept {
    rtwatch::note("calloc");
    return __libc_calloc(count, size);
}
// Counts as a single call, even when the C library allocates a new block, copies the contents and
// releases the old one.
void* realloc(void* pointer, std::size_t size) noexcept {
    rtwatch::note("realloc");
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    rtwatch::note("memalign");
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    rtwatch::note("aligned_alloc");
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** place, std::size_t alignment, std::size_t size) noexcept {
    rtwatch::note("posix_memalign");
    // The alignment must be a multiple of the pointer size and have no more than one bit set. With
    // 8-byte pointers, 4 fails the first test, and 24 passes it but fails the second, as 24 & 23
    // is 16.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return kInvalid;
    void* pointer = __libc_memalign(alignment, size);
    // On either failure *place is left untouched, and the caller learns of it only from the
    // result.
    if (!pointer) return kNoMemory;
    *place = pointer;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    rtwatch::note("valloc");
    return __libc_valloc(size);
}
// Unlike valloc, which only aligns to a page, this also rounds the size up to whole pages.
void* pvalloc(std::size_t size) noexcept {
    rtwatch::note("pvalloc");
    return __libc_pvalloc(size);
}
} // extern "C"

// Goes to the C library's allocator rather than to malloc above, so one new expression is not
// counted a second time as malloc.
void* operator new(std::size_t size) {
    rtwatch::note("operator new");
    return allocateOrThrow(size, 0);
}
// The runtime's default array form would call the single-object one and be counted under that
// name, so the array forms are defined separately.
void* operator new[](std::size_t size) {
    rtwatch::note("operator new[]");
    return allocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    rtwatch::note("operator new");
    return allocateOrNull(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    rtwatch::note("operator new[]");
    return allocateOrNull(size, 0);
}
// The language picks the aligned forms for types whose alignment exceeds what plain operator new
// guarantees.
void* operator new(std::size_t size, std::align_val_t alignment) {
    rtwatch::note("operator new");
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    rtwatch::note("operator new[]");
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    rtwatch::note("operator new");
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    rtwatch::note("operator new[]");
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}

// Memory from each allocation path above, aligned or not, belongs to the C library's allocator, so
// __libc_free can release it. The delete forms below can therefore ignore their size and alignment
// arguments.
void operator delete(void* pointer) noexcept {
    rtwatch::note("operator delete");
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept {
    rtwatch::note("operator delete[]");
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    rtwatch::note("operator delete");
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    rtwatch::note("operator delete[]");
    __libc_free(pointer);
}
// A nothrow new expression calls this form when the object's constructor throws; an ordinary
// delete expression does not.
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    rtwatch::note("operator delete");
    __libc_free(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    rtwatch::note("operator delete[]");
    __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    rtwatch::note("operator delete");
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    rtwatch::note("operator delete[]");
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    rtwatch::note("operator delete");
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    rtwatch::note("operator delete[]");
    __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    rtwatch::note("operator delete");
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    rtwatch::note("operator delete[]");
    __libc_free(pointer);
}

#endif
