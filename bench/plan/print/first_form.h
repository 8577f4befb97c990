#pragma once

#include "bench/support/measure.h"
#include "plan/print/document_route/document_route.h"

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

} // namespace kivo::bench
