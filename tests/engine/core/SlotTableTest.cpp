/*
 * Checks a table that maps key addresses to entries held in numbered slots. Entries are found or
 * added by key, marked dirty once they may be empty, and dropped only when the sweep's callback
 * returns true. A dropped entry leaves a null slot until enough slots are dead; then the live ones
 * close up and are renumbered.
 */
#include "engine/core/SlotTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Key {};
struct Item : engine::SlotEntry<Key> {
    int count = 0;
};
using Table = engine::SlotTable<Key, Item>;

// forEach() passes over dead slots, so this lists the live keys in slot order.
std::vector<Key*> order(const Table& table) {
    std::vector<Key*> keys;
    table.forEach([&](const Item& e) { keys.push_back(e.target); });
    return keys;
}

TEST(SlotTable, KeepsFirstComeOrderAndDropsOnlyWhatIsSweptEmpty) {
    Key a, b, c;
    Table table;
    bool made = false;
    table.findOrAdd(&a, &made)->count = 1;
    EXPECT_TRUE(made);
    table.findOrAdd(&b)->count = 1;
    table.findOrAdd(&c)->count = 1;
    EXPECT_EQ(table.findOrAdd(&a, &made)->count, 1);
    EXPECT_FALSE(made);
    EXPECT_EQ(order(table), (std::vector<Key*>{&a, &b, &c}));

    // b emptied: it leaves at the sweep, a tombstone keeps the others' slots.
    table.find(&b)->count = 0;
    table.markDirty(table.find(&b));
    table.markDirty(table.find(&b)); // listed once
    int tidied = 0;
    table.sweep([&](Item& e) {
        ++tidied;
        return e.count == 0;
    });
    EXPECT_EQ(tidied, 1);
    EXPECT_EQ(table.find(&b), nullptr);
    EXPECT_EQ(table.slots(), 3u);
    EXPECT_EQ(table.at(1), nullptr);
    EXPECT_EQ(table.at(2)->target, &c);
    // A key that comes back goes to the end.
    table.findOrAdd(&b);
    EXPECT_EQ(order(table), (std::vector<Key*>{&a, &c, &b}));
}

TEST(SlotTable, SqueezesOnceSixtyFourAndHalfOfTheSlotsAreDead) {
    // (live, dropped) -> slots left after the sweep
    struct Case {
        int live, dropped;
        size_t slotsAfter;
    };
    // 63 dead is one too few, so all 73 slots stay; 64 dead of 74 squeezes to 10. With 65 live, 64
    // dead of 129 is under half and nothing moves; 64 of 128 is exactly half and squeezes.
    const Case cases[] = {{10, 63, 73}, {10, 64, 10}, {65, 64, 129}, {64, 64, 64}};
    for (const Case& c : cases) {
        // Sized once, since the table holds the keys' addresses.
        std::vector<Key> keys(static_cast<size_t>(c.live + c.dropped));
        Table table;
        for (Key& k : keys)
            table.findOrAdd(&k);
        for (int i = 0; i < c.dropped; ++i)
            table.markDirty(table.find(&keys[static_cast<size_t>(c.live + i)]));
        table.sweep([](Item&) { return true; });
        EXPECT_EQ(table.slots(), c.slotsAfter) << c.live << " live, " << c.dropped << " dropped";
        for (size_t i = 0; i < table.slots(); ++i) {
            if (Item* e = table.at(i)) {
                EXPECT_EQ(e->slot, i);
            }
        }
        EXPECT_EQ(order(table).size(), static_cast<size_t>(c.live));
    }
}

} // namespace
