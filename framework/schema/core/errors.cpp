#include "framework/schema/core/errors.h"

namespace kivo::schema {

EjzSchemaException::EjzSchemaException(const QString& msg, const std::exception* raise, const TjzCustomObject* object,
                                       const QString& propertyName)
    : EgxException(msg), object_(object) {
    errors_.emplace_back(msg, object, propertyName);
    if (!raise)
        return;
    errors_.emplace_back(errorText(*raise), nullptr, QString());
    if (const auto* inner = dynamic_cast<const EjzSchemaException*>(raise))
        Assign(*inner);
}

const TEjzSchemaExceptionElement& EjzSchemaException::GetErrorItem(int index) const {
    if (index < 0 || index >= ErrorCount())
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    return errors_[index];
}

const TEjzSchemaExceptionElement& EjzSchemaException::AddException(const QString& msg, const TjzCustomObject* object,
                                                                   const QString& propertyName) {
    return errors_.emplace_back(msg, object, propertyName);
}

void EjzSchemaException::Assign(const EjzSchemaException& other) {
    const auto copy = other.errors_;
    errors_.insert(errors_.end(), copy.begin(), copy.end());
}

void SchemaError(const QString& msg, const std::exception* raise, const TjzCustomObject* object,
                 const QString& propertyName) {
    throw EjzSchemaException(msg, raise, object, propertyName);
}

} // namespace kivo::schema
