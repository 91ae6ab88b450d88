// A buffer with guard elements on both sides of its usable part, so that a
// write outside the part it was given shows. Elements are filled and compared
// by their bits, so a NaN pattern can serve as a marker.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

template <typename T> class Guarded {
public:
    // Guard elements before the usable part, and by default after it.
    static constexpr std::size_t kGuard = 16;

    // room: guard elements after the usable part, as many as a write past it
    // may reach.
    Guarded(std::size_t size, T fill, T guard, std::size_t room = kGuard)
        : elements(kGuard + size + room), usable(size), largest(size), guardPattern(guard) {
        fillBits(elements.data(), kGuard, guard);
        fillBits(data(), size, fill);
        fillBits(data() + size, room, guard);
    }

    // Makes the usable part size elements long, at most as long as it was
    // made; the guard after it starts anew where it now ends.
    void resize(std::size_t size) noexcept {
        usable = size < largest ? size : largest;
        fillBits(data() + usable, elements.size() - kGuard - usable, guardPattern);
    }

    T* data() noexcept { return elements.data() + kGuard; }
    const T* data() const noexcept { return elements.data() + kGuard; }
    std::size_t size() const noexcept { return usable; }
    // The elements from data() to the end of the buffer: the usable part and
    // the guard after it.
    std::size_t capacity() const noexcept { return elements.size() - kGuard; }

    // Whether every guard element still holds its pattern.
    bool guardsIntact() const noexcept { return writtenBefore() == 0 && writtenPast() == 0; }

    // Whether the guard elements next to the usable part, where a write
    // past either end of it begins, still hold their pattern.
    bool nearGuardsIntact() const noexcept {
        const std::size_t room = elements.size() - kGuard - usable;
        const std::size_t near = room < kGuard ? room : kGuard;
        for (std::size_t k = 0; k < near; ++k) {
            if (!same(elements[kGuard + usable + k], guardPattern)) return false;
        }
        return writtenBefore() == 0;
    }

    // How far before the usable part the first changed guard element lies,
    // or 0 when the guard before it is intact.
    std::size_t writtenBefore() const noexcept {
        for (std::size_t k = 0; k < kGuard; ++k) {
            if (!same(elements[k], guardPattern)) return kGuard - k;
        }
        return 0;
    }
    // How far past the usable part the last changed guard element lies
    // (1: the element just past it), or 0 when the guard after it is intact.
    std::size_t writtenPast() const noexcept {
        const T* const after = elements.data() + kGuard + usable;
        const std::size_t room = elements.size() - kGuard - usable;
        // All alike and the first the pattern: the whole guard is intact.
        if (room == 0 || (same(after[0], guardPattern) &&
                          std::memcmp(after, after + 1, (room - 1) * sizeof(T)) == 0)) {
            return 0;
        }
        for (std::size_t k = room; k-- > 0;) {
            if (!same(after[k], guardPattern)) return k + 1;
        }
        return 0;
    }

    static bool same(const T& a, const T& b) noexcept {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }

private:
    // Copies value's bits into count elements, doubling what is done.
    static void fillBits(T* begin, std::size_t count, const T& value) noexcept {
        if (count == 0) return;
        std::memcpy(begin, &value, sizeof(T));
        for (std::size_t done = 1; done < count;) {
            const std::size_t more = done < count - done ? done : count - done;
            std::memcpy(begin + done, begin, more * sizeof(T));
            done += more;
        }
    }

    std::vector<T> elements;
    std::size_t usable;
    std::size_t largest;
    T guardPattern;
};
