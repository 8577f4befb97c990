#include "framework/lookups/lookup_edits.h"

// The model of a classifier's tree as the tree editor shows it, narrowed by the words typed into it.

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/lookups/klasses.h"

#include <QCollator>
#include <QFont>
#include <QLocale>

#include <bit>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kivo::lookups {

using namespace kivo::schema;

namespace {

/// Appends a text of Latin and Cyrillic letters one byte each (Cyrillic from 0x80 on, so that no two letters share a
/// byte); false, and nothing appended, for a text with another letter.
bool appendBytes(QStringView text, std::string& bytes) {
    const std::size_t kept = bytes.size();
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80)
            bytes += static_cast<char>(code);
        else if (code >= 0x400 && code < 0x460)
            bytes += static_cast<char>(0x80 + (code - 0x400));
        else {
            bytes.resize(kept);
            return false;
        }
    }
    return true;
}

/// The bytes kept after the last text, so that a search may read sixteen at a time past the end of any.
constexpr std::size_t searchPadding = 16;

/// Whether the text holds the word. A name is a few dozen letters: sixteen places at a time are tried for the word's
/// first and last letter together, and only the places where both stand are compared whole.
bool holdsBytes(const char* text, std::size_t size, std::string_view word) {
    if (word.size() > size)
        return false;
    const std::size_t places = size - word.size() + 1;
    const auto same = [&](std::size_t at) {
        for (std::size_t i = 1; i + 1 < word.size(); ++i)
            if (text[at + i] != word[i])
                return false;
        return true;
    };
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(word.front());
    const __m128i last = _mm_set1_epi8(word.back());
    for (std::size_t at = 0; at < places; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + word.size() - 1));
        unsigned both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        if (places - at < 16)
            both &= (1u << (places - at)) - 1;
        for (; both; both &= both - 1)
            if (same(at + static_cast<std::size_t>(std::countr_zero(both))))
                return true;
    }
    return false;
#else
    for (std::size_t at = 0; at < places; ++at)
        if (text[at] == word.front() && text[at + word.size() - 1] == word.back() && same(at))
            return true;
    return false;
#endif
}

const QCollator& collator() {
    static const QCollator russianOrder = [] {
        QCollator order{QLocale(QLocale::Russian, QLocale::Russia)};
        order.setCaseSensitivity(Qt::CaseInsensitive);
        order.setNumericMode(true);
        return order;
    }();
    return russianOrder;
}

} // namespace

void ElementTreeModel::setElements(TgxTreeElements* elements) {
    beginResetModel();
    elements_ = elements;
    nodes_.clear();
    marks_.clear();
    nodeElements_.clear();
    matched_.clear();
    nodeOf_.clear();
    bytes_.clear();
    codes_.clear();
    codeBytes_.reset();
    texts_.clear();
    rows_.clear();
    rowOf_.clear();
    words_.clear();
    byteWords_.clear();
    inCodes_.clear();
    foundCount_ = 0;
    if (elements_) {
        const int width = elements_->MaxIdLength();
        generation_ = elements_->Generation();
        nodes_.reserve(elements_->ElementCount());
        nodeElements_.reserve(elements_->ElementCount());
        // In pre-order, so that a search runs through memory once and meets the elements in their order.
        std::vector<std::pair<TgxTreeElement*, int>> path{{&elements_->Root(), -1}};
        std::vector<int> next{0};
        while (!path.empty()) {
            TgxTreeElement* element = path.back().first;
            int& child = next.back();
            if (child >= element->ItemCount()) {
                path.pop_back();
                next.pop_back();
                continue;
            }
            TgxTreeElement& item = element->Items(child++);
            const QString code = StrZero(item.Id(), width).toCaseFolded();
            const QString name = item.Name().toCaseFolded();
            nodeOf_.insert(&item, static_cast<int>(nodes_.size()));
            const std::size_t start = bytes_.size(), codeStart = codes_.size();
            if (code.size() <= std::numeric_limits<quint8>::max() && appendBytes(code, codes_) &&
                appendBytes(name, bytes_)) {
                for (std::size_t at = codeStart; at < codes_.size(); ++at)
                    codeBytes_.set(static_cast<unsigned char>(codes_[at]));
                nodes_.push_back({path.back().second, static_cast<int>(start),
                                  static_cast<unsigned>(bytes_.size() - start), static_cast<int>(codeStart),
                                  static_cast<quint8>(codes_.size() - codeStart), false});
            } else {
                codes_.resize(codeStart);
                // The code and the name in one text, apart by a character that no word holds.
                const QString text = code + QChar(0) + name;
                nodes_.push_back({path.back().second, static_cast<int>(texts_.size()),
                                  static_cast<unsigned>(text.size()), 0, 0, true});
                texts_ += text;
            }
            nodeElements_.push_back(&item);
            path.emplace_back(&item, static_cast<int>(nodes_.size()) - 1);
            next.push_back(0);
        }
        bytes_.append(searchPadding, '\0');
        codes_.append(searchPadding, '\0');
        marks_.assign(nodes_.size(), {});
        mark(false, {});
    }
    endResetModel();
}

bool ElementTreeModel::stale() const {
    return elements_ && elements_->Generation() != generation_;
}

bool ElementTreeModel::holds(const Node& node, int word) const {
    if (node.wide)
        return QStringView(texts_).mid(node.start, node.length).contains(words_[word]);
    const std::optional<std::string>& bytes = byteWords_[word];
    if (!bytes)
        return false;
    // No word holds the character between the code and the name: it lies in one or the other.
    return holdsBytes(bytes_.data() + node.start, node.length, *bytes) ||
           (inCodes_[word] && holdsBytes(codes_.data() + node.code, node.codeLength, *bytes));
}

void ElementTreeModel::raise(int node) {
    if (found(node))
        return;
    marks_[node].found = search_;
    ++foundCount_;
    for (int up = nodes_[node].parent;; up = nodes_[up].parent) {
        if (up < 0) {
            rootFound_ = true;
            return;
        }
        marks_[up].foundChild = search_;
        if (found(up))
            return;
        marks_[up].found = search_;
        ++foundCount_;
    }
}

void ElementTreeModel::mark(bool within, const std::vector<int>& tried) {
    // An element with children is found when one of them is, else when it matches by itself; a leaf when it matches.
    // The marks stay in the model: an element learns its own when it is shown.
    if (++search_ == 0) {
        // After 65535 searches the numbers start again, and no old mark may pass for a new one.
        marks_.assign(nodes_.size(), {});
        search_ = 1;
    }
    rootFound_ = false;
    foundCount_ = 0;
    const auto matches = [&](int node) {
        for (const int word : tried)
            if (!holds(nodes_[node], word))
                return false;
        return true;
    };
    // In node order, so that a walk reads through memory once.
    if (within) {
        std::size_t kept = 0;
        for (const int node : matched_)
            if (matches(node)) {
                matched_[kept++] = node;
                raise(node);
            }
        matched_.resize(kept);
    } else {
        matched_.clear();
        for (int node = 0; node < static_cast<int>(nodes_.size()); ++node)
            if (matches(node)) {
                matched_.push_back(node);
                raise(node);
            }
    }
}

bool ElementTreeModel::isFound(const TgxTreeElement* element) const {
    const auto found = nodeOf_.constFind(element);
    return found != nodeOf_.constEnd() && this->found(*found);
}

bool ElementTreeModel::hasFoundChild(const TgxTreeElement* element) const {
    if (elements_ && element == &elements_->Root())
        return rootFound_;
    const auto found = nodeOf_.constFind(element);
    return found != nodeOf_.constEnd() && this->foundChild(*found);
}

void ElementTreeModel::narrow(const QStringList& words) {
    beginResetModel();
    const QStringList before = std::exchange(words_, {});
    byteWords_.clear();
    inCodes_.clear();
    for (const QString& word : words)
        if (!word.isEmpty() && !word.contains(QChar(0))) {
            words_ << word.toCaseFolded();
            std::string bytes;
            byteWords_.push_back(appendBytes(words_.back(), bytes) ? std::optional(bytes) : std::nullopt);
            inCodes_.push_back(std::all_of(bytes.begin(), bytes.end(),
                                           [this](char c) { return codeBytes_.test(static_cast<unsigned char>(c)); }));
        }
    // A text that holds each word now holds each word before when every word before lies within one of now: a key
    // typed onto a word, or a word added, finds among what was found. A word kept as it was needs no second look.
    const bool within = std::all_of(before.begin(), before.end(), [this](const QString& old) {
        return std::any_of(words_.begin(), words_.end(), [&old](const QString& now) { return now.contains(old); });
    });
    std::vector<int> tried;
    for (int i = 0; i < words_.size(); ++i)
        if (!within || !before.contains(words_[i]))
            tried.push_back(i);
    rows_.clear();
    rowOf_.clear();
    // The same words again find the same.
    if (!within || !tried.empty())
        mark(within, tried);
    endResetModel();
}

TgxTreeElement* ElementTreeModel::firstLeaf() const {
    // The nodes lie depth first in element order, and a node shown without children is one that matches by itself.
    for (const int node : matched_)
        if (!foundChild(node))
            return nodeElements_[node];
    return nullptr;
}

QString ElementTreeModel::nodeText(const TgxTreeElement& element) const {
    const int width = elements_ ? elements_->MaxIdLength() : 0;
    return Format("[%s] %s", StrZero(element.Id(), width), UCaseFirst(element.Name()));
}

const std::vector<TgxTreeElement*>& ElementTreeModel::rows(TgxTreeElement* parent) const {
    auto found = rows_.find(parent);
    if (found != rows_.end())
        return *found;
    std::vector<TgxTreeElement*> children;
    for (int i = 0; i < parent->ItemCount(); ++i) {
        TgxTreeElement& child = parent->Items(i);
        child.SetFound(isFound(&child));
        if (child.Found())
            children.push_back(&child);
    }
    // Shown in the order of their texts, in the Russian alphabet.
    std::vector<std::pair<QCollatorSortKey, TgxTreeElement*>> keyed;
    keyed.reserve(children.size());
    for (TgxTreeElement* child : children)
        keyed.emplace_back(collator().sortKey(nodeText(*child)), child);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (int i = 0; i < static_cast<int>(keyed.size()); ++i) {
        children[i] = keyed[i].second;
        rowOf_.insert(children[i], i);
    }
    return *rows_.insert(parent, std::move(children));
}

TgxTreeElement* ElementTreeModel::element(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TgxTreeElement*>(index.internalPointer()) : nullptr;
}

QModelIndex ElementTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!elements_ || column != 0 || row < 0)
        return {};
    TgxTreeElement* owner = parent.isValid() ? element(parent) : &elements_->Root();
    const auto& children = rows(owner);
    return row < static_cast<int>(children.size()) ? createIndex(row, 0, children[row]) : QModelIndex();
}

QModelIndex ElementTreeModel::parent(const QModelIndex& child) const {
    TgxTreeElement* item = element(child);
    TgxTreeElement* up = item ? item->Parent() : nullptr;
    if (!up || up->IsRoot())
        return {};
    rows(up->Parent() ? up->Parent() : &elements_->Root());
    return createIndex(rowOf_.value(up, 0), 0, up);
}

int ElementTreeModel::rowCount(const QModelIndex& parent) const {
    if (!elements_ || parent.column() > 0)
        return 0;
    return static_cast<int>(rows(parent.isValid() ? element(parent) : &elements_->Root()).size());
}

bool ElementTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!elements_)
        return false;
    // Answered without making the rows: a branch is filled when it is opened.
    return hasFoundChild(parent.isValid() ? element(parent) : &elements_->Root());
}

QModelIndex ElementTreeModel::indexOf(TgxTreeElement* target) const {
    if (!elements_ || !target || target->IsRoot() || !isFound(target))
        return {};
    std::vector<TgxTreeElement*> path;
    for (TgxTreeElement* step = target; step && !step->IsRoot(); step = step->Parent())
        path.push_back(step);
    QModelIndex index;
    TgxTreeElement* owner = &elements_->Root();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        rows(owner);
        if (!rowOf_.contains(*it))
            return {};
        index = createIndex(rowOf_.value(*it), 0, *it);
        owner = *it;
    }
    return index;
}

QVariant ElementTreeModel::data(const QModelIndex& index, int role) const {
    const TgxTreeElement* item = element(index);
    if (!item)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return nodeText(*item);
    if (role == Qt::FontRole && !words_.isEmpty() && !item->Parent()->IsRoot() && !hasChildren(index)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

} // namespace kivo::lookups
