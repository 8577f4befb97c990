#pragma once

#include <QString>

namespace kivo {

/// Whether the files of a MapInfo table agree about its rows: the counts that the `.dat` header, the `.id` index and
/// the `.mid` give, and that every row's offset lies inside the `.map`. GDAL reads a table that disagrees with fewer
/// rows and no word, so the reader asks first. Returns why they disagree, in the user's words, naming the file; empty
/// when they agree or when the table has none of these files.
QString tableFilesDisagree(const QString& path);

/// The same after GDAL has given `rowsRead` rows: fewer than the `.dat` holds, those marked deleted aside, or than
/// the `.mid` of a MIF holds, and the table was not read whole.
QString rowsDisagree(const QString& path, qint64 rowsRead);

} // namespace kivo
