// The house rules of ARCHITECTURE.md checked on the source tree: includes and links between
// rooms against its layering table, the table free of circles, every source file listed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tree is read when the test runs, so edits to sources or to the table count without
// rebuilding this test.
const fs::path kRoot = SIX_SOURCE_DIR;

// A file that cannot be opened gives an empty string, so a room without a CMakeLists.txt simply
// has no calls to check.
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
            // Stops at the first closing fence, so later blocks in the document do not count.
            break;
        } else if (inBlock) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            // "a: b c" gives room a the set {b, c}. A line with nothing after the colon still
            // creates the room, with an empty set, which is how a room that may include nothing is
            // listed.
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
    // The added slash keeps room "app" from claiming "apple/X.h". With both "foundation" and
    // "foundation/flow" in the table, the longer name wins whatever the order.
    for (const auto& [room, allowed] : t)
        if (path.starts_with(room + "/") && room.size() > best.size())
            best = room;
    return best;
}

// The quoted includes of a source file, and whether it includes an SDL header.
std::vector<std::string> quotedIncludes(const std::string& text, bool& sdl) {
    std::vector<std::string> out;
    std::istringstream in(text);
    sdl = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#include <SDL"))
            sdl = true;
        if (!line.starts_with("#include \""))
            continue;
        // Ten characters make up the opening up to and including the first quote, so the path
        // starts at index 10 and runs to the next quote.
        const size_t end = line.find('"', 10);
        if (end != std::string::npos)
            out.push_back(line.substr(10, end - 10));
    }
    return out;
}

// The words of a CMake file, split at blanks and parentheses.
std::vector<std::string> cmakeWords(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    // The extra blank ends the last word, which would otherwise be lost when the text stops
    // without a separator.
    for (char c : text + " ") {
        if (c == ' ' || c == '\n' || c == '\t' || c == '(' || c == ')' || c == '\r') {
            if (!w.empty())
                words.push_back(w);
            // Parentheses become words of their own, so "add_library(a b.cpp)" gives add_library,
            // (, a, b.cpp, ) and calls() can tell where the arguments begin and end.
            if (c == '(' || c == ')')
                words.push_back(std::string(1, c));
            w.clear();
        } else {
            w += c;
        }
    }
    return words;
}

// The arguments of every call of `command` in a CMake file's words.
std::vector<std::vector<std::string>> calls(const std::vector<std::string>& words,
                                            const std::string& command) {
    std::vector<std::vector<std::string>> out;
    // Written as i + 1 < size so that words[i + 1] exists and an empty list does not wrap below
    // zero.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != command || words[i + 1] != "(")
            continue;
        std::vector<std::string> args;
        for (size_t k = i + 2; k < words.size() && words[k] != ")"; ++k)
            args.push_back(words[k]);
        out.push_back(args);
    }
    return out;
}

bool isSource(const fs::path& p) {
    return p.extension() == ".cpp" || p.extension() == ".h";
}

TEST(House, IncludesAndLinksBetweenRoomsFollowTheLayers) {
    const auto table = layers();
    // An unread table would otherwise report every source file as being in no room.
    ASSERT_GE(table.size(), 10u) << "no layering table in ARCHITECTURE.md";
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
        if (!entry.is_regular_file() || !isSource(entry.path()))
            continue;
        // The generic form has forward slashes on every platform, as the room names do.
        const std::string rel = fs::relative(entry.path(), kRoot / "src").generic_string();
        const std::string room = roomOf(rel, table);
        if (room.empty()) {
            faults.push_back("src/" + rel + " is in no room of the table");
            // Must skip the rest, because table.at would throw for an empty room name.
            continue;
        }
        bool sdl = false;
        for (const std::string& include : quotedIncludes(slurp(entry.path()), sdl)) {
            const std::string target = roomOf(include, table);
            // An include that matches no room, such as a bare name from the same folder, passes;
            // so does one within the room itself, which need not be listed.
            if (!target.empty() && target != room && !table.at(room).contains(target))
                faults.push_back("src/" + rel + " includes " + include);
        }
        if (sdl && room != "platform/sdl" && room != "app")
            faults.push_back("src/" + rel + " includes SDL");
    }
    // Libraries link the same way: six_<name> belongs to the room of its folder.
    std::map<std::string, std::string> roomOfLibrary;
    // The map of libraries must be complete before any link is checked, since a room may link a
    // library of a room that comes later in the table.
    for (const auto& [room, allowed] : table)
        for (const auto& args :
             calls(cmakeWords(slurp(kRoot / "src" / room / "CMakeLists.txt")), "add_library"))
            if (!args.empty())
                roomOfLibrary[args[0]] = room;
    for (const auto& [room, allowed] : table) {
        for (const auto& args : calls(cmakeWords(slurp(kRoot / "src" / room / "CMakeLists.txt")),
                                      "target_link_libraries")) {
            // Starts at 1 because the first argument is the target that does the linking. Words
            // such as PUBLIC and outside libraries are not in the map and are passed over.
            for (size_t k = 1; k < args.size(); ++k) {
                const auto found = roomOfLibrary.find(args[k]);
                if (found != roomOfLibrary.end() && found->second != room &&
                    !allowed.contains(found->second))
                    faults.push_back(args[0] + " links " + args[k]);
            }
        }
    }
    // The streamed lambda runs only when the check fails, and then lists all faults at once.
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
            // A room naming itself, or a name no longer or never in the table, does not hold it
            // back.
            const bool leaf = std::none_of(it->second.begin(), it->second.end(), [&](auto& r) {
                return r != it->first && table.contains(r);
            });
            if (leaf) {
                // Erasing invalidates the iterator, so the loop goes on from the one that erase
                // returns.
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
    // Each of these folders must exist, or the directory iterator throws.
    for (const char* top : {"src", "tests", "bench", "tools", "fuzz"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
                continue;
            const fs::path cmake = entry.path().parent_path() / "CMakeLists.txt";
            const std::string name = entry.path().filename().string();
            bool listed = false;
            // Only the CMakeLists.txt beside the file counts, not one further up. A word may carry
            // a path, and the slash in the comparison keeps "MyTest.cpp" from passing for
            // "Test.cpp".
            if (fs::exists(cmake))
                for (const std::string& w : cmakeWords(slurp(cmake)))
                    listed = listed || w == name || w.ends_with("/" + name);
            if (!listed)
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
