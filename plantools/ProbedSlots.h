#pragma once
// Open addressing for the plan tools' name tables: a slot picked by the high
// bits of a name's keyed hash, linear probing from there, at most three
// quarters full. A slot type has a 32-bit `hash`; the table says which slots
// are empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace probed_slots {

inline std::size_t Home(std::uint32_t hash, std::size_t slots) {
    return static_cast<std::size_t>((std::uint64_t{hash} * slots) >> 32);
}

inline std::size_t Next(std::size_t i, std::size_t slots) {
    return i + 1 == slots ? 0 : i + 1;
}

// Slots for `names` names at three quarters full.
inline std::size_t ForNames(std::size_t names) {
    return std::max<std::size_t>(16, names + names / 3 + 1);
}

// The size to grow to when one more name would pass three quarters, or 0.
inline std::size_t GrowthFor(std::size_t count, std::size_t slots) {
    return 4 * (count + 1) > 3 * slots ? std::max<std::size_t>(16, slots * 3 / 2) : 0;
}

// Every kept slot placed again in `count` slots by its stored hash.
template <class Slot, class IsEmpty>
void Rehash(std::vector<Slot>& slots, std::size_t count, IsEmpty empty) {
    std::vector<Slot> old = std::move(slots);
    slots.assign(count, Slot{});
    const std::size_t n = slots.size();
    for (const Slot& slot : old) {
        if (empty(slot)) continue;
        std::size_t i = Home(slot.hash, n);
        while (!empty(slots[i])) i = Next(i, n);
        slots[i] = slot;
    }
}

}  // namespace probed_slots
