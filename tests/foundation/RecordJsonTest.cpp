#include <gtest/gtest.h>

#include "foundation/JsonRecord.h"
#include "platform/Log.h"

namespace {

TEST(RecordJson, WritesCompactObjectsInFieldOrder) {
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
    for (const char* text : {"", "  \n\t", "\xEF\xBB\xBF"}) {
        EXPECT_FALSE(Util::FromJson<ChordCollection>(text, "t")) << text;
    }
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST(RecordJson, DamagedTextYieldsNoRecordWithWarning) {
    engine::Log::setEcho(false);
    const char* damaged[] = {
        R"({"chordCollectionList":[{"id":1,)",             // cut off
        R"(not json)",                                     // not JSON
        R"([1,2,3])",                                      // not an object
        R"({"chordCollectionList":{"id":1}})",             // object for a list
        R"({"chordCollectionList":[{"id":"1"}]})",         // string for an int
        R"({"chordCollectionList":[{"id":1.5}]})",         // fraction for an int
        R"({"chordCollectionList":[{"id":4294967296}]})",  // out of 32-bit range
        R"({"chordCollectionList":[{"root":7}]})",         // number for a string
        R"({"chordCollectionList":[3]})",                  // number for a record
    };
    for (const char* text : damaged) {
        engine::Log::clear();
        EXPECT_FALSE(Util::FromJson<ChordCollection>(text, "bar.json")) << text;
        EXPECT_TRUE(engine::Log::contains(engine::LogLevel::Warning, "bar.json")) << text;
    }
    engine::Log::clear();
    EXPECT_FALSE(Util::FromJson<UserPortrait>(R"({"first_Open":1})", "p"));
    EXPECT_FALSE(Util::FromJson<UserPortrait>(R"({"lastReviewTimestamp":"x"})", "p"));
    EXPECT_FALSE(Util::FromJson<UserPatterns>(R"({"PatIdx":[0,"1"]})", "p"));
    EXPECT_EQ(engine::Log::lines().size(), 3u);
}

TEST(RecordJson, RoundTripsEveryField) {
    UserPortrait u;
    u.first_Open = true;
    u.isReviewed = true;
    u.lastReviewTimestamp = -5;
    u.GuitarLibViewd = true;
    u.SongPlayTimes = 12;
    u.playChordsCount = -1;
    u.playProgressionCount = 2147483647;
    const auto back = Util::FromJson<UserPortrait>(Util::ToJson(u), "t");
    ASSERT_TRUE(back);
    EXPECT_EQ(Util::ToJson(*back), Util::ToJson(u));

    const ChordCollection c(
        std::vector<Chord>{{1, "C", "m", "C", "a", "0,1,2,3,4,5", "1,1,1,1,1,1"}});
    const auto cb = Util::FromJson<ChordCollection>(Util::ToJson(c), "t");
    ASSERT_TRUE(cb);
    ASSERT_EQ(cb->GetChordList().size(), 1u);
    EXPECT_TRUE(cb->GetChordList()[0].Equals(c.GetChordList()[0]));
}

}  // namespace
