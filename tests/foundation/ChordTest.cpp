#include <gtest/gtest.h>

#include "foundation/Chord.h"

namespace {

const Chord kC{1, "C", "major", "C", "Cmaj", "-1,3,2,0,1,0", "0,3,2,0,1,0"};

TEST(Chord, EqualsComparesAllSevenValues) {
    const Chord same = kC;
    EXPECT_TRUE(kC.Equals(same));
    EXPECT_TRUE(kC.Equals(&same));
    EXPECT_EQ(kC.GetHashCode(), same.GetHashCode());
    EXPECT_FALSE(kC.Equals(nullptr));

    // Each single differing value breaks equality.
    std::vector<Chord> variants(7, kC);
    variants[0].Id = 2;
    variants[1].Root = "c";
    variants[2].Mod = "minor";
    variants[3].Full = "C ";
    variants[4].Alt = "";
    variants[5].Frets = "-1,3,2,0,1,1";
    variants[6].Fingers = "0,3,2,0,1,1";
    for (size_t i = 0; i < variants.size(); ++i) {
        EXPECT_FALSE(kC.Equals(variants[i])) << "field " << i;
        EXPECT_FALSE(variants[i].Equals(kC)) << "field " << i;
    }
}

TEST(Chord, HashUsesWrapAroundMixInFieldOrder) {
    // Swapping two string values must change the hash: the order of mixing matters.
    Chord swapped = kC;
    std::swap(swapped.Frets, swapped.Fingers);
    EXPECT_NE(kC.GetHashCode(), swapped.GetHashCode());
    // Large ids wrap instead of overflowing (undefined behaviour would trip sanitizers).
    Chord big = kC;
    big.Id = 2147483647;
    Chord big2 = big;
    EXPECT_EQ(big.GetHashCode(), big2.GetHashCode());
    EXPECT_EQ(std::hash<Chord>{}(big), std::hash<Chord>{}(big2));
}

TEST(Chord, ToStringOfEmptyChord) {
    const Chord empty{-1, "Emp", "Emp", "Empty", "Emp", "0,0,0,0,0,0", "0,0,0,0,0,0"};
    EXPECT_EQ(empty.ToString(),
              "Id: -1, Root: Emp, Mod: Emp, Full: Empty, Alt: Emp, Frets: 0,0,0,0,0,0, "
              "Fingers: 0,0,0,0,0,0");
}

TEST(Chord, RealNoteList) {
    struct Case {
        const char* frets;
        std::vector<int> tones;
    };
    const Case cases[] = {
        {"-1,3,2,0,1,0", {-1, 11, 15, 18, 23, 27}},
        {"0,0,0,0,0,0", {3, 8, 13, 18, 22, 27}},
        {"3,2,0,0,0,3,9,9", {6, 10, 13, 18, 22, 30}},  // fields after the sixth are ignored
        {"8,10,10,9,8,8", {11, 18, 23, 27, 30, 35}},
        // Damaged texts mute the unreadable strings instead of failing.
        {"1,2", {4, 10, -1, -1, -1, -1}},
        {"x,,2,-3,1.5,0", {-1, -1, 15, -1, -1, 27}},
        {"", {-1, -1, -1, -1, -1, -1}},
        // Frets beyond the neck are damage too; the largest ints must not overflow.
        {"24,25,2147483647,-2147483648,99,0", {27, -1, -1, -1, -1, 27}},
    };
    for (const Case& c : cases) {
        Chord chord;
        chord.Frets = c.frets;
        EXPECT_EQ(chord.GetRealNoteList(), c.tones) << c.frets;
    }
}

}  // namespace
