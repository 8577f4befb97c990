#pragma once

#include "plan/document/description/builder.h"
#include "plan/document/storage/data_file.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_ui.h"

namespace kivo::test {

/// A document built from description text, in an installation of its own.
///
///     TestDocument doc(R"(<Item Caption="Имя" ControlType="ctTextEdit" XPath="/a/name"/>)");
///     doc->setValue("/a/name", "Анна");
class TestDocument {
public:
    /// `description` is a whole "Package", or just the controls of one section (page "Страница", section "Раздел").
    /// `kindPath` is the description's path below "Apps64", by which kinds are told: "TP/Building.xml".
    explicit TestDocument(const QString& description, const QString& kindPath = "Test/Test.xml",
                          const EditorSettings& settings = {})
        : TestDocument(Later(), kindPath) {
        build(description, settings);
    }

    /// For a description that needs files: write them with schemaFile(), then build().
    struct Later {};
    explicit TestDocument(Later, const QString& kindPath = "Test/Test.xml") : kindPath_(kindPath) {}

    /// Writes a file into the kind's folder of "XSDSchemes"; the schema of a bare section is "Test.xsd" there.
    QString schemaFile(const QString& name, const QByteArray& content) const {
        return folder.write("XSDSchemes/" + kindPath_.left(kindPath_.lastIndexOf('/') + 1) + name, content);
    }

    void build(const QString& description, const EditorSettings& settings = {}) {
        const QString text =
            description.contains("<Package")
                ? description
                : package(R"(<Item Caption="Страница"><Item Caption="Раздел">)" + description + "</Item></Item>");
        document_ = makeDocument(folder.write("Apps64/" + kindPath_, text.toUtf8()), settings, ui);
    }

    /// A whole description around these pages; `rest` goes beside "Designer".
    static QString package(const QString& pages, const QString& rest = {}) {
        return R"(<Package Caption="Документ" PrimaryXSDFile="Test.xsd"><Designer><Interface>)" + pages +
               "</Interface></Designer>" + rest + "</Package>";
    }

    /// Reads what would stand inside a data file's "Controls".
    void fill(const QString& controls) {
        const QString data = "<EditorDataGeo><Controls>" + controls + "</Controls></EditorDataGeo>";
        readData(*document_, XmlDocument::parse(data.toUtf8()).root());
    }

    Document& operator*() const { return *document_; }
    Document* operator->() const { return document_.get(); }
    /// The control at a path that the form has.
    TComplexControl& operator[](const QString& xsdPath) const {
        if (TComplexControl* control = document_->ControlByXSDPath(xsdPath))
            return *control;
        throw EgxException("no control at " + xsdPath);
    }

    TempFolder folder;
    ScriptedUi ui;

private:
    QString kindPath_;
    std::unique_ptr<Document> document_;
};

} // namespace kivo::test
