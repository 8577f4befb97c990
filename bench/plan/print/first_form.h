#pragma once

#include "bench/support/measure.h"
#include "plan/print/document_route/document_route.h"
#include "platform/office/libre_office.h"
#include "tests/support/scripted_ui.h"

namespace kivo::bench {

/// The seconds it takes to fill the document's first printed form and save it at `path`, at best of three, so that
/// neither size of a pair pays alone for a cold heap.
inline double printFirstForm(Document& form, Ui& ui, const QString& path) {
    const XmlNode item = form.description().Xde.find("Designer/PrintDocument/Documents/Item");
    return seconds([&] {
        TObjPrint print(form, ui);
        print.setWord(docx::Document::load(print.templatePath(item.attr("Caption") + ".dot")));
        BuildWordDocument(print, item);
        print.word().save(path);
    });
}

/// What a pair of prints reports: the smaller document against LibreOffice's export of its print to PDF, and the
/// larger against the smaller.
struct PrintScaling {
    int size;
    int largerSize;
    QString what; ///< of the smaller print to the export
    double limit;
    QString larger; ///< of the larger print to the smaller
    double largerLimit;
};

/// Prints the documents that `make` builds of both sizes, the larger first, and reports both ratios.
inline void reportPrintScaling(const std::function<std::unique_ptr<Document>(int, Ui&)>& make,
                               const PrintScaling& pair) {
    test::TempFolder folder;
    const QString file = folder.path("printed.docx");
    const auto print = [&](int size) {
        test::ScriptedUi ui;
        return printFirstForm(*make(size, ui), ui, file);
    };
    const double larger = print(pair.largerSize);
    const double ours = print(pair.size);
    const double exported = seconds([&] { office::exportPdf(file, folder.path("printed.pdf")); }, 1);
    reportRatio(pair.what, ours, exported, pair.limit);
    reportRatio(pair.larger, larger, ours, pair.largerLimit);
}

} // namespace kivo::bench
