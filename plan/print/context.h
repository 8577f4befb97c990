#pragma once

#include "framework/core/ui.h"
#include "framework/core/xml.h"
#include "plan/document/document.h"
#include "platform/office/docx/document.h"

#include <functional>
#include <memory>
#include <optional>

namespace kivo {

class TObjPrint;
/// What the drawings keep from a print to its redraw; they define it.
struct DrawingState;

/// The numbers are what the form remembers as its print style.
enum class PrintRoute { None = 0, File = 1, Document = 2 };

/// A "Bookmark" element on its way into the document.
struct BookmarkJob {
    TObjPrint& print;
    XmlNode element;
    QString markName;
    QString source;
    QString value; ///< the base value
};
/// Gives the text to write at the bookmark, or nothing when the style has filled the document itself.
using ValueStyle = std::function<std::optional<QString>(const BookmarkJob&)>;
/// Carries out one element of a print description.
using PrintStep = std::function<void(TObjPrint&, XmlNode)>;

struct PrintMenuChoice {
    int index = -1; ///< -1: OK without a selection
    bool startEditor = true;
};

/// What the layers above the print engine add to it. The editor fills it in one place; every member may stay empty.
struct PrintExtensions {
    /// By "StyleSource"; tried before the engine's own styles.
    std::vector<std::pair<QString, ValueStyle>> valueStyles;
    /// By the "Style" of a document item, such as "stylePaint".
    std::vector<std::pair<QString, PrintStep>> routes;

    /// Draws a "Windows" element: into `fileData` or into `word()`, as `route` says. A failure sets `fWasError`.
    PrintStep MakeGraphicWindows;
    std::function<void(TObjPrint&)> RedrawReport;

    /// The print menu; nothing when the user cancels. Without it Ui::pick asks.
    std::function<std::optional<PrintMenuChoice>(const QStringList& captions)> chooseForm;
    /// Why the form chosen from the menu cannot be made, told before anything is asked; empty when it can be.
    std::function<QString(const TObjPrint&, const QString& menuCaption)> refusal;
    /// Asked once the user has chosen the form, with the document it links to: false keeps the earlier print. Empty
    /// lets every print go on.
    std::function<bool(const TObjPrint&, const QString& formLink)> mayReplace;
    /// Lets the user pick a certificate into the document's settings.
    std::function<void(Document&)> SelectCertificate;
    /// Numbers the points and measures the boundaries, asking for the options.
    std::function<void(Document&)> RecalcGeo;
};

/// One print of one document: what its steps share. The steps themselves are free functions.
class TObjPrint {
public:
    TObjPrint(Document& document, Ui& userInterface, PrintExtensions added = {}, const QString& quarter = {});

    Document& form;
    Ui& ui;
    const PrintExtensions extensions;
    TgxProgress Progress; ///< open while the document route runs

    const QString fSelQuart; ///< the cadastral quarter of this run; empty for all
    const QString fRootPath; ///< the kind's schema folder
    QString WorkPath;        ///< the work folder, with its closing "/"
    QString formMenuName;    ///< the chosen menu entry
    QString formLink;        ///< the document it links to; when set beforehand, the menu is skipped
    QString formName;        ///< the name of the template
    QString fModuleName;
    bool flagrun = false; ///< open what was made at once (the print menu's check box)
    PrintRoute route = PrintRoute::None;
    bool fWasError = false;
    bool DelPrefix = false; ///< point numbers lose the letter of new points

    XmlNode fPNode; ///< the "PrintDocument" element
    XmlDocument fStyleXML;
    XmlNode fStyleNode; ///< the chosen legend's "Scheme" for this kind; may be null
    std::shared_ptr<DrawingState> drawings;

    QStringList fileData;       ///< the lines of "Data.txt" while the file route runs
    int tabNumber = 0;          ///< the number of the last "Таблица №"
    QString stampPath;          ///< the signature stamp made in this run; empty when none was
    QString docxPath;           ///< where the document is saved
    QString pdfPath;            ///< the PDF of this run; empty when none
    QStringList temporaryFiles; ///< pictures placed into the document, removed when the run ends

    /// The document being filled; raises when there is none.
    docx::Document& word();
    void setWord(docx::Document document) { word_ = std::move(document); }

    /// A file of the kind's folder of templates.
    QString templatePath(const QString& name) const;

private:
    std::optional<docx::Document> word_;
};

/// The trimmed text of an attribute; empty when absent.
QString GetAttrText(XmlNode node, const char* name);
/// A whole-number attribute: 0 when blank, `absent` when missing; other text raises EConvertError.
int intAttribute(XmlNode node, const char* name, int absent = 0);
bool IsPageVisible(const Document& form, const QString& caption);

/// Writes a hand-off file in CP1251, one value a line: line breaks inside a value become blanks. A relative name lies
/// in the temp folder. On failure tells the user, sets `fWasError` and gives false.
bool writeHandOffFile(TObjPrint& print, const QString& name, QStringList lines);

/// The folder of the form's "WorkPath" into `print.WorkPath`. When there is none tells the user, sets `fWasError` and
/// gives false.
bool findWorkPath(TObjPrint& print);
/// Whether the form asks to print point numbers without the letter of new points.
bool dropsPointPrefix(const Document& form);

} // namespace kivo
