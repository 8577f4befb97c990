#pragma once

#include <QString>

#include <memory>

class GDALDataset;

namespace kivo {

/// While it lives, GDAL's messages on this thread are kept from the host's log and the first failure is remembered.
class GdalErrors {
public:
    GdalErrors();
    ~GdalErrors();
    Q_DISABLE_COPY(GdalErrors)

    /// Throws the message, followed by GDAL's reason if it gave one.
    [[noreturn]] void raise(const QString& message) const;
    /// Throws the message alone: GDAL's reason, in English, goes to the log.
    [[noreturn]] void refuse(const QString& message) const;
    bool failed() const { return !failure_.isEmpty(); }
    /// Puts GDAL's reason, if it gave one, in the log after `context`.
    void logFailure(const QString& context) const;
    void raiseIfFailed(const QString& message) const;

private:
    QString failure_;
};

struct DatasetCloser {
    void operator()(GDALDataset* dataset) const;
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

void registerGdalDrivers();

/// Opens a TAB, MIF, GeoPackage or Shapefile that has at least one layer, for reading; throws otherwise, and refuses a
/// table whose files disagree (checkTableFiles). A reader of its rows asks checkRowsRead after its walk.
DatasetPtr openVectorFile(const QString& path);

} // namespace kivo
