#include "framework/geometry/tab/gdal_support.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/trace.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_integrity.h"

#include <QFileInfo>

#include <gdal_priv.h>

namespace kivo {

GdalErrors::GdalErrors() {
    const auto remember = [](CPLErr severity, CPLErrorNum, const char* message) {
        QString& failure = *static_cast<QString*>(CPLGetErrorHandlerUserData());
        if (severity >= CE_Failure && failure.isEmpty())
            failure = QString::fromUtf8(message);
    };
    CPLErrorReset(); // the MapInfo driver takes an error left by an earlier call for its own
    CPLPushErrorHandlerEx(remember, &failure_);
}

GdalErrors::~GdalErrors() {
    CPLPopErrorHandler();
}

void GdalErrors::raise(const QString& message) const {
    throw EgxException(failure_.isEmpty() ? message : message + "\n\n" + failure_);
}

void GdalErrors::refuse(const QString& message) const {
    logFailure(message);
    throw EgxException(message);
}

void GdalErrors::logFailure(const QString& context) const {
    if (!failure_.isEmpty())
        gxPrint(context + ' ' + failure_);
}

void GdalErrors::raiseIfFailed(const QString& message) const {
    if (!failure_.isEmpty())
        raise(message);
}

void DatasetCloser::operator()(GDALDataset* dataset) const {
    GDALClose(dataset);
}

void registerGdalDrivers() {
    // A host that uses GDAL has chosen its drivers already.
    if (!GDALGetDriverByName("MapInfo File"))
        GDALAllRegister();
}

DatasetPtr openVectorFile(const QString& path) {
    if (QFileInfo(path).suffix().compare("tab", Qt::CaseInsensitive) == 0)
        finishTableExchange(path);
    const QFileInfo file(resolvePath(path));
    if (!file.isFile())
        throw EgxException(QString("Файл не найден (%1).").arg(path));
    checkTableFiles(path);
    registerGdalDrivers();
    const GdalErrors errors;
    const char* const drivers[] = {"MapInfo File", "GPKG", "ESRI Shapefile", nullptr};
    DatasetPtr dataset(
        GDALDataset::Open(qUtf8Printable(file.absoluteFilePath()), GDAL_OF_VECTOR | GDAL_OF_VERBOSE_ERROR, drivers));
    if (!dataset || dataset->GetLayerCount() == 0)
        errors.refuse(QString("Не удалось открыть таблицу %1.").arg(path));
    return dataset;
}

} // namespace kivo
