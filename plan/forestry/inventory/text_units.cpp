#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/forestry/inventory/sources.h"
#include "plan/forestry/inventory/units.h"

#include <QHash>

namespace kivo::forest {
namespace {

/// The value between the quotes that the export puts around a text.
QString unquoted(const QString& value) {
    return value.size() >= 2 && value.startsWith('"') && value.endsWith('"') ? value.mid(1, value.size() - 2) : value;
}

/// The export is read whole when the source is made: a file that is missing or has no title line ends the fill before
/// anything changes.
class TextExportUnits final : public TaxationUnitSource {
public:
    explicit TextExportUnits(const QString& path) : path_(path) {
        // A decimal comma of the export becomes a point, as MapInfo needs it; a comma therefore never separates.
        const QStringList lines = splitLines(decodeText(readFile(path)).replace(',', '.'));
        if (lines.isEmpty() || isBlank(lines.front()))
            throw EgxCommonException(Format("В текстовом файле \"%s\" нет строки с названиями колонок.", path));
        const QStringList titles = lines.front().split('\t');
        for (int i = 0; i < titles.size(); ++i)
            if (const QString title = UCase(Trim(unquoted(titles[i]))); !columns_.contains(title))
                columns_.insert(title, i);
        for (int i = 1; i < lines.size(); ++i)
            if (!isBlank(lines[i]))
                rows_.push_back(lines[i].split('\t'));
    }

    int selectUnits(const QString&) override { return int(rows_.size()); }

    void fetchUnit(int number) override {
        if (number < 1 || size_t(number) > rows_.size())
            throw EgxCommonException(Format("В текстовом файле \"%s\" нет строки %d.", path_, number));
        current_ = &rows_[size_t(number - 1)];
    }

    QString text(const QString& column) override {
        const auto found = columns_.find(UCase(column));
        if (found == columns_.end())
            throw EgxCommonException(Format("В текстовом файле \"%s\" нет колонки \"%s\".", path_, column));
        return current_ && *found < current_->size() ? unquoted(current_->at(*found)) : QString();
    }

    bool hasColumn(const QString& column) override { return columns_.contains(UCase(column)); }

    double area() override { return TaxationUnit(*this).number(unitField::area); }
    QString layerName() const override { return path_; }

private:
    QString path_;
    QHash<QString, int> columns_;
    std::vector<QStringList> rows_;
    const QStringList* current_ = nullptr;
};

} // namespace

std::unique_ptr<TaxationUnitSource> textExportUnits(const QString& exportPath) {
    return std::make_unique<TextExportUnits>(exportPath);
}

} // namespace kivo::forest
