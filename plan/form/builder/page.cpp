#include "plan/form/builder/page.h"

#include "framework/ui/guard.h"
#include "framework/ui/placement.h"
#include "plan/form/builder/fields.h"
#include "plan/form/sections/sections.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>

namespace kivo {
namespace {

using enum TControlType;

struct ControlKind {
    TControlType type;
    ControlWidgets (*build)(TComplexControl&, FormContext&, QWidget*);
    bool captionAtLeft;
};

constexpr ControlKind controlKinds[] = {
    {ctComboBox, CreateComboBox, true},
    {ctCheckText, CreateCheckText, true},
    {ctCheckBox, CreateCheckBox, false},
    {ctMemo, CreateMemo, true},
    {ctDateEdit, CreateDateEdit, true},
    {ctButtonEdit, CreateButtonEdit, true},
    {ctColorComboBox, CreateColorComboBox, true},
    {ctOpenDialog, CreateOpenDialog, true},
    {ctGrid, CreateGrid, false},
    {ctChoice, CreateChoice, true},
    {ctSelectSection, CreateSelectSection, false},
    {ctVirtualGrid, CreateVirtualGrid, false},
};

const ControlKind* kindOf(const TComplexControl& control) {
    const auto* found = std::ranges::find(controlKinds, control.type_, &ControlKind::type);
    return found == std::end(controlKinds) ? nullptr : found;
}

/// A control of a kind that a layer above supplies, under a line for its errors.
ControlWidgets createSupplied(TComplexControl& control, FormContext& form, QWidget* parent) {
    const auto builder = form.extensions.controlKinds.find(control.type_);
    if (builder == form.extensions.controlKinds.end())
        return {};
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins({});
    layout->addWidget(new CaptionLabel(block, control, true));
    QWidget* editor = builder->second(control, form, block);
    nameEditor(*editor, control);
    const int height = designedHeight(control, control.type_ == ctMdo ? 200 : 300);
    editor->setMinimumHeight(std::max(height, editor->minimumSizeHint().height()));
    layout->addWidget(editor, 1);
    return {nullptr, block, true};
}

int captionColumnWidth(const std::vector<TGroupControl*>& groups) {
    constexpr int MaxGroupWidth = 260;
    const QFontMetrics metrics(QApplication::font());
    int width = scaled(100);
    for (const TGroupControl* group : groups) {
        for (const TComplexControl* control : group->controls) {
            if (const ControlKind* kind = kindOf(*control); kind && kind->captionAtLeft)
                width = std::max(width, metrics.horizontalAdvance(control->xnode.attr("Caption")) + scaled(7));
        }
    }
    return std::min(width, scaled(MaxGroupWidth));
}

/// One section: its title, the box "Заполнить раздел" when it is optional, and its controls.
class GroupView : public QWidget {
public:
    GroupView(TGroupControl& group, FormContext& form, int captionWidth, QWidget* parent)
        : QWidget(parent), group_(group), document_(form.document), rows_(new QGridLayout) {
        setObjectName("group_" + QString::number(group.id));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        layout->addWidget(makeTitle());
        layout->addLayout(rows_, 1);
        rows_->setContentsMargins(scaled(6), 0, group.list ? 0 : scaled(6), 0);
        rows_->setVerticalSpacing(scaled(5));
        rows_->setColumnStretch(1, 1);

        if (group.conditional) {
            chBox_ = new QCheckBox("Заполнить раздел", this);
            chBox_->setObjectName(objectName() + "_check");
            rows_->addWidget(chBox_, nextRow_++, 0, 1, 2, Qt::AlignLeft);
            connectGuarded(chBox_, &QCheckBox::toggled, this, form.ui,
                           [this] { group_.setChecked(chBox_->isChecked()); });
        }
        CreateControls(form, captionWidth);
        EnableGroupControls();
        document_.subscribe(this, [this](const Change& change) {
            const bool recordChanged = group_.list && change.control == &group_.list->owner();
            if (change.kind == Change::Kind::Layout || recordChanged)
                EnableGroupControls();
        });
    }

    bool grows() const { return grows_; }

private:
    struct Line {
        const TComplexControl* control;
        QWidget* caption;
        ControlWidgets widgets;
    };

    QLabel* makeTitle() {
        title_ = new QLabel(this);
        title_->setObjectName(objectName() + "_title");
        title_->setTextFormat(Qt::PlainText);
        title_->setWordWrap(true);
        QFont bold = font();
        bold.setBold(true);
        title_->setFont(bold);
        // A section of a record page is set off more lightly than the list that holds it.
        QColor band = palette().color(QPalette::Active, QPalette::Highlight);
        band.setAlpha(group_.list ? 20 : 45);
        QPalette colors;
        colors.setColor(QPalette::Window, band);
        title_->setPalette(colors);
        title_->setAutoFillBackground(true);
        title_->setContentsMargins(scaled(6), scaled(4), scaled(6), scaled(4));
        return title_;
    }

    void CreateControls(FormContext& form, int captionWidth) {
        for (TComplexControl* control : group_.controls) {
            const ControlKind* kind = kindOf(*control);
            Line line{control, nullptr, (kind ? kind->build : createSupplied)(*control, form, this)};
            if (QWidget* field = line.widgets.field) {
                line.caption = new CaptionLabel(this, *control);
                line.caption->setFixedWidth(captionWidth);
                const bool tall = control->type_ == ctMemo;
                rows_->addWidget(line.caption, nextRow_, 0, tall ? Qt::AlignTop : Qt::Alignment());
                const bool narrow = field->maximumWidth() < QWIDGETSIZE_MAX;
                rows_->addWidget(field, nextRow_++, 1, narrow ? Qt::AlignLeft : Qt::Alignment());
                addReason(*control, *field);
            }
            if (line.widgets.block) {
                rows_->setRowStretch(nextRow_, line.widgets.grows);
                rows_->addWidget(line.widgets.block, nextRow_++, 0, 1, 2);
                grows_ |= line.widgets.grows;
            }
            lines_.push_back(std::move(line));
        }
    }

    void EnableGroupControls() {
        title_->setText(group_.caption());
        title_->setHidden(group_.caption().isEmpty());
        setHidden(!group_.visible());
        setEnabled(group_.enabled() && (!group_.list || group_.list->recordCount() > 0));
        if (chBox_) {
            const QSignalBlocker quiet(chBox_);
            chBox_->setChecked(group_.checked());
        }
        for (const Line& line : lines_) {
            const bool enabled = document_.isEnabled(*line.control);
            const ControlWidgets& widgets = line.widgets;
            if (widgets.setEnabled)
                widgets.setEnabled(enabled);
            for (QWidget* widget : {line.caption, widgets.field, widgets.setEnabled ? nullptr : widgets.block}) {
                if (widget)
                    widget->setEnabled(enabled);
            }
        }
    }

    /// A field that the description disables says why below it, in grey.
    void addReason(const TComplexControl& control, QWidget& field) {
        const QString reason = disabledReason(control);
        if (reason.isEmpty())
            return;
        auto* note = new QLabel(reason, this);
        note->setObjectName(control.ControlName + "_reason");
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setEnabled(false);
        field.setToolTip(reason);
        rows_->addWidget(note, nextRow_++, 1);
    }

    TGroupControl& group_;
    Document& document_;
    QGridLayout* rows_;
    int nextRow_ = 0;
    QLabel* title_ = nullptr;
    QCheckBox* chBox_ = nullptr;
    std::vector<Line> lines_;
    bool grows_ = false;
};

} // namespace

QWidget* FillPage(const std::vector<TGroupControl*>& groups, FormContext& form, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(scaled(12));
    const int captionWidth = captionColumnWidth(groups);
    for (TGroupControl* group : groups) {
        // Tables share the page's spare height, and a section that is to fill the page takes nearly all of it.
        auto* view = new GroupView(*group, form, captionWidth, page);
        layout->addWidget(view, !view->grows() ? 0 : group->Align == 1 ? 1000 : 100);
    }
    layout->addStretch(1);
    return page;
}

} // namespace kivo
