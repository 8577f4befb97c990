#include "plan/editor/manager/manager.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/ini_file.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "plan/document/storage/catalog.h"
#include "plan/editor/widgets.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace kivo {
namespace {

constexpr int dataFileRole = Qt::UserRole;

QString handOffFile() {
    return GetMyDocumentsPath() + "vrKivo.ini";
}

QString windowStateFile() {
    return GetTempPath2() + "VrManager.ini";
}

/// Runs something that only keeps a convenience for later, and must not stand in the way of opening a document.
void ifPossible(const std::function<void()>& action) {
    try {
        action();
    } catch (const EgxException&) {
    }
}

class TfrmManager : public Dialog {
public:
    TfrmManager(const DocumentKinds& kinds, Ui& ui)
        : Dialog("manager", "Менеджер документов", 820, 480), kinds_(kinds), ui_(ui) {
        tree_->setHeaderLabels({"Документ", "Изменен", "Рабочая папка"});
        tree_->setTextElideMode(Qt::ElideRight); // a name is read from its beginning
        tree_->setColumnWidth(0, scaled(360));
        tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        body().addWidget(hint_);
        body().addWidget(tree_);
        okButton().setText("Открыть");
        cancelButton().setText("Закрыть");
        addCommand("create", "Создать...", "new", [this] { create(); });
        addCommand("openFile", "Открыть файл...", "folder", [this] { openFile(); });
        drop_ = addCommand("drop", "Убрать из списка", "delete", [this] { dropEntry(); });
        connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { enableCommands(); });
        connect(tree_, &QTreeWidget::itemDoubleClicked, &okButton(), &QPushButton::click);

        const IniFile state(windowStateFile());
        const QSize size(state.ReadInteger("Window", "Width", 0), state.ReadInteger("Window", "Height", 0));
        // Only the size is remembered: the manager opens centred on the window it belongs to.
        if (!size.isEmpty())
            resize(size.boundedTo(screen()->availableSize()));
        showCatalog();
        tree_->setFocus();
    }

    ~TfrmManager() override {
        tree_->disconnect(this);
        ifPossible([this] {
            IniFile state(windowStateFile());
            state.WriteInteger("Window", "Width", width());
            state.WriteInteger("Window", "Height", height());
            state.save();
        });
    }

    std::optional<DocumentChoice> choice;

    void accept() override {
        runGuarded(ui_, [this] { openDataFile(currentFile()); });
    }

private:
    QPushButton* addCommand(const char* name, const QString& caption, const char* picture, std::function<void()> run) {
        QPushButton* button = addButton(name, caption);
        button->setIcon(icon(picture));
        connectGuarded(button, &QPushButton::clicked, this, ui_, std::move(run));
        return button;
    }

    void showCatalog() {
        tree_->clear();
        try {
            fillTree(Catalog());
        } catch (const EgxException& error) {
            const QString kept = setAside(Catalog::defaultFile());
            ui_.Note("Не удалось прочитать каталог документов. Сами документы не пострадали: их открывает кнопка "
                     "«Открыть файл».\n\n" +
                         error.message() +
                         (kept.isEmpty() ? QString() : Format("\n\nПрежний каталог сохранен как \"%s\".", kept)),
                     DialogType::Warning);
        }
        tree_->expandAll();
        hint_->setVisible(tree_->topLevelItemCount() == 0);
        if (tree_->topLevelItemCount() > 0)
            tree_->setCurrentItem(tree_->topLevelItem(0)->child(0));
        enableCommands();
    }

    void fillTree(const Catalog& catalog) {
        const std::vector<CatalogItem> items = catalog.items();
        for (const QString& path : catalog.lastDocuments()) {
            const auto item = std::ranges::find(items, path, &CatalogItem::Path);
            addEntry("Последние документы", path,
                     item == items.end() ? QStringList() : item->values + QStringList(item->SchemaType),
                     item == items.end() ? QString() : item->SchemaType);
        }
        for (const CatalogItem& item : items)
            addEntry(item.SchemaType, item.Path, item.values, item.SchemaType);
    }

    QTreeWidgetItem* group(const QString& caption) {
        if (const auto found = tree_->findItems(caption, Qt::MatchExactly); !found.isEmpty())
            return found.front();
        auto* item = new QTreeWidgetItem(tree_, {caption});
        item->setFirstColumnSpanned(true);
        item->setIcon(0, icon("folder"));
        return item;
    }

    void addEntry(const QString& groupCaption, const QString& path, const QStringList& values,
                  const QString& kindCaption) {
        const QFileInfo file(resolvePath(path));
        // Named by its work folder, which the user chose; the values that the kind records, such as a date, follow.
        // An example's folder is named by the program, so the example is named by its kind.
        QDir parent = file.dir();
        const bool example = parent.cdUp() && parent.dirName() == "Примеры Киво" && !kindCaption.isEmpty();
        const QString folder = example ? "Пример: " + kindCaption : file.dir().dirName();
        QStringList shown = values;
        if (example)
            shown.removeAll(kindCaption);
        const QString caption = shown.isEmpty() ? folder : folder + " — " + oneLine(shown.join(", "));
        const QString changed = file.exists() ? file.lastModified().toString("dd.MM.yyyy hh:mm") : "файл не найден";
        auto* item = new QTreeWidgetItem(group(groupCaption), {caption, changed, file.path()});
        item->setIcon(0, icon(file.exists() ? "document" : "error"));
        item->setData(0, dataFileRole, path);
        item->setToolTip(0, caption.toHtmlEscaped());
        item->setToolTip(2, path.toHtmlEscaped());
    }

    QString currentFile() const {
        return tree_->currentItem() ? tree_->currentItem()->data(0, dataFileRole).toString() : QString();
    }

    void enableCommands() {
        okButton().setEnabled(!currentFile().isEmpty());
        drop_->setEnabled(!currentFile().isEmpty());
    }

    void create() {
        if (const auto kind = chooseKind(kinds_)) {
            choice = {*kind};
            Dialog::accept();
        }
    }

    void openFile() {
        openDataFile(ui_.openFile("Открыть документ", GetMyDocumentsPath(), "Файлы данных редактора (*.xml)"));
    }

    void openDataFile(const QString& dataFile) {
        if (dataFile.isEmpty())
            return;
        choice = {kinds_.ofDataFile(dataFile), dataFile};
        ifPossible([&] { writeLines(handOffFile(), {choice->kind.file, dataFile}, TextEncoding::Utf8); });
        Dialog::accept();
    }

    void dropEntry() {
        const QString dataFile = currentFile();
        if (!ui_.Ask(Format("Убрать документ \"%s\" из списка? Его файлы останутся на диске.", dataFile)))
            return;
        Catalog catalog;
        catalog.remove(dataFile);
        catalog.save();
        showCatalog();
    }

    const DocumentKinds& kinds_;
    Ui& ui_;
    QLabel* hint_ = wrappedLabel(this, "Сохраненных документов пока нет. Нажмите «Создать», чтобы начать новый.");
    QTreeWidget* tree_ = namedChild<QTreeWidget>(this, "documents");
    QPushButton* drop_ = nullptr;
};

} // namespace

std::optional<DocumentChoice> showManager(const DocumentKinds& kinds, Ui& ui) {
    removeFile(handOffFile());
    TfrmManager manager(kinds, ui);
    manager.run();
    return manager.choice;
}

std::optional<DocumentChoice> readHandOffFile(const DocumentKinds& kinds) {
    if (!FileExists(handOffFile()))
        return std::nullopt;
    // Only the description's name counts, so it may be given below "XSDSchemes" as well as below "Apps64".
    const QStringList lines = readLines(handOffFile());
    const auto kind = kinds.bySchema(ExtractFileName(Trim(lines.value(0))));
    return kind ? std::optional(DocumentChoice{*kind, Trim(lines.value(1))}) : std::nullopt;
}

} // namespace kivo
