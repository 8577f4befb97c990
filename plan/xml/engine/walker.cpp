#include "plan/xml/engine/walker.h"

#include "framework/core/text.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/finishing/namespaces.h"
#include "plan/xml/styles.h"

#include <QScopeGuard>

#include <algorithm>

namespace kivo {
namespace {

constexpr int mostAlternativeSources = 10;

bool isSkipItem(XmlNode node) {
    return EqualText(node.name(), "SkipItem") && !node.hasAttr("Prefix");
}

/// A SkipItem has no element of its own: what it writes, attributes and text too, goes into its parent's. Until it is
/// written no part is handed on, for those would be written out below a start tag that it may yet change.
class HeldParts {
public:
    HeldParts(TObjXML& run, bool held) : run_(held ? &run : nullptr) {
        if (run_)
            ++run_->heldParts;
    }
    ~HeldParts() { release(); }
    HeldParts(const HeldParts&) = delete;
    HeldParts& operator=(const HeldParts&) = delete;

    void release() {
        if (run_)
            --run_->heldParts;
        run_ = nullptr;
    }

private:
    TObjXML* run_;
};

/// Whether a SkipItem may still change its parent's start tag. The records of a list whose own children are all
/// elements only add elements to it: what comes before them may be handed on while they are written.
bool mayChangeStartTag(XmlNode node);

/// The position of the last SkipItem among the node's children that may change its start tag; -1 when none may.
int lastSkipItem(XmlNode node) {
    int last = -1, index = 0;
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling(), ++index)
        if (isSkipItem(child) && mayChangeStartTag(child))
            last = index;
    return last;
}

bool mayChangeStartTag(XmlNode node) {
    if (!EqualText(node.attr("Style"), "stVirtualGrid"))
        return true;
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
        if (isSkipItem(child))
            return true;
    return false;
}

bool passesFilters(const TObjXML& run, XmlNode node) {
    const Document& document = run.document;
    if ((node.hasAttr("MinVersion") || node.hasAttr("MaxVersion")) && !versionFits(node, document.GetVersion()))
        return false;
    if (node.hasAttr("NodeFilter"))
        return std::ranges::any_of(document.pages(), [caption = node.attr("NodeFilter")](const TPageDef& page) {
            return page.visible && EqualText(page.caption, caption);
        });
    if (node.hasAttr("NodeFilterPath") && node.hasAttr("NodeFilterValue"))
        return EqualText(run.text(node.attr("NodeFilterPath")), node.attr("NodeFilterValue"));
    return true;
}

XmlNode addElement(const TObjXML& run, XmlNode node, XmlNode parent) {
    const XmlNode element =
        parent.addChild(node.hasAttr("Prefix") ? node.attr("Prefix") + ':' + node.name() : node.name());
    if (node.hasAttr("NameSpace"))
        declareNamespace(element, GetConst(run, node.attr("NameSpace")));
    return element;
}

QString formValue(const TObjXML& run, XmlNode node, QString value) {
    value.replace('\n', ' ');
    return node.hasAttr("RelativePath") ? value.remove(run.WorkPath) : value;
}

/// The first of "AlterSource1", "AlterSource2"... that has a value becomes the element's text.
void GetSourceValue(const TObjXML& run, XmlNode node, XmlNode out) {
    for (int number = 1; number <= mostAlternativeSources; ++number) {
        const QString name = "AlterSource" + QString::number(number);
        if (!node.hasAttr(name))
            return;
        const QString value = node.hasAttr("Const")
                                  ? GetConst(run, node.attr(name))
                                  : formValue(run, node, run.document.GetCellByXSDPath(node.attr(name), 0));
        if (!value.isEmpty()) {
            out.setText(EqualText(node.attr("Style"), "stDate") ? DateToXML(value) : value);
            return;
        }
    }
}

void writeOwnValue(const TObjXML& run, XmlNode node, const QString& style, XmlNode out) {
    QString path = node.attr("Source");
    QString value;
    if (node.hasAttr("Const")) {
        value = GetConst(run, path);
        path = node.attr("FilePath", path);
    } else if (node.hasAttr("AlterSource1")) {
        value = formValue(run, node, run.document.GetCellByXSDPath(path, 0));
        path.remove('@');
    } else if (run.control(path) || path.startsWith('#')) {
        value = formValue(run, node, Trim(GetCaseValue(run.document, path)));
    }
    if (isBlank(value))
        return GetSourceValue(run, node, out);

    if (EqualText(style, "stDate"))
        value = DateToXML(value);
    else if (EqualText(style, "stKlass"))
        value = KlassPart(value, 1);
    if (path.contains('@') && !node.hasAttr("NoAttr"))
        out.setAttr(textAfter(path, "@"), value);
    else
        out.setText(value);
}

void writeRecords(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* list = run.source(node);
    if (!list || !list->ovg)
        return;
    const std::vector<XmlNode> children = node.children();
    for (RecordCursor cursor(*list->ovg); cursor.next();) {
        for (const XmlNode& child : children)
            WriteNode(run, child, out);
        run.partsDone(out);   // the records before are whole
        run.progress.Next(0); // a long list can be cancelled too
    }
}

} // namespace

XmlNode addInNamespace(const TObjXML& run, XmlNode node, XmlNode parent, const QString& name) {
    const XmlNode element = parent.addChild(name);
    if (isSkipItem(node) && node.hasAttr("NameSpace"))
        declareNamespace(element, GetConst(run, node.attr("NameSpace")));
    return element;
}

EValueNotWritten::EValueNotWritten(const TComplexControl& control, const QString& why)
    : EConvertError(Format("%s: %s", CombineStr(control.currentpage, " → ", control.Caption), why)), control(&control),
      why(why) {}

namespace {

void writeNodeItself(TObjXML& run, XmlNode node, XmlNode out);

} // namespace

void WriteNode(TObjXML& run, XmlNode node, XmlNode out) {
    try {
        writeNodeItself(run, node, out);
    } catch (const EValueNotWritten&) {
        throw;
    } catch (const EConvertError& error) {
        if (const TComplexControl* control = run.source(node))
            throw EValueNotWritten(*control, error.message());
        throw;
    }
}

namespace {

void writeNodeItself(TObjXML& run, XmlNode node, XmlNode out) {
    if (!passesFilters(run, node))
        return;
    const XmlNode element = isSkipItem(node) ? out : addElement(run, node, out);
    const QString style = node.attr("Style");
    const int lastSkip = lastSkipItem(node);
    HeldParts held(run, lastSkip >= 0);
    if (EqualText(style, "stVirtualGrid"))
        return writeRecords(run, node, element);

    if (!WriteStyle(run, style, node, element) && node.hasAttr("Source"))
        writeOwnValue(run, node, style, element);
    int index = 0;
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling(), ++index)
        if (!EqualText(child.name(), "Spatial")) {
            WriteNode(run, child, element);
            if (index == lastSkip)
                held.release();
            run.partsDone(element);
        }
}

} // namespace

void BuildDocument(TObjXML& run, XmlNode tree, XmlNode root) {
    const auto closeProgress = qScopeGuard([&] { run.progress.Close(); });
    run.progress.Open("Формируем XML", {}, run.document.description().Caption, "Подготовка документа XML",
                      tree.childCount());
    const int lastSkip = lastSkipItem(tree);
    HeldParts held(run, lastSkip >= 0);
    int index = 0;
    for (const XmlNode& node : tree.children()) {
        WriteNode(run, node, root);
        run.progress.Next(node.name());
        if (index++ == lastSkip)
            held.release();
        run.partsDone(root);
    }
}

void BuildSecondDocument(TObjXML& run, XmlNode tree, XmlNode root) {
    for (const XmlNode& node : tree.children())
        WriteNode(run, node, root);
}

} // namespace kivo
