#include "plan/form/dialogs/elements_dialog.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "framework/ui/placement.h"
#include "plan/form/dialogs/form_grid.h"
#include "plan/form/dialogs/window_file.h"
#include "plan/form/sections/table_bar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSplitter>

namespace kivo {
namespace {

constexpr auto textElement = "Текстовое содержимое";
constexpr auto fileElement = "Ссылка на файл";

std::vector<TGridRecord> elementColumns() {
    std::vector<TGridRecord> columns(4);
    columns[0].Caption = "Тип элемента";
    columns[0].type_ = TControlType::ctComboBox;
    columns[0].items = QStringList{textElement, fileElement};
    columns[1].Caption = textElement;
    columns[1].subtype = ColumnPicker::Memo;
    columns[2].Caption = fileElement;
    columns[2].subtype = ColumnPicker::File;
    columns[2].mask = "Все файлы (*.*)|*.*";
    // Filed for a file whose name has none, as a file gave it.
    columns[3].Caption = "Расширение (если имя без него)";
    for (const int picked : {1, 2}) {
        columns[picked].type_ = TControlType::ctButtonEdit;
        columns[picked].typed = false;
    }
    return columns;
}

/// One of the two lists under its buttons.
class ElementList : public QWidget {
public:
    ElementList(QWidget* parent, const QString& name, const QString& caption, FormContext& form,
                const std::vector<TrecElem>& elements)
        : QWidget(parent) {
        for (const TrecElem& element : elements)
            rows_.push_back(
                {element.style == 0 ? textElement : fileElement, element.text, element.path, element.extension});
        auto* bar = new TableBar(this, name, form.ui);
        bar->addButton("AddBtn", "add", "Добавить элемент", [this] { grid_->addRow({textElement}); });
        bar->addButton("DelBtn", "delete", "Удалить элемент", [this] { grid_->deleteRows(); });
        bar->addButton("ZoomBtn", "best-fit", "Показать все", [this] { grid_->bestFit(170); });
        grid_ = new TXSDFormGrid(this, name, form, elementColumns(), TXSDFormGrid::Use::Plain);
        grid_->showRows(&rows_);
        grid_->bestFit(170);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        layout->setSpacing(scaled(2));
        layout->addLayout(captionLine(new QLabel(caption, this), bar));
        layout->addWidget(grid_);
    }

    std::vector<TrecElem> elements() {
        grid_->commitEditor();
        std::vector<TrecElem> result;
        for (const Row& row : rows_) {
            TrecElem& element = result.emplace_back();
            element.style = V2S(row[0]) == fileElement ? 1 : 0;
            element.text = V2S(row[1]);
            element.path = V2S(row[2]);
            element.extension = Trim(V2S(row[3]));
        }
        return result;
    }

private:
    std::vector<Row> rows_;
    TXSDFormGrid* grid_ = nullptr;
};

class TfrmElem : public Dialog {
public:
    TfrmElem(FormContext& form, const QString& title, const SurroundingElements& elements)
        : Dialog("frmElem", "Элементы структуры", 745, 442), splitter(new QSplitter(Qt::Vertical, this)),
          before(new ElementList(splitter, "before", "Перед таблицей", form, elements.before)),
          after(new ElementList(splitter, "after", "После таблицы", form, elements.after)) {
        auto* heading = new QLabel(title, this);
        heading->setObjectName("title");
        heading->setTextFormat(Qt::PlainText);
        heading->setWordWrap(true);
        QFont bold = font();
        bold.setBold(true);
        heading->setFont(bold);
        splitter->setChildrenCollapsible(false);
        splitter->setHandleWidth(scaled(8));
        body().addWidget(heading);
        body().addWidget(splitter, 1);
    }

    void setUpperHeight(int pixels) {
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({pixels, 1});
    }

    QSplitter* const splitter;
    ElementList* const before;
    ElementList* const after;
};

} // namespace

bool editElements(FormContext& form, const QString& title, SurroundingElements& elements) {
    TfrmElem dialog(form, title, elements);
    // Its own numbers: 1 unless the window was maximised, and the height of the upper list.
    const WindowFile file("NumBtnPars.ini", 2);
    if (const QList<int> numbers = file.restore(dialog); !numbers.isEmpty()) {
        dialog.setWindowState(numbers[0] == 1 ? Qt::WindowNoState : Qt::WindowMaximized);
        dialog.setUpperHeight(numbers[1]);
    }
    const bool accepted = dialog.run();
    if (accepted)
        elements = {dialog.before->elements(), dialog.after->elements()};
    runGuarded(form.ui, [&] { file.write({dialog.isMaximized() ? 0 : 1, dialog.before->height()}, dialog); });
    return accepted;
}

} // namespace kivo
