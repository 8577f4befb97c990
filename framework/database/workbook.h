#pragma once

#include "framework/database/dataset.h"

#include <memory>

/// Workbooks (XLS, XLSX through GDAL) and Access files (through mdbtools) read as data sets: the sheet or table is
/// loaded into an in-memory SQLite database, where the command runs. Read-only.
namespace kivo::db {

class Connection;

/// One opened file; the in-memory database is freed with the last data set that uses it. Each kind of file says
/// how its sheets are found and read.
class TgxFileDataSet {
public:
    /// The workbook or Access file of that name, of the class its extension tells. Raises EgxException with a
    /// Russian message for a missing, damaged or unknown file, or a missing mdbtools.
    static std::shared_ptr<TgxFileDataSet> open(const QString& fileName);

    QStringList SheetNames() const { return sheets_; }
    const QString& FilePath() const { return fileName_; }
    /// Reads the file's sheets or tables; raises for one that cannot be read.
    virtual void SetFilePath(const QString& path) = 0;
    /// The connection string of the in-memory database where the sheet is queried.
    QString ConString() const;
    /// The sheet as the table `table`: "RowId" first, then F1, F2, … captioned A, B, … (an Access table's columns
    /// keep their names, and one of its own named "RowId" stands for ours). `command` runs on that table; empty reads
    /// it whole.
    DataSet read(const QString& sheet, const QString& command = {}, const QString& table = "Sheet");

    virtual ~TgxFileDataSet();

protected:
    TgxFileDataSet();
    /// The rows of one sheet or table, as texts.
    virtual std::vector<QStringList> readRows(const QString& sheet) = 0;
    /// Captions of the columns: RowId, then A, B, … .
    virtual void CreateFields(DataSet& set) const;
    /// Whether the first of the rows read names the columns: an Access table's does, a sheet's first row is data.
    virtual bool NamedColumns() const { return false; }

    QString fileName_;
    QStringList sheets_;

private:
    void load(const QString& sheet, const QString& table);

    QString loaded_;
    QString loadedTable_;
    std::unique_ptr<Connection> memory_;
};

/// A workbook read through GDAL's XLS and XLSX drivers.
class TgxExcelDataSet : public TgxFileDataSet {
public:
    void SetFilePath(const QString& path) override;

protected:
    std::vector<QStringList> readRows(const QString& sheet) override;
};

/// An Access file read through mdbtools.
class TgxAccessDataSet : public TgxFileDataSet {
public:
    void SetFilePath(const QString& path) override;

protected:
    std::vector<QStringList> readRows(const QString& sheet) override;
    bool NamedColumns() const override { return true; }
};

/// The column letters of a workbook: A … Z, AA, AB, ….
QString columnLetters(int index);

} // namespace kivo::db
