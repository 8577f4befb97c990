#include "plan/document/forestry/user_checks.h"

#include "framework/core/text.h"
#include "plan/document/document.h"

#include <QRegularExpression>

#include <span>

namespace kivo {
namespace {

/// A column's trimmed text must contain a match of the pattern.
struct Rule {
    int column;
    const char* pattern;
    const char* message;
};

constexpr const char* filled = ".";

constexpr Rule agentRules[] = {
    {0, filled, "Не указана фамилия представителя лесопользователя."},
    {1, filled, "Не указано имя представителя лесопользователя."},
};

constexpr Rule legalEntityRules[] = {
    {0, filled, "Не указано название юр.лица."},
    {1, filled, "Не указан ИНН юр.лица."},
    {1, "^.{10}$", "ИНН юр.лица должен быть 10 символов."},
    {1, "([0-9]{1}[1-9]{1}|[1-9]{1}[0-9]{1})[0-9]{8}", "ИНН юр.лица не соответствует шаблону."},
    {2, filled, "Не указан адрес юр.лица."},
    {3, filled, "Не указана контактная информация юр.лица."},
};

constexpr Rule entrepreneurRules[] = {
    {0, filled, "Не указана фамилия ИП."},
    {1, filled, "Не указано имя ИП."},
    {3, filled, "Не указан ИНН ИП."},
    {3, "^.{12}$", "ИНН ИП должен быть 12 символов."},
    {3, "([0-9]{1}[1-9]{1}|[1-9]{1}[0-9]{1})[0-9]{10}", "ИНН ИП не соответствует шаблону."},
    {5, filled, "Не указан адрес ИП."},
    {6, filled, "Не указана контактная информация ИП."},
};

const TComplexControl* tickedSection(const Document& document, const QString& xsdPath) {
    const TComplexControl* control = document.ControlByXSDPath(xsdPath);
    const TGroupControl* group = control ? document.GroupByIndex(control->GroupNumber) : nullptr;
    return group && group->checked() ? control : nullptr;
}

QString brokenRules(const Table* table, std::span<const Rule> rules) {
    if (!table || table->rowCount() == 0)
        return "\nНе описан представитель лесопользователя.";
    QString messages;
    for (int row = 0; row < table->rowCount(); ++row)
        for (const Rule& rule : rules)
            if (!Trim(table->text(row, rule.column)).contains(QRegularExpression(rule.pattern)))
                messages += '\n' + QString(rule.message);
    return messages;
}

} // namespace

bool CheckForestUserAgent(const Document& document, const QString& xsdPath, QString& messages) {
    const TComplexControl* section = tickedSection(document, xsdPath);
    messages = section ? brokenRules(section->table(), agentRules) : QString();
    return !messages.isEmpty();
}

bool CheckForestUserPartner(const Document& document, const QString& xsdPath, QString& messages) {
    const TComplexControl* section = tickedSection(document, xsdPath);
    if (!section)
        messages.clear();
    else if (section->itemIndex() == 0)
        messages = brokenRules(section->table(), legalEntityRules);
    else if (section->itemIndex() == 1)
        messages = brokenRules(section->table(), entrepreneurRules);
    else
        messages = "\nНе выбран вид организации разработчика.";
    return !messages.isEmpty();
}

} // namespace kivo
