#pragma once

#include "framework/core/ui.h"
#include "framework/core/xml.h"
#include "plan/document/document.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/xml/export.h"

#include <map>
#include <memory>
#include <typeindex>
#include <unordered_set>

namespace kivo {

class PartStream;

/// The square metre in the national classifier of units.
constexpr auto squareMetres = "055";

/// What the section writers of one XML run share. They are free functions of this, a description node and the output
/// element that the walker made for it.
class TObjXML {
public:
    /// Takes the work folder and the coordinate system from the form.
    TObjXML(const Document& document, Ui& ui, const ExportOptions& options);

    const Document& document;
    Ui& ui;
    TgxProgress progress;
    const LineSink log;                   ///< the document's message list
    const std::vector<XmlNode> constants; ///< the children of the description's "Consts"

    const QString WorkPath; ///< ends with "/"
    const QString fSelQuart;
    QString fCoordSys;
    QString fCsId;
    int fCsType = 0; ///< other than 0 swaps the axes

    QString fPrimaryXSDFile;
    QString fPrimaryXSDNodeName;
    OutputNames names; ///< without the folder
    QString fGUID;
    QString fSecondGUID; ///< empty until the second document is begun
    XmlNode fSecondDe;   ///< its root; null until then
    int tabNumber = 0;   ///< of the forest table that was written last
    QStringList fErrors;
    /// Elements (by XmlNode::raw().hash_value()) whose writer made every element below them keep content, without a
    /// prefix, a namespace declaration, a line break spelt "$$" or an attached file's name: finishing and packing
    /// would leave them as they are, and so spare a large document the walk through them. Only a writer that makes
    /// the whole element may list it.
    std::unordered_set<std::size_t> keptWhole;
    /// The files that a document names otherwise than by where they lie in the work folder (as the package that
    /// brought them named them): the path where each lies, by that name. The package takes them from their paths.
    std::map<QString, QString> attachedFiles;
    /// Where the parts go that the writers hand on, when the document is written out as it is built; null else.
    PartStream* stream = nullptr;
    /// While above zero, nothing is handed on: a writer may still change an element above (see HeldParts).
    int heldParts = 0;

    /// The children of `element` that are written so far are whole, and so is all before them (PartStream::partsDone
    /// says what that promises). The walker hands on each part that it writes, and the writer of a large table each
    /// of its rows, so that they are checked and packed while the rest is built.
    void partsDone(XmlNode element) const;

    /// The run goes on, and the user is told when it ends.
    void AddError(const QString& text);
    /// An information box, shown once in a run however many sections give cause for it.
    void note(const QString& text);

    /// The control at this path. Null when the form has none and, in a cadastral document, when its section is
    /// unticked: such values are not checked, and so must not be filed.
    const TComplexControl* control(const QString& path) const;
    const TComplexControl* source(XmlNode node) const { return control(node.attr("Source")); }
    /// The table, or the chosen alternative, of that control.
    const Table* table(const QString& path) const;
    /// ... unless its page is hidden.
    const Table* shownTable(const QString& path) const;
    /// Whether the control exists and its section is ticked.
    bool isTicked(const TComplexControl* control) const;
    /// The trimmed text of the control at this path; empty when there is none.
    QString text(const QString& path) const;

    /// Writes a nested table's text under `out` by the description of its column.
    void writeNested(const QString& text, XmlNode column, XmlNode out, bool combined = true) const;
    /// The same by a layout read once for the many cells of a column.
    void writeNested(const QString& text, const NestedLayout& layout, XmlNode out, bool combined) const;

    /// What a family's writers keep for the length of one run, made on first use: each family's engine state stays in
    /// its own folder.
    template <typename State>
    State& runState() {
        std::shared_ptr<void>& slot = states_[std::type_index(typeid(State))];
        if (!slot)
            slot = std::make_shared<State>();
        return *static_cast<State*>(slot.get());
    }

private:
    const bool writesAllSections_;
    std::map<std::type_index, std::shared_ptr<void>> states_;
    QStringList notes_;
};

} // namespace kivo
