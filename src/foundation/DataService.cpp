/*
 * Keeps a copy of the packaged chord table in the data folder, opens it through SQLiteCpp and
 * answers chord queries from it. The constructor settles which file to open, and when it finds or
 * opens none the connection stays null. Each query runs inside guarded, which turns a null
 * connection or a SQLite exception into an empty result. Rows that become chords must also pass
 * playable before they are returned.
 */
#include "foundation/DataService.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>

#include "foundation/FileIo.h"
#include "foundation/Util.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Dao {
namespace {

// The column order must match the indexes in readChord, which in turn follow the field order of
// Chord.
constexpr const char* kChordColumns = "SELECT id, root, mod, full, alt, frets, fingers FROM Chord";

// Needs a statement whose last executeStep returned true.
Chord readChord(SQLite::Statement& q) {
    return Chord{q.getColumn(0).getInt(),    q.getColumn(1).getString(), q.getColumn(2).getString(),
                 q.getColumn(3).getString(), q.getColumn(4).getString(), q.getColumn(5).getString(),
                 q.getColumn(6).getString()};
}

// A row whose shape cannot be played is left out, so no screen computes with a damaged fret.
bool playable(const Chord& c) {
    // A fret of 25 or a finger of 5 gives a non-empty reason, so that row is logged and dropped
    // while the rest of the query goes on.
    const std::string why = c.ShapeFault();
    if (!why.empty()) {
        engine::Log::warning("Chord row " + std::to_string(c.Id) + " refused (" + why + "): \"" +
                             Util::Escaped(c.Frets) + "\" / \"" + Util::Escaped(c.Fingers) + "\"");
    }
    return why.empty();
}

std::vector<Chord> readChords(SQLite::Statement& q) {
    std::vector<Chord> chords;
    while (q.executeStep()) {
        Chord c = readChord(q);
        if (playable(c)) {
            chords.push_back(std::move(c));
        }
    }
    return chords;
}

// Finds the column by its alias, so a query passed here must name its result "str". NULL becomes
// an empty optional, which keeps it distinct from an empty text.
std::vector<std::optional<StrVal>> readStrVals(SQLite::Statement& q) {
    std::vector<std::optional<StrVal>> rows;
    while (q.executeStep()) {
        const SQLite::Column c = q.getColumn("str");
        if (c.isNull()) {
            rows.emplace_back(std::nullopt);
        } else {
            rows.emplace_back(StrVal{c.getString()});
        }
    }
    return rows;
}

// Runs one query; a damaged or foreign database must not take the app down.
template <class Result, class Fn>
Result guarded(SQLite::Database* db, const char* what, Fn&& fn) {
    // The connection is null after a refused name, a failed open or Close.
    if (db == nullptr) {
        return Result{};
    }
    // Preparing, binding and stepping all happen inside fn, so a failure in any of them ends here,
    // and rows read before it are discarded.
    try {
        return fn(*db);
    } catch (const SQLite::Exception& e) {
        engine::Log::error(std::string("Chord query failed (") + what +
                           "): " + Util::Escaped(e.what()));
        return Result{};
    }
}

}  // namespace

DataService::DataService(const std::string& DatabaseName) {
    engine::Log::info(DatabaseName);
    const std::string folder = engine::Engine::current().device().persistentDataPath().string();
    engine::Log::info(folder + "/" + DatabaseName);
    // A name such as "../x.db" would lead out of the data folder, so it is refused before any file
    // is touched.
    if (!Util::IsSafeRelativeName(DatabaseName)) {
        engine::Log::error("Refused database name: " + Util::Escaped(DatabaseName));
        return;
    }
    const std::string path = folder + "/" + DatabaseName;
    // The table is only read, so the copy is kept equal to the packaged one: a damaged copy
    // or an older table is replaced; where no copy can be made the packaged file is read.
    const std::optional<std::filesystem::path> packaged =
        engine::Engine::current().resources().file(DatabaseName);
    // Empty when nothing is packaged and also when the packaged file cannot be read; an existing
    // copy is then used as it is.
    const std::optional<std::string> bytes =
        packaged ? Util::ReadWholeFile(packaged->string()) : std::nullopt;
    std::string openPath = path;
    int flags = SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE;
    if (bytes) {
        const bool present = Util::FileExists(path);
        if (!present) {
            engine::Log::info("Database not in Persistent path");
        }
        // A copy that cannot be read compares unequal to the packaged bytes, so it is replaced
        // like a differing one.
        if (!present || Util::ReadWholeFile(path) != bytes) {
            if (present) {
                engine::Log::info("The copy " + path +
                                  " differs from the packaged table; replacing it");
            }
            if (Util::WriteFileAtomic(path, *bytes)) {
                engine::Log::info("Database written");
            } else {
                engine::Log::warning("Reading the packaged " + packaged->string() +
                                     " directly: no copy could be made in " + folder);
                // Path and flags change together, so the packaged file is never opened for
                // writing.
                openPath = packaged->string();
                flags = SQLite::OPEN_READONLY;
            }
        }
    } else if (!Util::FileExists(path)) {
        // Opening a missing file would create an empty database that shadows the packaged one
        // for ever, so without any table there is no connection.
        engine::Log::error("No chord database at " + path + " and none packaged");
        return;
    } else {
        engine::Log::warning("No packaged " + DatabaseName + "; using the copy at " + path);
    }
    // Catching here lets construction finish with a null connection instead of throwing at the
    // first chord lookup.
    try {
        _connection = std::make_unique<SQLite::Database>(openPath, flags);
    } catch (const SQLite::Exception& e) {
        engine::Log::error("Cannot open " + openPath + ": " + Util::Escaped(e.what()));
    }
}

// Defined here because deleting the connection needs the complete SQLite::Database type, which the
// header only declares.
DataService::~DataService() = default;

std::vector<Chord> DataService::GetChordsByIds(const std::vector<int>& ids) {
    // No ids can match no rows, so the database is not asked.
    if (ids.empty()) {
        return {};
    }
    return guarded<std::vector<Chord>>(
        _connection.get(), "GetChordsByIds", [&](SQLite::Database& db) {
            std::string sql = std::string(kChordColumns) + " WHERE id IN (";
            // Writes one placeholder per id: three ids give "IN (?,?,?)". An id listed twice still
            // yields its row once.
            for (size_t i = 0; i < ids.size(); ++i) {
                sql += i == 0 ? "?" : ",?";
            }
            sql += ")";
            SQLite::Statement q(db, sql);
            for (size_t i = 0; i < ids.size(); ++i) {
                // SQLite numbers parameters from 1, the vector from 0.
                q.bind(static_cast<int>(i + 1), ids[i]);
            }
            return readChords(q);
        });
}

std::optional<Chord> DataService::GetChordById(int id) {
    return guarded<std::optional<Chord>>(
        _connection.get(), "GetChordById", [&](SQLite::Database& db) -> std::optional<Chord> {
            // Only one row is fetched, so if playable refuses it the result is empty, even if
            // another row had the same id.
            SQLite::Statement q(db, std::string(kChordColumns) + " WHERE id = ? LIMIT 1");
            q.bind(1, id);
            if (q.executeStep()) {
                Chord c = readChord(q);
                if (playable(c)) {
                    return c;
                }
            }
            return std::nullopt;
        });
}

std::vector<std::optional<StrVal>> DataService::GetChordRootNames() {
    return guarded<std::vector<std::optional<StrVal>>>(
        _connection.get(), "GetChordRootNames", [&](SQLite::Database& db) {
            // DISTINCT treats NULLs as equal, so several NULL roots give a single empty entry.
            SQLite::Statement q(db, "SELECT DISTINCT(root) AS str FROM Chord ORDER BY id");
            return readStrVals(q);
        });
}

std::vector<std::optional<StrVal>> DataService::GetModesByRootName(const std::string& rootName) {
    return guarded<std::vector<std::optional<StrVal>>>(
        _connection.get(), "GetModesByRootName", [&](SQLite::Database& db) {
            // An equality test never matches NULL, so rows without a root cannot be reached here.
            SQLite::Statement q(
                db, "SELECT DISTINCT(full) AS str FROM Chord WHERE root = ? ORDER BY id");
            q.bind(1, rootName);
            return readStrVals(q);
        });
}

std::vector<Chord> DataService::GetChordsByRootNameAndFull(const std::string& rootName,
                                                           const std::string& full) {
    return guarded<std::vector<Chord>>(
        _connection.get(), "GetChordsByRootNameAndFull", [&](SQLite::Database& db) {
            // Without an ORDER BY the row order is SQLite's choice; callers should not rely on ids
            // ascending.
            SQLite::Statement q(db, std::string(kChordColumns) + " WHERE root = ? AND full = ?");
            q.bind(1, rootName);
            q.bind(2, full);
            return readChords(q);
        });
}

std::vector<Chord> DataService::GetAllChords() {
    return guarded<std::vector<Chord>>(
        _connection.get(), "GetAllChords", [&](SQLite::Database& db) {
            // The NULL tests drop the rows that the root and name lookups, which compare by
            // equality, could not match either.
            SQLite::Statement q(db, std::string(kChordColumns) +
                                        " WHERE root IS NOT NULL AND full IS NOT NULL ORDER BY id");
            return readChords(q);
        });
}

// Nothing reopens the connection afterwards; a new service has to be constructed.
void DataService::Close() {
    _connection.reset();
}

}  // namespace Dao
