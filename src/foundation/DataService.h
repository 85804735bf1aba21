#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Chord.h"

namespace SQLite {
class Database;
}

namespace Dao {

/// One row of a one-column listing query (column "str").
struct StrVal {
    std::string Str;  ///< the row's text
};

/// The open chord database: queries over the table `Chord`. Every value is bound as a
/// parameter. A failed query logs an error and gives an empty result.
class DataService {
  public:
    /// Opens `DatabaseName` in the persistent data folder, copying the packaged database there
    /// first when absent or when the copy's bytes differ from it (damaged, or an older table).
    /// Logs the name and the path. When no copy can be written the packaged file is opened
    /// read-only. A database missing from both folders logs an error and leaves the service
    /// without a connection (every query gives nothing). Rows with a shape fault are refused.
    explicit DataService(const std::string& DatabaseName);
    /// Closes the connection.
    ~DataService();
    DataService(const DataService&) = delete;
    DataService& operator=(const DataService&) = delete;

    /// All rows whose `id` is in `ids`, in the database's order (not that of `ids`).
    std::vector<Chord> GetChordsByIds(const std::vector<int>& ids);
    /// The first row whose `id` is `id`, or nothing.
    std::optional<Chord> GetChordById(int id);
    /// Distinct roots by id order; a NULL root gives an empty entry.
    std::vector<std::optional<StrVal>> GetChordRootNames();
    /// Distinct full names of root `rootName` by id order; a NULL name gives an empty entry.
    std::vector<std::optional<StrVal>> GetModesByRootName(const std::string& rootName);
    /// All rows with this `root` and `full`, in the database's order.
    std::vector<Chord> GetChordsByRootNameAndFull(const std::string& rootName,
                                                  const std::string& full);
    /// Every row with a root and a full name (all the root and name listings reach), in the
    /// database's order, in one query.
    std::vector<Chord> GetAllChords();
    /// Closes the connection; later queries give nothing.
    void Close();
    /// True while a connection is open.
    bool isOpen() const { return _connection != nullptr; }

  private:
    std::unique_ptr<SQLite::Database> _connection;
};

}  // namespace Dao
