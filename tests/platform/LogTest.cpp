#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/Log.h"

namespace fs = std::filesystem;

// Each line carries its local time to the millisecond and its level, on stderr and in the file
// copy, which starts afresh beside the previous one once it passes 1 MB.
TEST(Log, LinesAreStampedAndCopiedToTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("six_log_" + std::to_string(getpid()));
    const fs::path file = dir / "state" / "sixstrings.log";
    fs::remove_all(dir);
    ASSERT_TRUE(engine::Log::setFile(file.string()));
    engine::Log::setEcho(false);
    engine::Log::info("first");
    engine::Log::warning("second");
    std::ifstream in(file);
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    const std::regex stamp(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(info|warning|error)\] .*$)");
    EXPECT_TRUE(std::regex_match(a, stamp)) << a;
    EXPECT_TRUE(a.ends_with(" [info] first")) << a;
    EXPECT_TRUE(b.ends_with(" [warning] second")) << b;
    const std::string big(4096, 'x');
    for (int i = 0; i < 300; ++i)
        engine::Log::info(big);
    engine::Log::info("last");
    EXPECT_TRUE(fs::exists(file.string() + ".1"));
    EXPECT_LT(fs::file_size(file), fs::file_size(file.string() + ".1"));
    engine::Log::setFile("");
    engine::Log::setEcho(true);
    engine::Log::clear();
    fs::remove_all(dir);
}
