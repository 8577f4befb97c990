#include "plan/form/defaults/defaults_dialogs.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "framework/ui/guard.h"
#include "plan/document/defaults/control_defaults.h"
#include "plan/document/document.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocument>

namespace kivo {
namespace {

/// Shows each text on one line, and whole as its hint.
void showLines(QListWidget& list, const QStringList& lines, bool withBoxes = false) {
    list.clear();
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(oneLine(line), &list);
        item->setToolTip(Qt::convertFromPlainText(line, Qt::WhiteSpaceNormal));
        if (withBoxes)
            item->setCheckState(Qt::Unchecked);
    }
}

/// The editor of remembered values. Drop-down lists ask the store each time they open, so they follow by themselves.
class TfrmEditDefaults : public Dialog {
public:
    TfrmEditDefaults(TFieldPrompts& store, const TComplexControl& control, Ui& ui)
        : Dialog("editDefaults", "Умолчания для \"" + control.Caption + '"', 520, 337), store_(store) {
        auto* panels = new QHBoxLayout;
        body().addLayout(panels);
        cancelButton().hide();
        if (control.XSDgr) {
            QListWidget* columns = addPanel(*panels, "columns", ui, [this] { store_.forgetAll(path_); });
            QStringList captions;
            for (const TGridRecord& column : control.XSDgr->columns()) {
                captions << column.Caption;
                paths_ << column.XSDPath;
            }
            showLines(*columns, captions);
            connectGuarded(columns, &QListWidget::currentRowChanged, this, ui, [this, columns] {
                path_ = paths_.value(columns->currentRow());
                showValues();
            });
        } else {
            path_ = control.XSDPath;
            paths_ << path_;
        }
        values_ = addPanel(*panels, "values", ui, [this] { store_.forget(path_, {values_->currentRow()}); });
        connectGuarded(addButton("deleteAll", "Удалить все умолчания"), &QPushButton::clicked, this, ui, [this] {
            for (const QString& path : paths_)
                store_.forgetAll(path);
            showValues();
        });
        showValues();
    }

private:
    QListWidget* addPanel(QHBoxLayout& panels, const QString& name, Ui& ui, const std::function<void()>& remove) {
        auto* list = new QListWidget(this);
        list->setObjectName(name);
        auto* button = new QPushButton("Удалить", this);
        button->setObjectName(name + "Delete");
        button->setAutoDefault(false);
        connectGuarded(button, &QPushButton::clicked, this, ui, [this, remove] {
            remove();
            showValues();
        });
        auto* panel = new QVBoxLayout;
        panel->addWidget(list);
        panel->addWidget(button, 0, Qt::AlignLeft);
        panels.addLayout(panel);
        return list;
    }

    void showValues() { showLines(*values_, store_.values(path_)); }

    TFieldPrompts& store_;
    QStringList paths_;
    QString path_; ///< whose values are shown
    QListWidget* values_ = nullptr;
};

/// Lines with check boxes, and buttons that change the store's ticked entries and leave the dialog open.
class TfrmCheckLB : public Dialog {
public:
    TfrmCheckLB(TFieldPrompts& store, Ui& ui, std::function<QStringList()> lines)
        : Dialog("checkRecords", "Отметьте объекты для выбора", 520, 289), store_(store), ui_(ui),
          lines_(std::move(lines)) {
        list_->setObjectName("lines");
        body().addWidget(list_);
        showLines(*list_, lines_(), true);
    }

    void addCommand(const QString& name, const QString& caption, std::function<void(const QList<int>&)> command) {
        connectGuarded(addButton(name, caption), &QPushButton::clicked, this, ui_, [this, command] {
            if (!ticked().isEmpty()) {
                command(ticked());
                showLines(*list_, lines_(), true);
                store_.Save();
            } else if (list_->count() > 0) {
                ui_.Note("Не выбрана ни одна запись.");
            }
        });
    }

    QList<int> ticked() const {
        QList<int> rows;
        for (int row = 0; row < list_->count(); ++row) {
            if (list_->item(row)->checkState() == Qt::Checked)
                rows << row;
        }
        return rows;
    }

private:
    TFieldPrompts& store_;
    Ui& ui_;
    std::function<QStringList()> lines_;
    QListWidget* list_ = new QListWidget(this);
};

} // namespace

void ShowEditDefaults(TFieldPrompts& store, const TComplexControl& control, Ui& ui) {
    TfrmEditDefaults(store, control, ui).run();
    store.Save();
}

void chooseStoredRecords(TFieldPrompts& store, TComplexControl& section, Ui& ui) {
    std::vector<XmlNode> listed;
    const auto recordsAt = [&](const QList<int>& lines) {
        std::vector<XmlNode> records;
        for (int line : lines)
            records.push_back(listed.at(line));
        return records;
    };
    TfrmCheckLB dialog(store, ui, [&] {
        listed = storedRecords(store, section);
        QStringList lines;
        for (const XmlNode& record : listed)
            lines << (record.hasAttr("Marked") ? "* " : "") + RecordCaption(section, record);
        return lines;
    });
    dialog.addCommand("delete", "Удалить", [&](const QList<int>& lines) {
        for (const XmlNode& record : recordsAt(lines))
            record.remove();
    });
    dialog.addCommand("mark", "Выбирать по умолчанию",
                      [&](const QList<int>& lines) { markRecord(listed.at(lines.front())); });
    if (dialog.run())
        loadRecords(section, recordsAt(dialog.ticked()));
}

std::optional<QString> chooseRememberedText(TFieldPrompts& store, const QString& xsdPath, Ui& ui) {
    TfrmCheckLB dialog(store, ui, [&] { return store.values(xsdPath); });
    dialog.addCommand("delete", "Удалить", [&](const QList<int>& lines) { store.forget(xsdPath, lines); });
    if (!dialog.run() || dialog.ticked().isEmpty())
        return std::nullopt;
    return store.values(xsdPath).value(dialog.ticked().front()).replace("$$", "\n");
}

} // namespace kivo
