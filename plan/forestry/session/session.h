// One forestry import command: its classifiers, its subject filter and the problems it found, gone when it ends.
#pragma once

#include "plan/forestry/session/classifiers.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kivo {
class TStorage;
}

namespace kivo::forest {

/// Made when a command starts and dropped when it ends, however it ends, so that neither the classifiers nor the
/// subject of one import reach the next.
class ImportSession {
public:
    ImportSession() = default;
    /// Loads the classifiers of the kind; raises when one of them is damaged.
    explicit ImportSession(const TStorage& description);
    explicit ImportSession(ClassifierCache classifiers) : classifiers_(std::move(classifiers)) {}

    const ClassifierCache& classifiers() const { return classifiers_; }

    /// The subject (region) id by which classifier rows are filtered; empty for none.
    void setSubject(const QString& subjectId) { subject_ = subjectId; }
    const QString& subject() const { return subject_; }

    /// A look-up under the session's subject filter.
    QString GetClassifierValue(const QString& name, const QString& text, const QString& matchAttribute = {},
                               const QString& resultAttribute = {}, bool exact = true) const {
        return classifiers_.GetClassifierValue(name, text, matchAttribute, resultAttribute, exact, subject_);
    }
    QString GetReportRate(const QString& reportRateTypeId, const QString& codeLine, const QString& unitTypeId) const {
        return classifiers_.GetReportRate(reportRateTypeId, codeLine, unitTypeId);
    }

    void AddImportError(const QString& text) { errors_ << text; }
    const QStringList& errors() const { return errors_; }

private:
    ClassifierCache classifiers_;
    QString subject_;
    QStringList errors_;
};

/// The name after the first ":"; the whole name when it has none.
QString StripNamespacePrefix(const QString& name);
/// The date of the first ten characters of "yyyy-mm-dd"; a null date when they are none.
QDate XMLDateToDate(const QString& text);

struct Subject {
    QString id;
    QString name;
};
/// The subject of a forestry by the kind's "ForestDevelopmentProject/forestry.xml" and "subject.xml"; both fields
/// empty when a file, the forestry or its subject is missing.
Subject GetSubjectByForestry(const QString& schemaFolder, const QString& forestryId);
Subject GetSubjectByForestry(const TStorage& description, const QString& forestryId);

/// The name of a stand's tier by its code ("1" gives "1-й ярус древостоя"); empty for an unknown code.
QString LayerNameByCode(const QString& code);
/// "Хвойное", "Твердолиственное" or "Мягколиственное" for a species as "id=name"; empty for a text without "=".
QString GetSpeciesGroup(const QString& value);

} // namespace kivo::forest
