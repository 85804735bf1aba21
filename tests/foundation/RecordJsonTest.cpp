/*
 * Pins down how records turn into JSON text and back, and what the reader does with text that does
 * not fit. ToJson() output is compared byte for byte, while FromJson() is judged by three things
 * together: whether a record comes back, what the optional report holds, and what was logged. Text
 * that is no JSON object gives no record, whereas a bad value inside an object costs only that
 * value. Tests that look at the log clear it first, since it is shared.
 */
#include <gtest/gtest.h>

#include "foundation/FileIo.h"
#include "foundation/JsonRecord.h"
#include "platform/Log.h"

namespace {

TEST(RecordJson, WritesCompactObjectsInFieldOrder) {
    // The initialisers are positional, so reordering the fields of a record breaks these lines as
    // well as the expected text.
    Pattern p{"Folk", "Images/p1", 90, 4, {6, 1, 2}, {0, 480}, 3};
    EXPECT_EQ(Util::ToJson(PatternList{{p}}),
              R"({"data":[{"name":"Folk","image":"Images/p1","bpm":90,"beat":4,"strings":[6,1,2],)"
              R"("times":[0,480],"idx":3}]})");
    EXPECT_EQ(Util::ToJson(Songlist{{Song{"Ode", "Classic", 2, "Songs/ode/", 7, 44100}}}),
              R"({"songList":[{"name":"Ode","genre":"Classic","rank":2,"path":"Songs/ode/",)"
              R"("ID":7,"sampleRate":44100}]})");
    EXPECT_EQ(Util::ToJson(ScaleBank{{Scale{"Major", {2, 2, 1}}}}),
              R"({"scaleList":[{"scaleName":"Major","mode":[2,2,1]}]})");
    EXPECT_EQ(Util::ToJson(ProgressionList{{Progression{4, {1, 305}, "Pop", 1, 2}}}),
              R"({"progressions":[{"id":4,"cid":[1,305],"name":"Pop","patType":1,"patIdx":2}]})");
    EXPECT_EQ(Util::ToJson(Guitars{{Guitar{"Twelve", "Images/SkinTwelve"}}}),
              R"({"guitarList":[{"name":"Twelve","bgPath":"Images/SkinTwelve"}]})");
    UserPortrait u;
    u.lastReviewTimestamp = 4102444800LL;  // beyond 32 bits
    EXPECT_NE(Util::ToJson(u).find(R"("lastReviewTimestamp":4102444800,)"), std::string::npos);
    // Non-ASCII text stays UTF-8, without escapes or a byte-order mark.
    EXPECT_EQ(Util::ToJson(Guitar{"Gitarre \xC3\xA4", ""}),
              "{\"name\":\"Gitarre \xC3\xA4\",\"bgPath\":\"\"}");
}

TEST(RecordJson, ReadsByNameKeepingDefaults) {
    engine::Log::clear();
    // Keys out of order, one unknown, one absent, one null, and a leading byte-order mark.
    const auto s = Util::FromJson<UserSong>(
        "\xEF\xBB\xBF{\"rank\":3,\"extra\":[1],\"ID\":9,\"name\":null}", "t");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ID, 9);
    EXPECT_EQ(s->rank, 3);
    // A null counts like an absent key: the default stays and, as the empty log below shows, no
    // warning is given.
    EXPECT_EQ(s->name, "");
    const auto p = Util::FromJson<UserPortrait>(R"({"isTermAccept":true})", "t");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isTermAccept);
    EXPECT_FALSE(p->first_Open);
    EXPECT_EQ(p->SongPlayTimes, 0);
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST(RecordJson, EmptyTextYieldsNoRecordQuietly) {
    engine::Log::clear();
    // Blank text and a lone byte-order mark count as empty too, so the mark has to be skipped
    // before the test for emptiness.
    for (const char* text : {"", "  \n\t", "\xEF\xBB\xBF"}) {
        EXPECT_FALSE(Util::FromJson<ChordCollection>(text, "t")) << text;
    }
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST(RecordJson, DamagedTextYieldsNoRecordWithWarning) {
    engine::Log::setEcho(false);
    const char* damaged[] = {
        R"({"chordCollectionList":[{"id":1,)",  // cut off
        R"(not json)",                          // not JSON
        R"([1,2,3])",                           // not an object
    };
    for (const char* text : damaged) {
        engine::Log::clear();
        Util::JsonReadReport report;
        EXPECT_FALSE(Util::FromJson<ChordCollection>(text, "bar.json", &report)) << text;
        // The report tells a text that gave no record (unreadable) from one that was read with
        // some values refused (badValues).
        EXPECT_TRUE(report.unreadable) << text;
        EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "bar.json")) << text;
    }
}

// One bad value costs its own field (or list entry), not the whole record.
TEST(RecordJson, BadValueKeepsItsDefaultAndTheRestIsRead) {
    engine::Log::setEcho(false);
    struct Case {
        const char* text;
        const char* expected;  // the record as read, written back
    };
    // In order: an object where a list belongs gives an empty list; the string "1" is not
    // converted, so id stays 0 while "full" is still read; 1.5 is not cut to 1; the bare 3 is no
    // object and is dropped, while its neighbour keeps "alt" although 4294967296 is too big for id
    // and 7 is no text for root.
    const Case bar[] = {
        {R"({"chordCollectionList":{"id":1}})", R"({"chordCollectionList":[]})"},
        {R"({"chordCollectionList":[{"id":"1","full":"C"}]})",
         R"({"chordCollectionList":[{"id":0,"root":"","mod":"","full":"C","alt":"","frets":"","fingers":""}]})"},
        {R"({"chordCollectionList":[{"id":1.5}]})",
         R"({"chordCollectionList":[{"id":0,"root":"","mod":"","full":"","alt":"","frets":"","fingers":""}]})"},
        {R"({"chordCollectionList":[3,{"id":4294967296,"root":7,"alt":"x"}]})",
         R"({"chordCollectionList":[{"id":0,"root":"","mod":"","full":"","alt":"x","frets":"","fingers":""}]})"},
    };
    for (const Case& c : bar) {
        engine::Log::clear();
        Util::JsonReadReport report;
        const auto r = Util::FromJson<ChordCollection>(c.text, "bar.json", &report);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(Util::ToJson(*r), c.expected) << c.text;
        EXPECT_GT(report.badValues, 0) << c.text;
        // One warning per text, however many values were bad.
        EXPECT_EQ(engine::Log::lines().size(), 1u) << c.text;
        EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "bar.json")) << c.text;
    }
    engine::Log::clear();
    const auto p = Util::FromJson<UserPortrait>(
        R"({"SongPlayTimes":3000000000,"playChordsCount":17,"isBeginner":"yes","isTermAccept":true})",
        "p");
    ASSERT_TRUE(p);
    // 3000000000 is above 2147483647, the largest 32-bit int, so the field keeps 0 instead of a
    // wrapped or clamped number.
    EXPECT_EQ(p->SongPlayTimes, 0);
    EXPECT_EQ(p->playChordsCount, 17);
    EXPECT_FALSE(p->isBeginner);
    EXPECT_TRUE(p->isTermAccept);
    // The first bad field (in field order) is named, the others counted.
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "isBeginner"));
    // Two values are bad, SongPlayTimes and isBeginner. SongPlayTimes comes first in the text but
    // isBeginner comes first in the record, so isBeginner is named and "1 more" stands for the
    // other.
    EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "and 1 more"));
    const auto pats = Util::FromJson<UserPatterns>(R"({"PatIdx":[0,"1",2]})", "p");
    ASSERT_TRUE(pats);
    // A bad list entry is left out, not replaced by 0, so the 2 moves from index 2 to index 1.
    EXPECT_EQ(pats->PatIdx, (std::vector<int>{0, 2}));
}

// File content reaches the log escaped: no raw control bytes or broken UTF-8 in a log line.
TEST(RecordJson, WarningsQuoteContentEscaped) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    // Both the text and the source name carry bytes to be escaped: 0x01, the escape character 0x1B
    // and the invalid byte 0xFF in the text, and a newline in the name.
    EXPECT_FALSE(Util::FromJson<UserPortrait>("{\"a\":\x01\x1b[2J\xff}", "p\n.json"));
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    const std::string line = engine::Log::lines()[0].text;
    // Unsigned, so that a byte from 0x80 up is reported as 128 to 255 and not as a negative number
    // where char is signed.
    for (unsigned char c : line) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "raw byte " << int(c) << " in: " << line;
    }
    EXPECT_NE(line.find("p\\n.json"), std::string::npos) << line;
}

TEST(RecordJson, EscapedKeepsTextAndEscapesTheRest) {
    struct Case {
        // std::string and not a C string, because one case holds a zero byte: "nul", the zero and
        // "byte" make the 8 bytes given to its constructor.
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"C\u00e9dille \u548c\u5f26", "C\u00e9dille \u548c\u5f26"},  // valid UTF-8 stays
        {"a\"b\\c", "a\\\"b\\\\c"},
        {"line\nbreak\ttab\r", "line\\nbreak\\ttab\\r"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1b[31m", "\\x1B[31m"},
        {"\xff\xfe", "\\xFF\\xFE"},           // not UTF-8
        {"\xc3", "\\xC3"},                    // cut sequence
        {"\xc0\xaf", "\\xC0\\xAF"},           // overlong slash
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // surrogate
        {"\xe2\x80\xa8", "\\xE2\\x80\\xA8"},  // line separator
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::Escaped(c.in), c.out) << c.in;
    }
    // The limit cuts the quoted part to 4 bytes, and the length added at the end is that of the
    // whole input.
    EXPECT_EQ(Util::Escaped(std::string(1000, 'x'), 4), "xxxx... (1000 bytes)");
}

TEST(RecordJson, RoundTripsEveryField) {
    UserPortrait u;
    u.first_Open = true;
    u.isReviewed = true;
    u.lastReviewTimestamp = -5;
    u.GuitarLibViewd = true;
    u.SongPlayTimes = 12;
    u.playChordsCount = -1;
    // The largest 32-bit int has to pass, which puts the limit for refused numbers just above it.
    u.playProgressionCount = 2147483647;
    const auto back = Util::FromJson<UserPortrait>(Util::ToJson(u), "t");
    ASSERT_TRUE(back);
    // The records are compared through their JSON text, so a field that ToJson() leaves out would
    // go unnoticed here.
    EXPECT_EQ(Util::ToJson(*back), Util::ToJson(u));

    const ChordCollection c(
        std::vector<Chord>{{1, "C", "m", "C", "a", "0,1,2,3,4,5", "1,1,1,1,1,1"}});
    const auto cb = Util::FromJson<ChordCollection>(Util::ToJson(c), "t");
    ASSERT_TRUE(cb);
    ASSERT_EQ(cb->GetChordList().size(), 1u);
    EXPECT_TRUE(cb->GetChordList()[0].Equals(c.GetChordList()[0]));
}

}  // namespace

// A lone surrogate escape, which no UTF-8 text holds, costs only its own character: the rest
// of the file is read. Pairs and an escaped backslash before a "u" stay as they are.
TEST(RecordJson, ALoneSurrogateCostsOnlyItsCharacter) {
    engine::Log::setEcho(false);
    const auto list = Util::FromJson<Songlist>(
        R"({"songList":[{"name":"a\ud800b","genre":"\ud83c\udfb8"},{"name":"\\ud800","genre":"\udc00"}]})",
        "Songs.json");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->songList.size(), 2u);
    EXPECT_EQ(list->songList[0].name,
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(list->songList[0].genre, "\xF0\x9F\x8E\xB8");
    // In the JSON this is an escaped backslash followed by plain "ud800", so six ordinary
    // characters come back.
    EXPECT_EQ(list->songList[1].name, "\\ud800");
    EXPECT_EQ(list->songList[1].genre, "\xEF\xBF\xBD");
    const auto results = Util::FromJson<UserSonglist>(
        R"({"userSongList":[{"ID":3,"name":"\ud800","rank":2}]})", "user_song.json");
    ASSERT_TRUE(results);
    ASSERT_EQ(results->userSongList.size(), 1u);
    // The rank stands after the broken name in the text, so reading it shows that parsing went on
    // past the bad escape.
    EXPECT_EQ(results->userSongList[0].rank, 2);
}
