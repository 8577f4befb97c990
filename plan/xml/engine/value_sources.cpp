#include "plan/xml/engine/value_sources.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"

#include <QCryptographicHash>
#include <QFile>

namespace kivo {
namespace {

QString constantValue(const TObjXML& run, XmlNode constant) {
    const QString source = constant.attr("Source");
    if (EqualText(constant.attr("CalcType"), "ctFixed"))
        return source;
    if (!EqualText(constant.attr("CalcType"), "ctInternal"))
        return {};
    if (EqualText(source, "ActiveGUID"))
        return run.fGUID;
    return EqualText(source, "ActiveSecondGUID") ? run.fSecondGUID : QString();
}

} // namespace

bool versionFits(XmlNode node, const QString& version) {
    return version >= node.attr("MinVersion") && version <= node.attr("MaxVersion", version);
}

QString GetConst(const TObjXML& run, const QString& path) {
    const QString version = run.document.kind().versionedConstants ? run.document.GetVersion() : QString();
    for (const XmlNode& constant : run.constants) {
        if (!EqualText(constant.attr("XPath"), path) || !constant.hasAttr("XPath") ||
            !EqualText(constant.name(), "Const") || (!version.isEmpty() && !versionFits(constant, version)))
            continue;
        if (!constant.hasAttr("Case") || !constant.hasAttr("Value") || caseHolds(run.document, constant))
            return constantValue(run, constant);
    }
    return {};
}

QString DateToXML(const QString& date) {
    return DateToXSD(date);
}

QString KlassPart(const QString& text, int part) {
    const CodeName value(text);
    return part == 1 ? value.codeOrText() : value.nameOrText();
}

QString GetFileMD5(const QString& fileName) {
    // In pieces, so that a large attachment costs no memory.
    QFile file(resolvePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EgxCommonException(Format("Не удалось открыть файл %s: %s", fileName, file.errorString()));
    QCryptographicHash digest(QCryptographicHash::Md5);
    if (!digest.addData(&file) || file.error() != QFile::NoError)
        throw EgxCommonException(Format("Ошибка чтения файла %s: %s", fileName, file.errorString()));
    return digest.result().toHex();
}

} // namespace kivo
