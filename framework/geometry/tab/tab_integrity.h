#pragma once

#include "framework/core/errors.h"

#include <QString>

namespace kivo {

class GdalErrors;

/// A MapInfo table that cannot be read as it stands.
class EmiDataSet : public EgxException {
public:
    using EgxException::EgxException;
};

/// Whether the files of a MapInfo table agree about its rows: the counts that the `.dat` header, the `.id` index and
/// the `.mid` give, and that every row's offset lies inside the `.map`. GDAL reads a table that disagrees with fewer
/// rows and no word, so the reader asks first. Returns why they disagree, in the user's words, naming the file; empty
/// when they agree or when the table has none of these files.
QString tableFilesDisagree(const QString& path);

/// The same after GDAL has given `rowsRead` rows: fewer than the `.dat` holds, those marked deleted aside, or than
/// the `.mid` of a MIF holds, and the table was not read whole.
QString rowsDisagree(const QString& path, qint64 rowsRead);

/// Refuses, with EmiDataSet, a table whose files disagree about its rows (see tableFilesDisagree), naming the file and
/// what disagrees. Every opening of a table for reading asks this first.
void checkTableFiles(const QString& path);

/// Refuses, with EmiDataSet, a table that a reader gave fewer rows than its files hold (see rowsDisagree), or whose
/// walk GDAL broke off; GDAL's reason, in English, goes to the log. Every reader of a table's rows asks this last.
void checkRowsRead(const QString& path, qint64 rowsRead, const GdalErrors& errors);

} // namespace kivo
