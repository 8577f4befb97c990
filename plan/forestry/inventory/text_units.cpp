#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/forestry/inventory/units.h"

#include <QHash>
#include <QTextCodec>

namespace kivo::forest {
namespace {

/// The value between the quotes that the export puts around a text.
QString unquoted(const QString& value) {
    return value.size() >= 2 && value.startsWith('"') && value.endsWith('"') ? value.mid(1, value.size() - 2) : value;
}

/// The export is checked whole when the source is made: a file that is missing, has no title line or a row whose
/// cells do not match the titles ends the fill before anything changes. Only the bytes are kept, and the one row
/// being read as text, so that a large export takes little more memory than its size.
class TextExportUnits final : public TaxationUnitSource {
public:
    explicit TextExportUnits(const QString& path) : path_(path), bytes_(readFile(path)) {
        if (const QTextCodec* marked = QTextCodec::codecForUtfText(bytes_, nullptr); marked)
            bytes_ = marked->toUnicode(bytes_).toUtf8();
        else
            ansi_ = invalidUtf8At(bytes_) >= 0;
        int at = 0;
        const QString titleLine = nextLine(at);
        if (isBlank(titleLine))
            throw EgxCommonException(Format("В текстовом файле \"%s\" нет строки с названиями колонок.", path));
        const QStringList titles = titleLine.split('\t');
        for (int i = 0; i < titles.size(); ++i)
            if (const QString title = UCase(Trim(unquoted(titles[i]))); !columns_.contains(title))
                columns_.insert(title, i);
        for (int number = 2; at < bytes_.size(); ++number) {
            const int start = at;
            const QString line = nextLine(at);
            if (isBlank(line))
                continue;
            // A cell lost or added moves every value after it into another column.
            if (const int cells = line.count('\t') + 1; cells != titles.size())
                throw EgxCommonException(Format("В текстовом файле \"%s\" в строке %d значений %d, а колонок %d: "
                                                "строка повреждена, карта не заполнена.",
                                                path, number, cells, titles.size()));
            rows_.push_back(start);
        }
    }
    int selectUnits(const QString&) override { return int(rows_.size()); }

    void fetchUnit(int number) override {
        if (number < 1 || size_t(number) > rows_.size())
            throw EgxCommonException(Format("В текстовом файле \"%s\" нет строки %d.", path_, number));
        int at = rows_[size_t(number - 1)];
        current_ = nextLine(at).split('\t');
    }

    QString text(const QString& column) override {
        const auto found = columns_.find(UCase(column));
        if (found == columns_.end())
            throw EgxCommonException(Format("В текстовом файле \"%s\" нет колонки \"%s\".", path_, column));
        return *found < current_.size() ? unquoted(current_.at(*found)) : QString();
    }

    bool hasColumn(const QString& column) override { return columns_.contains(UCase(column)); }

    double area() override { return TaxationUnit(*this).number(unitField::area); }
    QString layerName() const override { return path_; }

private:
    /// The line that starts at `at` as text, and `at` moved past its end (CR LF, LF or CR). A decimal comma of the
    /// export becomes a point, as MapInfo needs it; a comma therefore never separates.
    QString nextLine(int& at) const {
        int end = at;
        while (end < bytes_.size() && bytes_[end] != '\n' && bytes_[end] != '\r')
            ++end;
        const QByteArray line = bytes_.mid(at, end - at);
        at = end + (end + 1 < bytes_.size() && bytes_[end] == '\r' && bytes_[end + 1] == '\n' ? 2 : 1);
        return (ansi_ ? fromAnsi(line) : QString::fromUtf8(line)).replace(',', '.');
    }

    QString path_;
    QByteArray bytes_;
    bool ansi_ = false;
    QHash<QString, int> columns_;
    std::vector<int> rows_; ///< where each row starts
    QStringList current_;
};

} // namespace

std::unique_ptr<TaxationUnitSource> textExportUnits(const QString& exportPath) {
    return std::make_unique<TextExportUnits>(exportPath);
}

} // namespace kivo::forest
