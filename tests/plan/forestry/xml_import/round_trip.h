#pragma once

// What the round trips of the forest import share: an empty form of a kind, the canonical form of a file, a file read
// back and exported again.

#include "framework/core/xml.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "tests/support/environment.h"
#include "tests/support/example.h"
#include "tests/support/test.h"

#include <map>
#include <memory>

namespace kivo::test {

/// A new empty form of the shipped kind whose description is `kind`.xml, working in `work`, its forestries loaded.
inline std::unique_ptr<Document> emptyForm(const QString& kind, const TempFolder& work, Ui& ui) {
    std::unique_ptr<Document> document =
        makeDocument(DocumentKinds::shipped().bySchema(kind + ".xml").value().file, {}, ui);
    document->setWorkFolder(work.path());
    LoadForestrys(*document);
    return document;
}

/// The file in xmllint's canonical form, parsed again.
inline XmlDocument canonical(const QString& file) {
    const ProcessResult c14n = runTool("xmllint", {"--c14n", file});
    EXPECT_EQ(c14n.exitCode, 0) << c14n.errors.toStdString();
    return XmlDocument::parse(c14n.output);
}

/// The file's markup in xmllint's canonical form, without the guid that every export stamps anew.
inline QString canonicalWithoutGuid(const QString& file) {
    const XmlDocument document = canonical(file);
    for (const XmlNode& guid : document.root().select("//*[local-name()='guid']"))
        guid.remove();
    return document.root().markup();
}

/// The sample of a schema, as the tool writes it, checked against the same schema.
inline QString sample(const TempFolder& folder, const QString& schema, const QString& root, int alternative,
                      const QString& version = {}, const QStringList& values = {}) {
    QStringList arguments = {sourcePath("tools/schema-sample"), schema, root, "--alternative",
                             QString::number(alternative)};
    if (!version.isEmpty())
        arguments << "--set"
                  << "serviceInfo/version=" + version;
    for (const QString& value : values)
        arguments << "--set" << value;
    const ProcessResult made = runTool("python3", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    const QString file = folder.write(QString("%1-%2.xml").arg(root).arg(alternative), made.output);
    const ProcessResult valid = runTool("xmllint", {"--noout", "--schema", schema, file});
    EXPECT_EQ(valid.exitCode, 0) << "the schema takes its own sample: " << valid.errors.left(2000).toStdString();
    return file;
}

/// The elements of a document that carry a table number, by their local paths, with the number.
inline std::map<QString, QString> tableNumbers(const QString& file) {
    std::map<QString, QString> numbers;
    const XmlDocument document = XmlDocument::load(file);
    for (const XmlNode& table : document.root().select("//*[@number]")) {
        QStringList steps;
        for (XmlNode step = table; step.parent(); step = step.parent())
            steps.prepend(step.localName());
        numbers[steps.join('/')] = table.attr("number");
    }
    return numbers;
}

/// The numbers of `a` that `b` lacks or holds otherwise, and those that only `b` has.
inline std::string numbersDiffer(const std::map<QString, QString>& a, const std::map<QString, QString>& b) {
    QStringList lines;
    for (const auto& [path, number] : a)
        if (const auto other = b.find(path); other == b.end() || other->second != number)
            lines << path + "=" + number + " | " + (other == b.end() ? QString("-") : other->second);
    for (const auto& [path, number] : b)
        if (!a.contains(path))
            lines << path + "=- | " + number;
    return lines.join('\n').toStdString();
}

/// Gives every numbered table a text with a line break and a picture before it and a text after it; returns how many.
inline int surroundNumberedTables(Example& example) {
    int surrounded = 0;
    for (TComplexControl* control : example.document().controls())
        if (control->XSDgr && control->IsNumberedTable) {
            const QString name = LastXPathPart(control->XSDPath).remove('/');
            control->XSDgr->setElementsBefore(
                {{.text = QString::fromUtf8("Перед таблицей %1$$вторая строка").arg(name)},
                 {.style = 1, .path = example.folder.path("files/" + name + ".png")}});
            control->XSDgr->setElementsAfter({{.text = QString::fromUtf8("После таблицы %1").arg(name)}});
            ++surrounded;
        }
    return surrounded;
}

/// Where two markups part: the element of `a` at which `b` first differs, and what each has there.
inline std::string firstDifference(const QString& a, const QString& b) {
    const QStringList x = QString(a).replace("><", ">\n<").split('\n'),
                      y = QString(b).replace("><", ">\n<").split('\n');
    for (int line = 0; line < std::max(x.size(), y.size()); ++line)
        if (x.value(line) != y.value(line))
            return QString("at element %1: %2 | %3").arg(line).arg(x.value(line), y.value(line)).toStdString();
    return {};
}

inline const QString everythingRead = QString::fromUtf8("Всё, что содержит файл, прочитано.");
// The project's name is the form's own: no format has an element for it.
inline const QString nameNotInFile =
    QString::fromUtf8("Поля «Наименование проекта» файл не содержит: заполните его в форме.\n");

/// The file read into an empty form of the kind, saying that all was read, where its files lie (as a user imports a
/// filing from its folder), and exported again; an empty result when the import refused it.
inline ExportResult importedAndExported(const QString& kind, const QString& file, const TempFolder& folder,
                                        const std::string& where) {
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm(kind, folder, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, file);
    EXPECT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
    EXPECT_EQ(imported.messages.join('\n'),
              (kind.startsWith("ForestDevelopmentProject") ? nameNotInFile : QString()) + everythingRead)
        << where;
    return imported.imported ? exportDocument(*form, {}, ui) : ExportResult();
}

/// The file read into an empty form of the kind, which says that all of it was read (besides naming what the form
/// is still to be given), and exported again: the exported file.
inline QString readBackWhole(const QString& kind, const QString& file, const TempFolder& work) {
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm(kind, work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, file);
    EXPECT_THAT(imported.messages.join('\n'), HasText(everythingRead));
    const ExportResult written = exportDocument(*form, {}, ui);
    EXPECT_TRUE(FileExists(written.document)) << written.errors.join('\n').toStdString();
    return written.document;
}

} // namespace kivo::test
