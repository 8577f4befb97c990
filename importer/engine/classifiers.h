#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace kivo {

class Ui;

/// One classifier of the registry: the documented enumeration values of an XSD file's simple type.
class TRRClass {
public:
    TRRClass(const QString& name, const QString& file);

    const QString& classname() const { return name_; }
    /// Of two entries with one code the first holds.
    void Add(const QString& text, const QString& code);
    /// Empty for an unknown code.
    QString GetByValue(const QString& code) const { return texts_.value(code); }
    int Count() const { return texts_.size(); }

private:
    QString name_;
    QHash<QString, QString> texts_;
};

/// The classifiers with which the codes of older extracts become texts. Loaded once for a whole batch.
class TClassList {
public:
    /// Loads the twelve classifiers that belong to a schema folder; `ui` is told of the missing ones.
    void Execute(const QString& XSDPath, Ui& ui);
    /// False when there is no such file.
    bool Add(const QString& name, const QString& file);
    /// The name may be in any letter case. Empty for an unknown classifier or code.
    QString GetKlassString(const QString& name, const QString& code) const;

private:
    std::vector<TRRClass> classes_;
};

} // namespace kivo
