// Builds an SQLite database file from an SQL text at build time: runs the whole text on a fresh
// temp file and renames it into place, so a failed run never leaves a half-filled database.
//
//   six_sqlbuild <input.sql> <output.db>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: six_sqlbuild <input.sql> <output.db>\n";
        return 2;
    }
    const fs::path input = argv[1];
    const fs::path output = argv[2];
    const fs::path temp = output.string() + ".tmp";
    try {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::cerr << "six_sqlbuild: cannot read " << input << "\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();

        if (output.has_parent_path())
            fs::create_directories(output.parent_path());
        fs::remove(temp);
        {
            SQLite::Database db(temp.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(text.str());
            // A text that leaves a transaction open would silently lose its rows on close.
            if (sqlite3_get_autocommit(db.getHandle()) == 0) {
                throw std::runtime_error("the SQL text leaves a transaction open");
            }
            SQLite::Statement check(db, "PRAGMA integrity_check");
            if (!check.executeStep() || check.getColumn(0).getString() != "ok") {
                throw std::runtime_error("integrity check failed");
            }
        }
        fs::rename(temp, output);
    } catch (const std::exception& e) {
        std::cerr << "six_sqlbuild: " << input << ": " << e.what() << "\n";
        std::error_code ignored;
        fs::remove(temp, ignored);
        return 1;
    }
    return 0;
}
