// Finishes the examples at build time: finish_examples <product folder> <folder of drafts>.
// Each draft is opened as a document and recalculated as its user would, so an example never shows other numbers,
// areas or formulas than the program gives.

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/geometry/tab/tab_writer.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/storage/data_file.h"
#include "plan/parcels/editing.h"
#include "plan/parcels/measure.h"
#include "plan/parcels/take.h"
#include "tests/support/scripted_ui.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace kivo {
namespace {

/// Gives the bare outlines of a draft what parcels get when they are taken from the GIS.
void measure(PlanGeometry& geometry, double Mt) {
    for (Parcel& parcel : geometry.parcels) {
        forEachRing(parcel, [&](EntitySpatial& ring) {
            for (Ordinate& point : ring.ordinates) {
                point = makeOrdinate(point.at, Mt);
                point.other.setAttr("GeopointOpred", "Метод спутниковых геодезических измерений (определений)");
            }
        });
        measureParcel(parcel);
    }
}

void drawStandIn(QPaintDevice& sheet, const QString& name) {
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(sheet.width() / 30);
    painter.setFont(font);
    const int margin = sheet.width() / 15;
    const QRect frame = QRect(0, 0, sheet.width(), sheet.height()).adjusted(margin, margin, -margin, -margin);
    painter.drawRect(frame);
    painter.drawText(frame, Qt::AlignCenter, QFileInfo(name).completeBaseName() + "\n\nОбразец: замените своим файлом");
}

void writeAttachments(const QString& data, const QString& drafts, const QString& folder) {
    ForceDirectories(folder);
    static const QRegularExpression fileName(R"([^"#;]+\.(pdf|jpg|tab))");
    for (auto matches = fileName.globalMatch(data); matches.hasNext();) {
        const QString name = matches.next().captured();
        if (name.endsWith(".tab")) {
            convertMifToTab(joinPath(drafts, ChangeFileExt(name, ".mif")), joinPath(folder, name));
        } else if (name.endsWith(".pdf")) {
            QPdfWriter sheet(joinPath(folder, name));
            drawStandIn(sheet, name);
        } else {
            QImage sheet(840, 594, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            drawStandIn(sheet, name);
            if (!sheet.save(joinPath(folder, name)))
                throw EgxException("Не удалось записать " + name);
        }
    }
}

void finish(const DocumentKind& kind, const QString& drafts) {
    test::ScriptedUi ui;
    const auto document = makeDocument(kind.file, EditorSettings(), ui);
    LoadFromXML(*document, joinPath(drafts, ExtractFileName(kind.file)), ui, DataRole::Sample);
    document->settings.fPogrVal = "Mt=√(m0²+m1²)=√(0.06²+0.08²)=0.10 м";
    for (TComplexControl* control : document->controls())
        if (control->geometry())
            measure(*control->geometry(), document->settings.fPolPos);
    RecalcArea(*document, document->settings.fPolPos);
    recalculate(*document, {.survey = true}, ui);
    if (!ui.messages.isEmpty())
        throw EgxException(kind.file + ": " + ui.messages.join('\n'));

    const QByteArray data = WriteToXML(*document);
    writeFile(kind.example, data);
    writeAttachments(QString::fromUtf8(data), drafts, ExtractFilePath(kind.example) + "Files");
}

} // namespace
} // namespace kivo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    try {
        kivo::setProductFolder(arguments[1]);
        const auto kinds = kivo::DocumentKinds::shipped();
        for (const kivo::DocumentKind& kind : kinds.all())
            if (!kind.example.isEmpty())
                kivo::finish(kind, arguments[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(kivo::errorText(error)));
        return 1;
    }
}
