#include "plan/document/document.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"

#include <utility>

namespace kivo {

FamilyRegistry<MakeExtension>& familyExtensions() {
    static FamilyRegistry<MakeExtension> registry;
    return registry;
}
namespace {

using enum TControlType;

bool isVersionList(const TComplexControl& control) {
    return control.type_ == ctComboBox && EqualText(control.version, "SetVersion");
}

bool followsCheckBox(const TComplexControl& control) {
    const TControlType type = control.type_;
    return type == ctComboBox || type == ctDateEdit || type == ctButtonEdit || type == ctGrid || type == ctChoice ||
           type == ctMemo;
}

void ensureRecord(TComplexControl& control) {
    if (!control.list)
        return;
    ensureRecord(control.list->owner());
    if (control.list->recordCount() == 0)
        control.list->appendRecord();
}

} // namespace

Document::Document(std::shared_ptr<const TStorage> description, const EditorSettings& userSettings)
    : settings(userSettings), description_(std::move(description)) {
    for (const MakeExtension make : familyExtensions())
        if (!extension_)
            extension_ = make(description_->profile);
}

Document::~Document() = default;

TPageDef& Document::addPage(TPageDef page) {
    return pages_.emplace_back(std::move(page));
}

int Document::pageIndex(const QString& caption) const {
    const auto found =
        std::ranges::find_if(pages_, [&](const TPageDef& page) { return EqualText(page.caption, caption); });
    return found == pages_.end() ? -1 : static_cast<int>(found - pages_.begin());
}

bool Document::isPageVisible(int page) const {
    return page >= 0 && page < std::ssize(pages_) && pages_[page].visible;
}

void Document::setPageVisible(int page, bool visible) {
    if (page >= 0 && page < std::ssize(pages_) && std::exchange(pages_[page].visible, visible) != visible)
        notify({Change::Kind::Layout});
}

QString disabledReason(const TComplexControl& control) {
    return control.xnode.attr("Disabled");
}

bool Document::isEnabled(const TComplexControl& control) const {
    if (!disabledReason(control).isEmpty())
        return false;
    const TGroupControl& group = *GroupByIndex(control.GroupNumber);
    if (!group.checked() || !group.enabled())
        return false;
    if (control.list && (control.list->recordCount() == 0 || !isEnabled(control.list->owner())))
        return false;
    if (followsCheckBox(control)) {
        for (int i = 0; i < ControlCount(); ++i) {
            const TComplexControl& box = *Control(i);
            if (box.type_ == ctCheckBox && !box.checked() && box.PageNumber == control.PageNumber &&
                !box.XSDPath.isEmpty() && control.XSDPath.startsWith(box.XSDPath))
                return false;
        }
    }
    return true;
}

QString Document::GetVersion() const {
    for (int i = 0; i < ControlCount(); ++i)
        if (isVersionList(*Control(i)))
            return Control(i)->text();
    return {};
}

bool Document::TestVersion(const QString& xsdPath) const {
    const TComplexControl* control = ControlByXSDPath(xsdPath);
    if (!control || control->type_ != ctGrid || control->version.isEmpty())
        return true;
    const QString version = GetVersion();
    return version.isEmpty() || containsText(control->version, version);
}

void Document::SetVersionControls(const QString& version) {
    for (const TComplexControl* control : controls())
        if (control->type_ == ctGrid && !control->version.isEmpty())
            GroupByIndex(control->GroupNumber)->setVisible(containsText(control->version, version));
}

void Document::ReadSelectSection() {
    const TComplexControl* selector = firstOfType(ctSelectSection);
    if (!selector || !selector->oss)
        return;
    const TSelectSection& list = *selector->oss;
    for (int row = 0; row < list.GetCount(); ++row)
        setPageVisible(pageIndex(list.sections[row].Caption), list.GetValue(row));
}

void Document::applyLayoutRules() {
    const Batch batch(*this);
    ReadSelectSection();
    if (const QString version = GetVersion(); !version.isEmpty())
        SetVersionControls(version);
    if (extension_)
        extension_->applyLayoutRules(*this);
}

QString Document::workFolder() const {
    const TComplexControl* control = ControlByControlName("WorkPath");
    const QString path = control ? Trim(control->text()) : QString();
    if (path.isEmpty())
        return {};
    // The control holds a folder, or a file in it.
    const bool isFolder = path.endsWith('/') || path.endsWith('\\') || DirectoryExists(path);
    return isFolder ? AddSlash(normalPath(path)) : ExtractFilePath(normalPath(path));
}

void Document::setWorkFolder(const QString& folder) {
    if (TComplexControl* control = ControlByControlName("WorkPath"))
        control->setText(folder.isEmpty() ? folder : AddSlash(normalPath(folder)));
}

void Document::setValue(const QString& xsdPath, const QString& value) {
    TComplexControl* control = ControlByXSDPath(xsdPath);
    if (!control)
        throw EgxException(Format("В форме нет поля %s.", xsdPath));
    ensureRecord(*control);
    if (control->hasFixedList()) {
        const int item = control->findItem(value, value);
        if (item < 0 && !value.isEmpty())
            throw EgxException(Format("В списке поля «%s» нет значения \"%s\".", control->Caption, value));
        control->setItemIndex(item);
        return;
    }
    control->setText(value);
    if (control->type_ == ctCheckText)
        control->setChecked(!value.isEmpty());
}

void Document::setCell(const QString& columnPath, int row, Cell value) {
    const std::vector<ColumnRef>& columns = columnsByXSDPath(columnPath);
    if (columns.empty())
        throw EgxException(Format("В форме нет колонки %s.", columnPath));
    const auto chosen = std::ranges::find_if(columns, [](const ColumnRef& ref) {
        return ref.section->table() == ref.section->table(ref.column->viewindex);
    });
    const auto [section, column] = chosen == columns.end() ? columns.front() : *chosen;
    ensureRecord(*section);
    Table& table = *section->table(column->viewindex);
    table.setRowCount(std::max(table.rowCount(), row + 1));
    table.setCell(row, column->index, std::move(value));
}

void Document::ShowEmptyControls() {
    const Batch batch(*this);
    for (TComplexControl* control : controls()) {
        if (control->hasFixedList())
            control->setItemIndex(0);
        else if (control->isFreeText() || control->type_ == ctMemo || control->type_ == ctButtonEdit ||
                 control->type_ == ctDateEdit)
            control->setText({});
        if (control->XSDgr)
            for (Table& table : control->XSDgr->tables())
                table.setRows({Row()});
    }
}

void Document::setModified(bool modified) {
    if (std::exchange(modified_, modified) != modified)
        notify({Change::Kind::Modified});
}

void Document::edited(const Change& change) {
    setModified(true);
    notify(change);
    const TComplexControl* control = change.control;
    if (!control || change.kind != Change::Kind::Value)
        return;
    if (control->type_ == ctSelectSection)
        ReadSelectSection();
    else if (control->type_ == ctCheckBox)
        notify({Change::Kind::Layout});
    else if (isVersionList(*control)) {
        applyLayoutRules();
        notify({Change::Kind::Layout});
    } else if (extension_)
        extension_->edited(*this, change);
}

void Document::subscribe(QObject* context, std::function<void(const Change&)> listener) {
    std::erase_if(listeners_, [](const auto& other) { return other->context.isNull(); });
    listeners_.push_back(std::make_shared<Listener>(Listener{context, std::move(listener)}));
}

void Document::notify(const Change& change) {
    if (listeners_.empty())
        return;
    if (batchDepth_ > 0) {
        const Change whole{change.kind == Change::Kind::Cell ? Change::Kind::Value : change.kind, change.control};
        const auto same = [&](const Change& other) {
            return other.kind == whole.kind && other.control == whole.control;
        };
        if (std::none_of(postponed_.rbegin(), postponed_.rend(), same))
            postponed_.push_back(whole);
        return;
    }
    const auto listeners = listeners_; // a listener may subscribe another
    for (const auto& listener : listeners)
        if (listener->context)
            listener->call(change);
}

void Document::beginBatch() {
    ++batchDepth_;
}

void Document::endBatch() {
    if (--batchDepth_ > 0)
        return;
    for (const Change& change : std::exchange(postponed_, {})) {
        try {
            notify(change);
        } catch (const std::exception& error) {
            gxPrint(errorText(error)); // we are in a destructor, and the other views must still be told
        }
    }
}

Document::Batch::Batch(Document& document) : document_(document) {
    document_.beginBatch();
}

Document::Batch::~Batch() {
    document_.endBatch();
}

} // namespace kivo
