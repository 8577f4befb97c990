#pragma once

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <memory>
#include <vector>

namespace kivo::schema {

class TjzCustomObject;

/// One level of a schema error: its message, the object and the property concerned.
class TEjzSchemaExceptionElement {
public:
    TEjzSchemaExceptionElement(QString msg, const TjzCustomObject* object, QString propertyName)
        : msg_(std::move(msg)), object_(object), propertyName_(std::move(propertyName)) {}

    const QString& Msg() const { return msg_; }
    /// For identity only: the object may be gone by the time the error is read.
    const TjzCustomObject* Obj() const { return object_; }
    const QString& PropertyName() const { return propertyName_; }

private:
    QString msg_;
    const TjzCustomObject* object_;
    QString propertyName_;
};

/// A refusal of the dictionary. Its entries list every level of a chain, the outermost first.
class EjzSchemaException : public EgxException {
public:
    /// The first entry is this one; an inner error adds its message and, when it is a schema error, its entries.
    EjzSchemaException(const QString& msg, const std::exception* raise = nullptr,
                       const TjzCustomObject* object = nullptr, const QString& propertyName = {});

    const TjzCustomObject* JZObject() const { return object_; }
    int ErrorCount() const { return static_cast<int>(errors_.size()); }
    /// An index outside the list raises EgxCommonException.
    const TEjzSchemaExceptionElement& GetErrorItem(int index) const;
    const TEjzSchemaExceptionElement& AddException(const QString& msg, const TjzCustomObject* object,
                                                   const QString& propertyName);
    /// Appends a copy of every entry of another schema error.
    void Assign(const EjzSchemaException& other);

private:
    const TjzCustomObject* object_;
    std::vector<TEjzSchemaExceptionElement> errors_;
};

/// The pre-save check found errors.
class EjzCheckSaveException : public EjzSchemaException {
public:
    using EjzSchemaException::EjzSchemaException;
};

[[noreturn]] void SchemaError(const QString& msg, const std::exception* raise = nullptr,
                              const TjzCustomObject* object = nullptr, const QString& propertyName = {});

/// Formats by Format's rules first.
template <typename... Arguments>
[[noreturn]] void SchemaErrorFmt(const QString& msg, const std::exception* raise, const TjzCustomObject* object,
                                 const QString& propertyName, const Arguments&... arguments) {
    SchemaError(Format(msg, arguments...), raise, object, propertyName);
}

} // namespace kivo::schema
