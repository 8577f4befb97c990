#include "framework/core/settings.h"

#include <QCoreApplication>
#include <QVariant>

namespace kivo {
namespace {

TGisType currentGis = TGisType::gtDadezu;

QString& currentProgressCaption() {
    static QString caption = "Выполняется";
    return caption;
}

QString hostString(const char* name, const QString& fallback) {
    const QCoreApplication* host = QCoreApplication::instance();
    const QString value = host ? host->property(name).toString() : QString();
    return value.isEmpty() ? fallback : value;
}

} // namespace

TGisType gisType() {
    return currentGis;
}

void setGisType(TGisType type) {
    currentGis = type;
}

QString applicationName() {
    return hostString("GX_APPNAME", "Ortelion");
}

QString applicationVersion() {
    return hostString("GX_APPVERSION", "1.0");
}

QString GetNoteCaption() {
    return hostString("GX_APPCAPTION", "Киво");
}

QString progressCaption() {
    return currentProgressCaption();
}

void setProgressCaption(const QString& caption) {
    currentProgressCaption() = caption;
}

Variant TgxSettings::GetValues(const QString& section, const QString& name) const {
    const auto found = values_.find({section, name});
    return found == values_.end() ? Variant() : found->second;
}

void TgxSettings::SetValues(const QString& section, const QString& name, const Variant& value) {
    values_[{section, name}] = value;
}

TgxSettings& gxSettings() {
    static TgxSettings settings;
    return settings;
}

} // namespace kivo
