/*
 * Checks a byte image with tables at set offsets and the symbol object that owns it. The image
 * tests read rows through string_at and word_at and probe both ends: outside the image string_at
 * gives an empty string, whereas word, byte and table access throws Hazard. The other tests cover
 * ownership on copy, move and swap, and the exception types. Offsets are written out as numbers,
 * so a layout change must be repeated here.
 */
#include <gtest/gtest.h>

#include "plantools/OriginalImage.h"

namespace ortex::cc {
namespace {

TEST(OriginalImage, DefaultLayout) {
    const OriginalSymbols symbols;
    ASSERT_NE(symbols.image, nullptr);
    const SymbolImage& image = *symbols.image;
    // The last name table starts at 103068 and takes 60 * 640 bytes, so the image ends at 103068 +
    // 38400 = 141468.
    EXPECT_EQ(image.bytes.size(), 141468u);
    EXPECT_EQ(image.size, 141468);
    EXPECT_EQ(image.symbol_area_end, 103068);
    EXPECT_EQ(image.symbol_rows_end, 19068);
    EXPECT_EQ(image.source.size(), 80000u);
    EXPECT_EQ(image.source_length, 0);
    EXPECT_EQ(image.position, 0);
    EXPECT_EQ(image.word_count, 0);
    EXPECT_TRUE(image.words.empty());
    EXPECT_TRUE(image.faithful);
    EXPECT_FALSE(image.read_past_end);
    EXPECT_EQ(image.symbol_load_end, 0);
    EXPECT_TRUE(image.rows_are_original);
    EXPECT_TRUE(symbols.records.empty());
    EXPECT_TRUE(symbols.warnings.empty());
}

TEST(OriginalImage, KeywordAndSpecialRows) {
    const OriginalImage image = build_original_image();
    struct Row {
        int64_t offset;
        const char* name;
        int64_t word_offset;
        uint32_t word;
    };
    // Rows are 40 bytes apart, with the name at the start and words at 32 and 36. Keywords follow
    // the 1996 order counted from 0, so row 23 is at 8668 + 23 * 40 = 9588 and holds Enable.
    const Row rows[] = {
        {8668, "SET_COLLISION_INTERACTOR", 8668 + 32, 0xABCDEFFFu},
        {8668, "SET_COLLISION_INTERACTOR", 8668 + 36, 0x30000u},
        {8668 + 3 * 40, "SET_NET_COLLISION_INTERACTOR", 8668 + 3 * 40 + 36, 0x50002u},
        {8668 + 23 * 40, "Enable", 8668 + 23 * 40 + 36, 0x80000000u},
        {8668 + 26 * 40, "END_PLAN", 8668 + 26 * 40 + 36, 0xFFFF0000u},
        // The end rows.
        {8668 + 27 * 40, "", 8668 + 27 * 40 + 32, 0xFFFFFFFFu},
        {8668 + 27 * 40, "", 8668 + 27 * 40 + 36, 0xFFFFFFFFu},
        {15868, "_BROADCAST_", 15868 + 36, 0xFFFFu},
        {15868 + 40, "_STRAIGHTAHEAD_", 15868 + 76, 0xABCDABCDu},
        {15868 + 5 * 40, "_PREVIOUS_BEH_", 15868 + 5 * 40 + 36, 0xABCDABCAu},
        {15868 + 6 * 40, "_0_", 15868 + 6 * 40 + 36, 0u},
        {15868 + 13 * 40, "_7_", 15868 + 13 * 40 + 36, 7u},
        {15868 + 56 * 40, "_50_", 15868 + 56 * 40 + 36, 50u},
        {15868 + 57 * 40, "", 15868 + 57 * 40 + 36, 0xFFFFFFFFu},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(image.string_at(row.offset), row.name) << row.offset;
        EXPECT_EQ(image.word_at(row.word_offset), row.word) << row.word_offset;
    }
}

TEST(OriginalImage, StringAtIsCutAtTheImageEnd) {
    OriginalImage image = build_original_image();
    EXPECT_EQ(image.string_at(8668 + 4), "COLLISION_INTERACTOR");
    // Fills the final bytes so that no NUL follows, leaving the image end as the only stop.
    image.bytes.back() = 'Q';
    EXPECT_EQ(image.string_at(image.size - 1), "Q");
    image.bytes[image.bytes.size() - 2] = 'P';
    EXPECT_EQ(image.string_at(image.size - 2), "PQ");
    EXPECT_EQ(image.string_at(image.size), "");
    EXPECT_EQ(image.string_at(int64_t{1} << 40), "");
    EXPECT_EQ(image.string_at(-1), "");
}

TEST(OriginalImage, AccessOutsideTheImageIsCorrupt) {
    OriginalImage image = build_original_image();
    // A word needs four bytes, so size - 4 is the last good offset and size - 3 already fails. The
    // value 1 << 33 would become 0 if cut to 32 bits and pass as valid.
    const int64_t bad[] = {-1, image.size - 3, image.size, int64_t{1} << 33};
    for (int64_t offset : bad) {
        try {
            (void)image.word_at(offset);
            ADD_FAILURE() << offset;
        } catch (const Hazard& h) {
            EXPECT_EQ(h.kind, "corrupt");
        }
        EXPECT_THROW(image.set_word_at(offset, 1), Hazard) << offset;
    }
    EXPECT_THROW((void)image.byte_at(image.size), Hazard);
    EXPECT_EQ(image.word_at(image.size - 4), 0u);
}

TEST(OriginalImage, ClearNameTablesClearsOnlyFirstBytes) {
    OriginalImage image = build_original_image();
    // Entries are 32 bytes long. The table at 24 has 60 of them, so the next starts at 24 + 1920 =
    // 1944. The last sample is the final entry of the 60 by 20 table at 103068 and begins 32 bytes
    // before the image end.
    const int64_t entries[] = {24, 24 + 59 * 32, 1944, 3864 + 149 * 32, 103068, 103068 + 59 * 640 + 19 * 32};
    for (int64_t e : entries) {
        image.bytes[e] = 'x';
        image.bytes[e + 1] = 'y';
    }
    // Outside the tables: the byte before the message-interactor table.
    image.bytes[103067] = 'z';
    image.clear_name_tables();
    for (int64_t e : entries) {
        EXPECT_EQ(image.bytes[e], 0) << e;
        EXPECT_EQ(image.bytes[e + 1], 'y') << e;
    }
    EXPECT_EQ(image.bytes[103067], 'z');
    EXPECT_EQ(image.string_at(8668), "SET_COLLISION_INTERACTOR");
}

TEST(OriginalImage, ClearNameTablesStopsAtTheImageEnd) {
    OriginalImage image = build_original_image();
    // A symbol area that does not leave room for its table.
    image.symbol_area_end = image.size - 100;
    try {
        image.clear_name_tables();
        FAIL();
    } catch (const Hazard& h) {
        EXPECT_EQ(h.kind, "corrupt");
    }
    OriginalImage empty;
    EXPECT_THROW(empty.clear_name_tables(), Hazard);
}

TEST(OriginalSymbols, NamespaceEnumNames) {
    const OriginalSymbols symbols;
    ASSERT_EQ(symbols.namespace_enums.size(), 10u);
    EXPECT_EQ(symbols.namespace_enum_name(0), "ID_MSG");
    EXPECT_EQ(symbols.namespace_enum_name(9), "ID_MOD");
    EXPECT_EQ(symbols.namespace_enum_name(-1), "");
    // Equal addresses show that both out-of-range indexes return a reference to one shared empty
    // string.
    EXPECT_EQ(&symbols.namespace_enum_name(-1), &symbols.namespace_enum_name(10));
}

TEST(OriginalSymbols, CopiesAreDeepAndMovesTakeTheImage) {
    OriginalSymbols original;
    original.records.push_back({"id_A", 1, "E"});
    OriginalSymbols copy(original);
    // Changes the image bytes, a plain field and a record of the copy, so sharing any of them
    // would show up in original.
    copy.image->bytes[8668] = 'X';
    copy.image->symbol_load_end = 7;
    copy.records[0].value = 2;
    EXPECT_EQ(original.image->bytes[8668], 'S');
    EXPECT_EQ(original.image->symbol_load_end, 0);
    EXPECT_EQ(original.records[0].value, 1);

    OriginalSymbols assigned;
    assigned = copy;
    EXPECT_EQ(assigned.image->bytes[8668], 'X');
    EXPECT_EQ(assigned.image->symbol_load_end, 7);
    EXPECT_NE(assigned.image.get(), copy.image.get());

    // Keeps the raw address to show that the move hands over the same image and does not copy it.
    const SymbolImage* image = copy.image.get();
    OriginalSymbols moved(std::move(copy));
    EXPECT_EQ(moved.image.get(), image);
    EXPECT_EQ(copy.image, nullptr);  // NOLINT(bugprone-use-after-move)

    OriginalSymbols other;
    other.swap(moved);
    EXPECT_EQ(other.image.get(), image);
    EXPECT_EQ(other.records[0].value, 2);
    // The swap gave moved the empty records that other started with.
    EXPECT_TRUE(moved.records.empty());
}

TEST(OriginalImage, ExceptionsAreNotStandard) {
    // A handler for std::exception lets both types through, so code that wants to stop them has to
    // name them or use a catch-all.
    static_assert(!std::is_base_of_v<std::exception, Hazard>);
    static_assert(!std::is_base_of_v<std::exception, Thrown>);
    bool caught = false;
    try {
        try {
            throw Hazard{"hang", "m"};
        } catch (const std::exception&) {
            FAIL();
        }
    } catch (const Hazard&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

}  // namespace
}  // namespace ortex::cc
