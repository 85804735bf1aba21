// The house rules of ARCHITECTURE.md checked on the source tree: includes and links between
// rooms against its layering table, the table free of circles, every source file listed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = SIX_SOURCE_DIR;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Room -> the rooms it may include, from the ```layers block of ARCHITECTURE.md.
std::map<std::string, std::set<std::string>> layers() {
    std::istringstream in(slurp(kRoot / "ARCHITECTURE.md"));
    std::map<std::string, std::set<std::string>> table;
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (line == "```layers") {
            inBlock = true;
        } else if (inBlock && line == "```") {
            break;
        } else if (inBlock) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::set<std::string>& allowed = table[line.substr(0, colon)];
            std::istringstream words(line.substr(colon + 1));
            for (std::string w; words >> w;)
                allowed.insert(w);
        }
    }
    return table;
}

// The room of a path relative to src/ ("foundation/flow/X.h" -> "foundation/flow"): the
// longest room that is a prefix; "" if none.
std::string roomOf(const std::string& path, const std::map<std::string, std::set<std::string>>& t) {
    std::string best;
    for (const auto& [room, allowed] : t)
        if (path.starts_with(room + "/") && room.size() > best.size())
            best = room;
    return best;
}

bool isSource(const fs::path& p) {
    return p.extension() == ".cpp" || p.extension() == ".h";
}

TEST(House, IncludesAndLinksBetweenRoomsFollowTheLayers) {
    const auto table = layers();
    ASSERT_GE(table.size(), 10u) << "no layering table in ARCHITECTURE.md";
    const std::regex quoted(R"re(#include\s+"([^"]+)")re");
    const std::regex sdl(R"re(#include\s+<SDL)re");
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
        if (!entry.is_regular_file() || !isSource(entry.path()))
            continue;
        const std::string rel = fs::relative(entry.path(), kRoot / "src").generic_string();
        const std::string room = roomOf(rel, table);
        if (room.empty()) {
            faults.push_back("src/" + rel + " is in no room of the table");
            continue;
        }
        const std::string text = slurp(entry.path());
        for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m) {
            const std::string target = roomOf((*m)[1].str(), table);
            if (!target.empty() && target != room && !table.at(room).contains(target))
                faults.push_back("src/" + rel + " includes " + (*m)[1].str());
        }
        if (std::regex_search(text, sdl) && room != "platform/sdl" && room != "app")
            faults.push_back("src/" + rel + " includes SDL");
    }
    // Libraries link the same way: six_<name> belongs to the room of its folder.
    const std::regex library(R"(add_library\((six_\w+))");
    const std::regex links(R"(target_link_libraries\((six_\w+)([^)]*)\))");
    std::map<std::string, std::string> roomOfLibrary;
    for (const auto& [room, allowed] : table) {
        const std::string cmake = slurp(kRoot / "src" / room / "CMakeLists.txt");
        for (std::sregex_iterator m(cmake.begin(), cmake.end(), library), end; m != end; ++m)
            roomOfLibrary[(*m)[1].str()] = room;
    }
    for (const auto& [room, allowed] : table) {
        const std::string cmake = slurp(kRoot / "src" / room / "CMakeLists.txt");
        for (std::sregex_iterator m(cmake.begin(), cmake.end(), links), end; m != end; ++m) {
            std::istringstream words((*m)[2].str());
            for (std::string w; words >> w;) {
                const auto found = roomOfLibrary.find(w);
                if (found != roomOfLibrary.end() && found->second != room &&
                    !allowed.contains(found->second))
                    faults.push_back((*m)[1].str() + " links " + w);
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        return all;
    }();
}

TEST(House, TheLayersHaveNoCircle) {
    auto table = layers();
    // Peel off rooms that include nothing left; whatever stays is on a circle.
    for (bool peeled = true; peeled;) {
        peeled = false;
        for (auto it = table.begin(); it != table.end();) {
            const bool leaf = std::none_of(it->second.begin(), it->second.end(), [&](auto& r) {
                return r != it->first && table.contains(r);
            });
            if (leaf) {
                it = table.erase(it);
                peeled = true;
            } else {
                ++it;
            }
        }
    }
    std::string left;
    for (const auto& [room, allowed] : table)
        left += room + " ";
    EXPECT_TRUE(table.empty()) << "rooms on a circle: " << left;
}

TEST(House, EverySourceFileIsListedInItsFolder) {
    std::vector<std::string> unlisted;
    for (const char* top : {"src", "tests", "bench", "tools", "fuzz"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
                continue;
            const fs::path cmake = entry.path().parent_path() / "CMakeLists.txt";
            const std::string name = entry.path().filename().string();
            const std::regex listed(
                "(^|[\\s(/])" + std::regex_replace(name, std::regex("\\."), "\\.") + "($|[\\s)])");
            if (!fs::exists(cmake) || !std::regex_search(slurp(cmake), listed))
                unlisted.push_back(fs::relative(entry.path(), kRoot).generic_string());
        }
    }
    EXPECT_TRUE(unlisted.empty()) << [&] {
        std::string all;
        for (const std::string& f : unlisted)
            all += f + "\n";
        return all;
    }();
}

}  // namespace
