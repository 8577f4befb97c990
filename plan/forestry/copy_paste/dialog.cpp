#include "plan/forestry/copy_paste/dialog.h"

#include "framework/core/ui.h"
#include "plan/document/document.h"
#include "plan/forestry/copy_paste/fill_grid.h"
#include "plan/forestry/session/classifiers.h"
#include "plan/forestry/workbook/import.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>

namespace kivo::forest {
namespace {

/// The dialog: a grid of the section's columns, its location in five, and the buttons that work on it.
class TfrmCopyPaste : public QDialog {
public:
    TfrmCopyPaste(TComplexControl& section, const ClassifierCache& classifiers, Ui& ui, QWidget* parent)
        : QDialog(parent), section_(section), classifiers_(classifiers), ui_(ui), grid_(section) {
        setObjectName("frmCopyPaste");
        setWindowTitle("Заполнение \"" + section.Caption + "\"");
        auto* layout = new QVBoxLayout(this);
        auto* buttons = new QHBoxLayout;
        layout->addLayout(buttons);
        const auto button = [&](const char* name, const QString& caption, const QString& hint, auto action) {
            auto* pushed = new QPushButton(caption, this);
            pushed->setObjectName(name);
            pushed->setToolTip(hint);
            buttons->addWidget(pushed);
            connect(pushed, &QPushButton::clicked, this, [this, action] {
                runGuarded(ui_, [&] {
                    readGrid();
                    action();
                    showGrid();
                });
            });
        };
        button("cxButton1", "Заполнить", "Перенести строки в таблицу", [this] {
            if (grid_.transfer(section_, classifiers_, ui_))
                accept();
        });
        button("cxButton2", "Вставить", "Вставить строки из буфера обмена", [this] { paste(); });
        button("cxButton3", "Проверить", "Очистить ячейки, которые таблица не примет",
               [this] { grid_.check(section_, classifiers_); });
        button("cxButton4", "Очистить", "Очистить выбранные строки", [this] { grid_.clear(selectedRows()); });
        button("cxButton5", "Ширина", "Подобрать ширину колонок", [] {});
        button("cxButton6", "Загрузить таблицу рубок", "Загрузить таблицу рубок из книги", [this] { loadCuttings(); });
        buttons->addStretch();

        table_ = new QTableWidget(this);
        table_->setObjectName("cxGrid1");
        table_->setSelectionBehavior(QAbstractItemView::SelectItems);
        table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table_->verticalHeader()->hide();
        layout->addWidget(table_);
        connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
            clickedRow_ = row;
            clickedColumn_ = column;
        });
        showGrid();
        resize(900, 500);
    }

    int clickedRow_ = -1;
    int clickedColumn_ = -1;

private:
    void paste() {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QString refusal = grid_.paste(clickedRow_, clickedColumn_ < 0 ? -1 : clickedColumn_,
                                            data && data->hasText() ? data->text() : QString());
        if (!refusal.isEmpty())
            ui_.Note(refusal);
    }

    void loadCuttings() {
        const QString path = ui_.openFile("Введите имя файла MS Excel для импорта", section_.document().workFolder(),
                                          "Все файлы (*.xls*);;Книги (*.xlsx *.xls *.ods *.fods)");
        if (path.isEmpty())
            return;
        grid_.loadCuttingTable(openImportBook(path), classifiers_, ui_);
    }

    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        for (const QTableWidgetSelectionRange& range : table_->selectedRanges())
            for (int row = range.topRow(); row <= range.bottomRow(); ++row)
                rows.push_back(row);
        return rows;
    }

    void readGrid() {
        for (int row = 0; row < grid_.rowCount() && row < table_->rowCount(); ++row)
            for (int column = 1; column < grid_.columnCount(); ++column)
                if (const QTableWidgetItem* item = table_->item(row, column))
                    grid_.setText(row, column, item->text());
    }

    void showGrid() {
        table_->setColumnCount(grid_.columnCount());
        table_->setRowCount(grid_.rowCount());
        for (int column = 0; column < grid_.columnCount(); ++column) {
            auto* header = new QTableWidgetItem(grid_.columns()[size_t(column)].caption);
            header->setToolTip(grid_.columns()[size_t(column)].hint);
            table_->setHorizontalHeaderItem(column, header);
        }
        for (int row = 0; row < grid_.rowCount(); ++row)
            for (int column = 0; column < grid_.columnCount(); ++column) {
                auto* item = new QTableWidgetItem(grid_.text(row, column));
                if (column == 0) {
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    item->setBackground(palette().button());
                }
                table_->setItem(row, column, item);
            }
        table_->resizeColumnsToContents();
    }

    TComplexControl& section_;
    const ClassifierCache& classifiers_;
    Ui& ui_;
    FillGrid grid_;
    QTableWidget* table_ = nullptr;
};

} // namespace

void ShowCopyPaste(TComplexControl& section, Ui& ui, QWidget* parent) {
    const TComplexControl* found = section.document().ControlByXSDPath(section.XSDPath);
    if (!found || found->type_ != TControlType::ctGrid || !section.table())
        return;
    const ClassifierCache classifiers(classifierFolder(section.document().description()));
    TfrmCopyPaste dialog(section, classifiers, ui, parent);
    dialog.exec();
}

} // namespace kivo::forest
