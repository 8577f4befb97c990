// The printed view of a forest development project: any project XML as a readable DOCX and PDF, table by table.
//
// The file printed is the one chosen, not the open document; from the open form the view takes only the section
// titles, the grid columns and the captions of the use kinds.
#pragma once

#include "framework/core/xml.h"
#include "platform/office/docx/document.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kivo {

class Document;
class TComplexControl;
class TgxProgress;
struct TGridRecord;
class Ui;

namespace forest_print {

/// What one run shares: the parsed file, the open form, the work folder, the file's version and the table counter.
struct PrintRun {
    XmlNode root;
    const Document& form;
    QString workFolder; ///< the printed file's folder, with its closing "/"
    QString xmlVer;     ///< of the file's service information; empty when it has none
    int tabNumber = 0;  ///< the last "Таблица №" of this run
    docx::Document word;
    QStringList messages; ///< what the user is told at the end
    /// A section printed from the file at the end, as a plain table of its own rows, and why.
    struct FileSection {
        enum class Why {
            NoTable,  ///< the form has no table for it
            NoPlace,  ///< the template has no place for the form's table
            OtherRows ///< the form's table reads its rows otherwise
        };
        XmlNode section;
        Why why = Why::NoTable;
        QString formTitle; ///< of the form's table; empty where the form has none
    };
    std::vector<FileSection> fromFile;
    std::optional<QHash<QString, QString>> captions; ///< of the schema's elements, read once when first asked for
    QStringList pictures; ///< the names of the file's pictures that the view printed, as the file gives them

    /// The layout of 4.6 and later, by an ordinal comparison of the version texts ("4.10" is older).
    bool newLayout() const;
};

/// The format version of a project file: the first child with "version" in its name of the last "serviceInfo" that
/// has one.
QString fileVersion(XmlNode root);
/// "YYYY-MM-DD" as "DD.MM.YYYY"; any other text as it stands.
QString FormatXMLDate(const QString& text);
/// The text after the first ":", or the whole name.
QString LocalName(const QString& name);
/// Whether the element's own local name is `name`, Latin letters in any case: as its writer writes it and its reader
/// reads it, whatever prefix the file binds to the agency's namespaces.
bool named(XmlNode node, const char* name);

/// A reference's name, and beside it the text that the file gives its code ("description") where that is another.
QString referenceName(XmlNode reference);

/// The captions that the schema of the file's version gives its elements, by their names: the first annotation of an
/// element of each name. None where the schema is not at hand.
const QHash<QString, QString>& schemaCaptions(PrintRun& run);
/// Whether an element holds a value: a text, or an attribute with one, in itself or below.
bool holdsValue(XmlNode element);
/// Keeps a section that holds values, to be printed from the file, with why and, where the form has a table for it,
/// that table's title. False for one without a value, which is not kept.
bool keepForPlainTable(PrintRun& run, XmlNode section,
                       PrintRun::FileSection::Why why = PrintRun::FileSection::Why::NoTable,
                       const QString& formTitle = {});
/// Prints the sections kept, each as a plain table of its own rows, after the template's own; the closing message
/// names them, those that the form has no table for apart from the others.
void printFileSections(PrintRun& run);
/// Holds every value of the file against the text that the view wrote: what no table, text or picture shows is printed
/// at the end, by the section that holds it, and a file's electronic signature, of no use on paper, is named in the
/// closing message. The file's service information, which tells of the file and not of the project, is not printed.
void printRemainingValues(PrintRun& run);
/// Fills the template's bookmarks from the file. The blocks in order: preamble, general information, use kinds.
void printBlocks(PrintRun& run);
/// The node of the form's description that writes `element` of the file: the one at the same path of local names
/// below "XMLDocument", as the writer walks it; null for an element that the form does not write.
XmlNode writerNode(const PrintRun& run, XmlNode element);
/// A table section, or a text of a use kind, at its place in the template, by the form's control that its writer
/// writes it from; nothing for an element without a writer or a place.
void printSection(PrintRun& run, XmlNode element);
/// The sections of a child "info", "objects" or "measures" of "general", or of a use kind.
void printTableSections(PrintRun& run, XmlNode group);
/// The tables of the use kinds in the file; the template's sections of the others are removed.
void PrintForestUse(PrintRun& run);
/// One table section by the grid columns of the form's control at `formPath`; nothing when the form has none.
void PrintGridTable(PrintRun& run, XmlNode section, const QString& formPath, const QString& bookmark);

/// The eight grouped tables of the new layout; false when the section is none of them.
bool printGroupedTable(PrintRun& run, XmlNode section, const QString& formPath, const QString& bookmark);

/// The text of a grid's cell in the file, as its column shows it: a date as "DD.MM.YYYY", a picked value by its name.
QString cellText(XmlNode element, const TGridRecord& column);
/// Forestry, subforestry, tract, quarter, taxation units and cutting area of a location element, a line each.
QString LocationText(XmlNode location);
/// The same in one line, parted by commas.
QString locationLabel(XmlNode location);
/// The caption of a grid on the form; without one, that of its group, or else of its page.
QString sectionTitleOf(const Document& form, const TComplexControl& control);
/// A new table at the bookmark, as the view makes its tables: single borders, 8 points, a point of padding.
docx::Table addViewTable(const docx::Bookmark& mark, int rows, int columns);
/// Two empty paragraphs after the table, which part it from what follows.
void writeGap(PrintRun& run, const docx::Table& table);
/// Keeps a table where it is read: the paragraph above it (the section's heading, or the gap after it) and its first
/// `headRows` rows go with the rows after them, and no row breaks over a page.
void keepTogether(docx::Table& table, int headRows);
/// Widens the columns that have a word, in their caption in `row` or in the rows below, longer than they hold, taking
/// the room from columns with room to spare, so that no word breaks where the table is wide enough; a table too narrow
/// for all is set in smaller type, and where even that is too narrow, only the longest words break.
void fitColumnsToWords(docx::Table& table, int row, int columns);
/// Row 1 of a table: the title over the columns, and of a numbered table the next "Таблица №" at the right, or the
/// number that the file gives the table; where the last column is too narrow for the number, it takes a row of its own
/// above the title. The number, title and header repeat on every page and stay with the first row of figures.
void printTitleRow(PrintRun& run, docx::Table& table, const QString& title, int columns, bool numbered,
                   const QString& fileNumber = {});

/// The number and the caption that the content of a section of the newer layout gives its table; each empty where the
/// file gives none. The view prints both under the table's title, beside its own running number.
struct FileCaption {
    QString number;
    QString name;
};
FileCaption fileCaptionOf(XmlNode content);

/// The title of a table: the caption of its grid on the form, below it the caption that the file gives the table in
/// its content where that is another, and the number that the file gives it.
QString titleOfTable(const PrintRun& run, const TComplexControl& control, XmlNode content);

/// The file of a picture that the file names, in the work folder; empty for one that is not there, and for a name that
/// would leave the folder, which is reported.
QString pictureFile(PrintRun& run, const QString& name);
/// The texts and pictures of a section before and after its table: in the new layout those of its content element,
/// in the older one those that the file's "documentStructure" gives for the section.
void PrintTextAroundTable(PrintRun& run, docx::Table& table, const QString& title, XmlNode section, XmlNode content);

struct PrintedView {
    QString docx; ///< empty when nothing was written
    QString pdf;  ///< empty when no PDF was made
    QStringList messages;
};

/// The DOCX alone, without the refreshed contents and the PDF.
PrintedView writeDocx(const QString& xmlFile, const Document& form, const QString& templateFile,
                      TgxProgress* progress = nullptr);
/// Prints `xmlFile` by the open form `form` and the template `templateFile` into "<file>.docx" beside it, refreshes
/// the contents and exports a PDF beside it when LibreOffice is at hand; an earlier print of the file goes into the
/// folder "Прежние печатные виды" first. Each step is told to `progress`, if given. Bad input raises
/// EgxCommonException with a Russian message, and then no DOCX is left behind and the earlier print stays.
PrintedView MakePol(const QString& xmlFile, const Document& form, const QString& templateFile,
                    TgxProgress* progress = nullptr);

/// The editor's command: asks for the file, prints it and opens the DOCX.
void showPrintedView(Document& form, Ui& ui);

} // namespace forest_print
} // namespace kivo
