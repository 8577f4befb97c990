#pragma once

#include "framework/database/dataset.h"

#include <memory>

/// Workbooks (XLS, XLSX through GDAL) and Access files (through mdbtools) read as data sets: the sheet or table is
/// loaded into an in-memory SQLite database, where the command runs. Read-only.
namespace kivo::db {

class Connection;

/// One opened file; the in-memory database is freed with the last data set that uses it.
class TgxFileDataSet {
public:
    /// Raises EgxException with a Russian message for a missing, damaged or unknown file, or a missing mdbtools.
    static std::shared_ptr<TgxFileDataSet> open(const QString& fileName);

    QStringList SheetNames() const { return sheets_; }
    const QString& FilePath() const { return fileName_; }
    /// The sheet as the table "Sheet": "RowId" first, then F1, F2, … captioned A, B, …. `command` runs on that
    /// table; empty reads it whole.
    DataSet read(const QString& sheet, const QString& command = {});

    ~TgxFileDataSet();

private:
    TgxFileDataSet() = default;
    void load(const QString& sheet);

    QString fileName_;
    bool access_ = false;
    QStringList sheets_;
    QString loaded_;
    std::unique_ptr<Connection> memory_;
};

/// The column letters of a workbook: A … Z, AA, AB, ….
QString columnLetters(int index);

} // namespace kivo::db
