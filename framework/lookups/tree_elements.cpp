#include "framework/lookups/tree_elements.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <QSet>

#include <QScopeGuard>

#include <unordered_map>
#include <unordered_set>

namespace kivo::lookups {

// The index.

void ElementIndex::clear() {
    dense_.clear();
    base_ = 0;
    slots_.clear();
    bits_ = 0;
}

void ElementIndex::assign(const std::vector<std::unique_ptr<TgxTreeElement>>& elements, bool byRawId) {
    clear();
    if (elements.empty())
        return;
    // The keys are read from the elements each time they are needed rather than copied into a list first: a list of
    // a million keys is fresh memory, dearer than a second walk over the elements.
    const auto key = [byRawId](const TgxTreeElement& element) { return byRawId ? element.RawId() : element.Id(); };
    qint64 least = key(*elements.front()), most = least;
    for (const auto& element : elements) {
        least = std::min(least, key(*element));
        most = std::max(most, key(*element));
    }
    // The array takes no more memory than the table would.
    const quint64 span = static_cast<quint64>(most) - static_cast<quint64>(least);
    if (span < 4 * static_cast<quint64>(elements.size())) {
        base_ = least;
        dense_.assign(span + 1, nullptr);
        for (const auto& element : elements)
            if (TgxTreeElement*& held = dense_[static_cast<quint64>(key(*element)) - static_cast<quint64>(base_)];
                !held)
                held = element.get();
        return;
    }
    // At most half full, so that a probe ends within a few slots.
    bits_ = 4;
    while ((std::size_t{1} << bits_) < 2 * elements.size())
        ++bits_;
    slots_.assign(std::size_t{1} << bits_, {0, nullptr});
    for (const auto& element : elements)
        insert(key(*element), element.get());
}

std::size_t ElementIndex::slot(qint64 key) const {
    // Fibonacci hashing spreads the consecutive numbers that tables hand out over the whole table.
    return static_cast<std::size_t>((static_cast<quint64>(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

void ElementIndex::insert(qint64 key, TgxTreeElement* element) {
    if (!element)
        return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slot(key);; at = (at + 1) & mask) {
        auto& [stored, held] = slots_[at];
        if (!held) {
            stored = key;
            held = element;
            return;
        }
        if (stored == key)
            return;
    }
}

TgxTreeElement* ElementIndex::find(qint64 key) const {
    if (!dense_.empty()) {
        const quint64 at = static_cast<quint64>(key) - static_cast<quint64>(base_);
        return at < dense_.size() ? dense_[at] : nullptr;
    }
    if (slots_.empty())
        return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slot(key);; at = (at + 1) & mask) {
        const auto& [stored, element] = slots_[at];
        if (!element)
            return nullptr;
        if (stored == key)
            return element;
    }
}

// Elements.

TgxTreeElement::TgxTreeElement(TgxTreeElements* owner) : owner_(owner) {
    Clear();
}

void TgxTreeElement::Clear() {
    rawId_ = id_ = parentRawId_ = -1;
    parent_ = nullptr;
    name_.clear();
    shortName_.clear();
    children_.clear();
    modified_ = found_ = false;
    if (owner_)
        owner_->indexed_ = false;
}

void TgxTreeElement::SetRawId(qint64 value) {
    rawId_ = value;
    if (owner_)
        owner_->indexed_ = false;
}

void TgxTreeElement::SetId(qint64 value) {
    id_ = value;
    if (owner_)
        owner_->indexed_ = false;
}

void TgxTreeElement::SetName(const QString& value) {
    if (value != name_) {
        name_ = value;
        modified_ = true;
    }
}

void TgxTreeElement::SetShortName(const QString& value) {
    if (value != shortName_) {
        shortName_ = value;
        modified_ = true;
    }
}

void TgxTreeElement::SetParent(TgxTreeElement* value) {
    if (value == parent_)
        return;
    if (parent_) {
        auto& siblings = parent_->children_;
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [this](const TgxTreeElement* child) { return child->id_ == id_; });
        if (it != siblings.end())
            siblings.erase(it);
        parentRawId_ = -1;
    }
    if (value) {
        const bool there = std::any_of(value->children_.begin(), value->children_.end(),
                                       [this](const TgxTreeElement* child) { return child->id_ == id_; });
        if (!there && owner_)
            if (TgxTreeElement* found = owner_->FindElement(id_))
                value->children_.push_back(found);
        parentRawId_ = value->rawId_;
    }
    parent_ = value;
    modified_ = true;
}

int TgxTreeElement::Index() const {
    return owner_ ? owner_->IndexOf(*this) : -1;
}

QString TgxTreeElement::DisplayText() const {
    QString text = name_;
    if (owner_ && owner_->DisplayTextProperCase() && !text.isEmpty())
        text[0] = text[0].toUpper();
    if (owner_ && owner_->DisplayTextInsertId()) {
        const QString id = owner_->DisplayTextAlignId() && owner_->MaxIdLength() > 0
                               ? StrZero(id_, owner_->MaxIdLength())
                               : QString::number(id_);
        text = Format("[%s] %s", id, text);
    }
    if (owner_ && owner_->OnGetDisplayText())
        owner_->OnGetDisplayText()(*this, text);
    return text;
}

TgxTreeElement* TgxTreeElement::GetNextSibling() const {
    if (!parent_)
        return nullptr;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i] == this)
            return siblings[i + 1];
    return parent_->GetNextSibling();
}

TgxTreeElement* TgxTreeElement::GetNextElement() const {
    return children_.empty() ? GetNextSibling() : children_.front();
}

void TgxTreeElement::Assign(const TgxTreeElement* source) {
    Clear();
    if (!source)
        return;
    owner_ = source->owner_;
    rawId_ = source->rawId_;
    id_ = source->id_;
    parentRawId_ = source->parentRawId_;
    parent_ = source->parent_;
    name_ = source->name_;
    shortName_ = source->shortName_;
    children_ = source->children_;
    modified_ = source->modified_;
    found_ = source->found_;
}

QString TgxTreeElement::ItemsAsString(bool recursive) const {
    QString text;
    for (const TgxTreeElement* child : children_) {
        text += QString::number(child->id_) + ',';
        if (recursive && !child->children_.empty())
            text += child->ItemsAsString(true) + ',';
    }
    text.chop(1);
    return text;
}

// Collections.

TgxTreeElements::TgxTreeElements() : root_(std::make_unique<TgxTreeElement>(this)) {
    Clear();
}

TgxTreeElements::~TgxTreeElements() = default;

std::unique_ptr<TgxTreeElement> TgxTreeElements::GetElementClass() {
    return std::make_unique<TgxTreeElement>(this);
}

std::unique_ptr<TgxTreeElement> TgxTreeElements::NewElement() {
    return GetElementClass();
}

void TgxTreeElements::Clear() {
    ++generation_;
    descript_.clear();
    loaded_ = false;
    refreshEnabled_ = true;
    locatedIndex_ = -1;
    maxIdLength_ = 0;
    insertId_ = alignId_ = false;
    properCase_ = true;
    elements_.clear();
    root_->Clear();
    indexed_ = false;
}

const ElementIndex& TgxTreeElements::index(bool byRawId) {
    if (!indexed_) {
        byIdMade_ = byRawIdMade_ = false;
        indexed_ = true;
    }
    bool& made = byRawId ? byRawIdMade_ : byIdMade_;
    ElementIndex& index = byRawId ? byRawId_ : byId_;
    if (!made) {
        index.assign(elements_, byRawId);
        made = true;
    }
    return index;
}

void TgxTreeElements::CheckLoaded() {
    if (!loading_ && !loaded_)
        Load();
}

void TgxTreeElements::Load() {
    if (loading_)
        return;
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    ++generation_;
    DoLoad();
    loaded_ = true;
}

void TgxTreeElements::Save() {
    if (saving_)
        return;
    saving_ = true;
    const auto done = qScopeGuard([this] { saving_ = false; });
    DoSave();
}

void TgxTreeElements::Refresh() {
    if (!refreshEnabled_)
        return;
    Load();
    refreshEnabled_ = false;
}

int TgxTreeElements::ElementCount() {
    CheckLoaded();
    return static_cast<int>(elements_.size());
}

TgxTreeElement& TgxTreeElements::Elements(int index) {
    CheckLoaded();
    return *elements_.at(index);
}

TgxTreeElement* TgxTreeElements::FindElement(qint64 id) {
    CheckLoaded();
    return index(false).find(id);
}

TgxTreeElement* TgxTreeElements::FindByRawId(qint64 rawId) {
    CheckLoaded();
    return index(true).find(rawId);
}

int TgxTreeElements::IndexOf(const TgxTreeElement& element) const {
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].get() == &element)
            return static_cast<int>(i);
    return -1;
}

int TgxTreeElements::IndexOf(qint64 id) const {
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i]->id_ == id)
            return static_cast<int>(i);
    return -1;
}

TgxTreeElement& TgxTreeElements::Append(std::unique_ptr<TgxTreeElement> element) {
    elements_.push_back(std::move(element));
    indexed_ = false;
    return *elements_.back();
}

TgxTreeElement& TgxTreeElements::AddNew(TgxTreeElement* parent) {
    std::unique_ptr<TgxTreeElement> made = GetElementClass();
    made->SetId(GetMaxId());
    TgxTreeElement& element = Append(std::move(made));
    element.SetParent(parent ? parent : root_.get());
    return element;
}

namespace {

/// The element and everything below it, each after its children, the last child first.
void collectBranch(TgxTreeElement& element, std::vector<TgxTreeElement*>& branch) {
    for (int i = element.ItemCount() - 1; i >= 0; --i)
        collectBranch(element.Items(i), branch);
    branch.push_back(&element);
}

} // namespace

void TgxTreeElements::Remove(TgxTreeElement& element) {
    // The whole branch leaves the list in one pass over it: a region of ten thousand streets goes at once.
    std::vector<TgxTreeElement*> branch;
    collectBranch(element, branch);
    element.SetParent(nullptr);
    for (TgxTreeElement* one : branch) {
        one->children_.clear();
        if (one->parent_) {
            one->parent_ = nullptr;
            one->parentRawId_ = -1;
        }
        one->modified_ = true;
    }
    const std::unordered_set<const TgxTreeElement*> leaving(branch.begin(), branch.end());
    std::unordered_map<const TgxTreeElement*, std::unique_ptr<TgxTreeElement>> taken;
    std::vector<std::unique_ptr<TgxTreeElement>> kept;
    kept.reserve(elements_.size());
    for (auto& one : elements_)
        if (leaving.contains(one.get()))
            taken.emplace(one.get(), std::move(one));
        else
            kept.push_back(std::move(one));
    elements_ = std::move(kept);
    indexed_ = false;
    // Elements read from the database are kept to be deleted there, in the order they were taken.
    for (TgxTreeElement* one : branch)
        if (auto found = taken.find(one); found != taken.end() && found->second->rawId_ >= 0)
            deleted_.push_back(std::move(found->second));
}

void TgxTreeElements::LinkParents() {
    const ElementIndex& byRawId = index(true);
    for (const auto& element : elements_) {
        TgxTreeElement* parent = element->parentRawId_ >= 0 ? byRawId.find(element->parentRawId_) : nullptr;
        // A chain of parents that comes back to the element hangs it under the root.
        // A walk longer than the collection has gone round a loop that the element only hangs from.
        std::size_t steps = 0;
        for (const TgxTreeElement* up = parent; up && steps <= elements_.size();
             up = up->parentRawId_ >= 0 ? byRawId.find(up->parentRawId_) : nullptr, ++steps) {
            if (up == element.get()) {
                parent = nullptr;
                break;
            }
            if (up->parent_ == root_.get())
                break;
        }
        const qint64 kept = element->parentRawId_;
        element->parent_ = parent ? parent : root_.get();
        element->parent_->children_.push_back(element.get());
        element->parentRawId_ = kept;
    }
}

qint64 TgxTreeElements::GetMaxId() {
    qint64 largest = 0;
    for (const auto& element : elements_)
        largest = std::max(largest, element->id_);
    return largest + 1;
}

bool TgxTreeElements::Locate(const QString& text) {
    for (int i = locatedIndex_ + 1; i < static_cast<int>(elements_.size()); ++i)
        if (elements_[i]->name_.contains(text, Qt::CaseInsensitive)) {
            locatedIndex_ = i;
            return true;
        }
    return locatedIndex_ >= 0;
}

TgxTreeElement* TgxTreeElements::Located() const {
    return locatedIndex_ >= 0 && locatedIndex_ < static_cast<int>(elements_.size()) ? elements_[locatedIndex_].get()
                                                                                    : nullptr;
}

void TgxTreeElements::FindReset(bool found) {
    for (const auto& element : elements_)
        element->found_ = found;
}

bool TgxTreeElements::find(TgxTreeElement& element, const QString& text, const QStringList& words) {
    bool matches;
    if (onCompare_) {
        matches = onCompare_(element, text, words);
    } else {
        matches = element.children_.empty();
        const QString shown = element.DisplayText();
        for (const QString& word : words)
            matches = matches && shown.contains(word, Qt::CaseInsensitive);
    }
    bool child = false;
    for (TgxTreeElement* one : element.children_)
        child = find(*one, text, words) || child;
    element.found_ = matches || child;
    return element.found_;
}

void TgxTreeElements::Find(const QString& text) {
    QStringList words;
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        words << text.mid(1, text.size() - 2);
    else
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
            words << word.trimmed();
    find(*root_, text, words);
}

void TgxTreeElements::Find(qint64 id) {
    FindReset(false);
    for (TgxTreeElement* element = FindElement(id); element; element = element->parent_)
        element->found_ = true;
}

} // namespace kivo::lookups
