// Writes the template of the forestry workbooks from its text, and the sample book of a declaration from the template
// and its rows: forest_template <text> <book> [<sample rows> <sample book>]. The sample is also saved as flat ODS
// when LibreOffice is there.
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "plan/forestry/workbook/import.h"
#include "platform/office/libre_office.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

/// The template with the sample's cells written over its sheets of the same names.
kivo::xlsx::Workbook sampleBook(const QString& pattern, const kivo::xlsx::Workbook& rows) {
    kivo::xlsx::Workbook book = kivo::forest::templateFromText(pattern);
    for (int number = 1; number <= rows.sheetCount(); ++number) {
        const kivo::xlsx::Sheet& from = rows.sheet(number);
        kivo::xlsx::Sheet* to = book.findSheet(from.name());
        if (!to)
            throw kivo::EgxException("В шаблоне нет листа " + from.name());
        for (int row = 1; row <= 200; ++row)
            for (int column = 1; column <= 40; ++column)
                if (const QString text = from.text(row, column); !text.isEmpty())
                    to->setValue(row, column, text);
    }
    return book;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3 && arguments.size() != 5) {
        std::fputs("forest_template <text> <book> [<sample rows> <sample book>]\n", stderr);
        return 2;
    }
    try {
        QDir().mkpath(QFileInfo(arguments[2]).path());
        const QString pattern = QString::fromUtf8(kivo::readFile(arguments[1]));
        kivo::forest::templateFromText(pattern).save(arguments[2]);
        if (arguments.size() == 5) {
            const QFileInfo sample(arguments[4]);
            QDir().mkpath(sample.path());
            sampleBook(pattern, kivo::forest::templateFromText(QString::fromUtf8(kivo::readFile(arguments[3]))))
                .save(arguments[4]);
            if (!kivo::office::findOffice().isEmpty()) {
                const QString flat = sample.path() + "/" + sample.completeBaseName() + ".fods";
                QFile::remove(flat);
                for (const QString& made : kivo::office::convertWorkbook(arguments[4], "fods", sample.path()))
                    if (!QFile::rename(made, flat))
                        throw kivo::EgxException("Не удалось записать " + flat);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
