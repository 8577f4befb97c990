#include "dictionary/windows/views.h"

#include "dictionary/windows/conversion_window.h"
#include "dictionary/windows/row_form.h"

#include "framework/core/text.h"
#include "framework/database/connections.h"
#include "framework/database/dataset.h"
#include "framework/database/ddl.h"
#include "framework/database/provider.h"
#include "framework/database/queries.h"
#include "framework/lookups/field_editors.h"
#include "framework/lookups/lookup_service.h"
#include "framework/lookups/units.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "framework/ui/table_view.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo::dictionary {

using schema::TjzObjects;
using schema::TjzTable;
using schema::TjzTables;

namespace {

constexpr int baseNameRole = Qt::UserRole;
const QString windowTitle = "Словарь данных";

/// Views whose infos are of these groups share a window: the tables, the rows, the schema's other objects, the
/// conversion.
int groupOf(const TgxViewInfo& info) {
    if (dynamic_cast<const TablesViewInfo*>(&info))
        return 0;
    if (dynamic_cast<const ConversionViewInfo*>(&info))
        return 3;
    return dynamic_cast<const RowsViewInfo*>(&info) ? 1 : 2;
}

DictionaryWindowManager* managerOf(const TgxViewInfo& info) {
    return dynamic_cast<DictionaryWindowManager*>(info.GetManager());
}

const schema::TjzCustomSchema* schemaOf(const TgxPropertyObject* object) {
    const auto* custom = dynamic_cast<const schema::TjzCustomObject*>(object);
    return custom ? custom->GetSchema() : nullptr;
}

QPushButton* button(QWidget* parent, QLayout* layout, const QString& name, const QString& caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(name);
    layout->addWidget(made);
    return made;
}

QShortcut* shortcut(QWidget* form, const QKeySequence& keys, const std::function<void()>& run) {
    auto* made = new QShortcut(keys, form);
    made->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(made, &QShortcut::activated, form, run);
    return made;
}

/// The data set model of a rows view: a refused value is told under the grid instead of escaping the editor, and the
/// cell's editor opens again with what was typed, for the user to mend.
class RowsModel : public db::DataSetModel {
public:
    RowsModel(db::DataSet& dataSet, QLabel& status, TableView& grid, std::function<void()> edited)
        : DataSetModel(dataSet), status_(status), grid_(&grid), edited_(std::move(edited)) {}

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        try {
            const bool done = DataSetModel::setData(index, value, role);
            if (done)
                edited_();
            return done;
        } catch (const EgxException& error) {
            status_.setText(error.message());
            QTimer::singleShot(0, grid_, [grid = grid_, cell = QPersistentModelIndex(index), value] {
                if (!grid || !cell.isValid() || grid->model() != cell.model())
                    return;
                grid->setCurrentIndex(cell);
                grid->edit(cell);
                if (QWidget* editor = grid->indexWidget(cell))
                    if (const QMetaProperty typed = editor->metaObject()->userProperty(); typed.isValid())
                        typed.write(editor, value);
            });
            return false;
        }
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == TableView::refusalRole && index.isValid())
            return dataSet().field(index.column()).refusal;
        return DataSetModel::data(index, role);
    }

private:
    QLabel& status_;
    QPointer<TableView> grid_;
    std::function<void()> edited_;
};

struct RowsForm : TgxForm {
    TableView* grid = nullptr;
    QLabel* status = nullptr;
    QPushButton* save = nullptr;
    QPushButton* add = nullptr;
    QPushButton* drop = nullptr;
    QPushButton* rowForm = nullptr;
};

} // namespace

// The manager.

DictionaryWindowManager::DictionaryWindowManager(QWidget* defaultForm, db::TgxConnection& connection)
    : MdiWindowManager(defaultForm, &infos_), connection_(connection) {
    registerDictionaryViews(infos_);
}

DictionaryWindowManager::~DictionaryWindowManager() {
    // The views' editors use the look-ups: the views go first.
    CloseAllView();
}

void DictionaryWindowManager::attachLookups(schema::TjzSchema* schema) {
    units_.reset();
    lookups_.reset();
    if (!schema)
        return;
    try {
        lookups_ = std::make_unique<lookups::TgxLookupService>(schema);
    } catch (const EgxException&) {
        // Without look-ups the rows show their stored values and plain editors.
        lookups_.reset();
    }
    try {
        // Areas keep their units whatever the look-ups could do.
        units_ = std::make_unique<lookups::TgxUnits>(schema);
        lookups::addAreaUnits(*units_);
    } catch (const EgxException&) {
        units_.reset();
    }
}

lookups::EditorContext DictionaryWindowManager::editorContext() const {
    return {.service = lookups_.get(), .units = units_.get()};
}

void DictionaryWindowManager::arrange() {
    QMdiArea* area = mdiArea();
    if (!area)
        return;
    const QRect room = area->viewport()->rect();
    const int left = std::max(room.width() / 4, std::min(room.width() / 2, 220));
    for (int i = 0; i < GetWindowCount(); ++i) {
        auto* child = qobject_cast<QMdiSubWindow*>(GetWindow(i).GetForm());
        if (!child)
            continue;
        bool tables = false;
        for (int v = 0; v < GetWindow(i).GetViewCount(); ++v)
            tables = tables || dynamic_cast<TablesViewInfo*>(GetWindow(i).GetView(v).ViewInfo());
        child->showNormal();
        child->setGeometry(tables ? QRect(0, 0, left, room.height())
                                  : QRect(left, 0, room.width() - left, room.height()));
    }
}

TgxView& DictionaryWindowManager::showObject(TgxViewInfoClass infoClass, TgxPropertyObject* object, bool activate) {
    if (TgxView* shown = ViewByObject(object, infoClass)) {
        if (activate)
            ActivateView(*shown);
        else
            shown->SetVisible(true);
        return *shown;
    }
    std::unique_ptr<TgxViewInfo> info = TgxViewInfo::Create(infoClass, this);
    const int group = groupOf(*info);
    TgxWindow* window = nullptr;
    for (int i = 0; i < GetWindowCount() && !window; ++i)
        for (int v = 0; v < GetWindow(i).GetViewCount(); ++v)
            if (const TgxViewInfo* other = GetWindow(i).GetView(v).ViewInfo(); other && groupOf(*other) == group) {
                window = &GetWindow(i);
                break;
            }
    IgxShowOption option = GetDefaultShowOption(info.get());
    option->SetOpenNewWindow(!window);
    info->SetObject_(object);
    TgxView& view = activate ? ShowInfo(std::move(info), window, option) : AddView(std::move(info), window, option);
    // A new window takes its place beside the others.
    if (!window)
        arrange();
    return view;
}

void DictionaryWindowManager::closeSchemaViews(const void* schema) {
    for (int i = GetWindowCount() - 1; i >= 0; --i) {
        if (i >= GetWindowCount())
            continue;
        TgxWindow& window = GetWindow(i);
        for (int v = window.GetViewCount() - 1; v >= 0; --v) {
            if (IndexOfWindow(window) < 0 || v >= window.GetViewCount())
                break;
            TgxView& view = window.GetView(v);
            if (view.ViewInfo() && schemaOf(view.ViewInfo()->GetObject_()) == schema)
                CloseView(view);
        }
    }
}

void registerDictionaryViews(TgxViewInfoManager& infos) {
    for (TgxViewInfoClass one : {&TablesViewInfo::staticDescriptor(), &RowsViewInfo::staticDescriptor(),
                                 &FieldsViewInfo::staticDescriptor(), &RelationsViewInfo::staticDescriptor(),
                                 &UsersViewInfo::staticDescriptor(), &RolesViewInfo::staticDescriptor()})
        infos.RegisterInfoClass(*one);
}

// Tables.

const ClassDescriptor& TablesViewInfo::staticDescriptor() {
    static const ClassDescriptor info = viewInfoClass<TablesViewInfo>(
        "TvrTablesViewInfo", TgxViewInfo::staticDescriptor(),
        {.objectClass = &TjzTables::staticDescriptor(),
         .defaultCaption = "Таблицы",
         .formClass = [](TgxViewInfo& shown) {
             auto& info = static_cast<TablesViewInfo&>(shown);
             auto* form = new TgxForm;
             form->setObjectName("TablesForm");
             auto* layout = new QVBoxLayout(form);
             auto* list = new QListWidget(form);
             list->setObjectName("TablesList");
             layout->addWidget(list);
             auto* buttons = new QHBoxLayout;
             layout->addLayout(buttons);
             QPushButton* rows = button(form, buttons, "RowsBtn", "&Строки");
             QPushButton* fields = button(form, buttons, "FieldsBtn", "&Поля");
             QObject::connect(rows, &QPushButton::clicked, form, [&info] { info.openCurrent(true); });
             QObject::connect(fields, &QPushButton::clicked, form, [&info] {
                 if (QListWidgetItem* item = info.list()->currentItem())
                     if (TjzTable* table = info.tables()->GetTableByBaseName(item->data(baseNameRole).toString()))
                         managerOf(info)->showObject(&FieldsViewInfo::staticDescriptor(), &table->Fields());
             });
             QObject::connect(list, &QListWidget::itemActivated, form, [&info] { info.openCurrent(true); });
             QObject::connect(list, &QListWidget::currentItemChanged, form, [&info](QListWidgetItem* item) {
                 if (item && info.ofDatabase())
                     info.openCurrent(false);
             });
             return form;
         }});
    return info;
}

TjzTables* TablesViewInfo::tables() const {
    return dynamic_cast<TjzTables*>(GetObject_());
}

bool TablesViewInfo::ofDatabase() const {
    const DictionaryWindowManager* manager = managerOf(*this);
    return manager && tables() && manager->connection().Schema() &&
           tables() == &manager->connection().Schema()->Tables() &&
           manager->connection().State() == db::TgxConnectionState::jzsOpen;
}

QListWidget* TablesViewInfo::list() const {
    return const_cast<TablesViewInfo*>(this)->GetForm()->findChild<QListWidget*>("TablesList");
}

QString TablesViewInfo::Caption() const {
    if (!tables())
        return DefaultCaption();
    const DictionaryWindowManager* manager = managerOf(*this);
    const QString file = manager ? manager->sourceName(schemaOf(tables())) : QString();
    return ofDatabase() || file.isEmpty() ? "Таблицы базы данных" : "Таблицы: " + file;
}

void TablesViewInfo::ReadParams() {
    TgxViewInfo::ReadParams();
    fill();
}

void TablesViewInfo::Refresh() {
    fill();
    TgxViewInfo::Refresh();
}

void TablesViewInfo::fill() {
    QListWidget* shown = list();
    const QSignalBlocker blocking(shown);
    shown->clear();
    if (!tables())
        return;
    for (int i = 0; i < tables()->Count(); ++i) {
        const TjzTable& table = *tables()->GetItem(i);
        const QString baseName = table.GetBaseName();
        auto* item = new QListWidgetItem(table.Title().isEmpty() ? baseName : table.Title(), shown);
        item->setData(baseNameRole, baseName);
        item->setToolTip(baseName);
    }
    GetForm()->findChild<QPushButton*>("RowsBtn")->setEnabled(ofDatabase());
}

void TablesViewInfo::openCurrent(bool activate) {
    QListWidgetItem* item = list()->currentItem();
    DictionaryWindowManager* manager = managerOf(*this);
    TjzTable* table = item && tables() ? tables()->GetTableByBaseName(item->data(baseNameRole).toString()) : nullptr;
    if (!table || !manager)
        return;
    if (!ofDatabase()) {
        if (activate)
            manager->showObject(&FieldsViewInfo::staticDescriptor(), &table->Fields());
        return;
    }
    // A pick replaces the rows of the last pick unless they were changed; Enter keeps them.
    if (!activate && !manager->ViewByObject(table, &RowsViewInfo::staticDescriptor()))
        for (int i = 0; i < manager->GetWindowCount(); ++i)
            for (int v = 0; v < manager->GetWindow(i).GetViewCount(); ++v)
                if (auto* rows = dynamic_cast<RowsViewInfo*>(manager->GetWindow(i).GetView(v).ViewInfo());
                    rows && rows->preview && !rows->pending()) {
                    rows->SetObject_(table);
                    rows->GetView()->SetVisible(true);
                    rows->GetView()->RefreshCaption();
                    manager->GetWindow(i).UpdateCaptionWindow();
                    return;
                }
    const bool shown = manager->ViewByObject(table, &RowsViewInfo::staticDescriptor()) != nullptr;
    TgxView& view = manager->showObject(&RowsViewInfo::staticDescriptor(), table, activate);
    if (auto* rows = dynamic_cast<RowsViewInfo*>(view.ViewInfo()))
        rows->preview = activate ? false : rows->preview || !shown;
}

// The other collections.

namespace {

/// The words for the values of the kinds that the lists show; any other value as it is named.
QString valueInWords(const QString& name) {
    static const QHash<QString, QString> words{
        {"fdInteger", "целое"},
        {"fdInt64", "целое (64 бита)"},
        {"fdDecimal", "десятичное"},
        {"fdMoney", "денежное"},
        {"fdFloat", "вещественное"},
        {"fdDatetime", "дата и время"},
        {"fdString", "строка"},
        {"fdText", "текст"},
        {"fdChar", "символы"},
        {"fdImage", "изображение"},
        {"fdSmallImage", "малое изображение"},
        {"fdGraphic", "графика"},
        {"fdBit", "да/нет"},
        {"fdGUID", "идентификатор (GUID)"},
        {"fdXML", "XML"},
        {"fdDate", "дата"},
        {"rtPhysical", "физическая"},
        {"rtVisual", "визуальная"},
        {"rtFunctional", "функциональная"},
        {"rtGraphical", "графическая"},
        {"drRestrict", "запретить"},
        {"drCascade", "каскадно"},
        {"drSetNull", "очистить"},
        {"drSetDefault", "значение по умолчанию"},
        {"atUnknown", "не задан"},
        {"atDatabase", "база данных"},
        {"atOs", "учётная запись системы"},
        {"atNetwork", "сеть"},
        {"atProxy", "через посредника"},
    };
    return words.value(name, name);
}

} // namespace

QString ObjectsViewInfo::Caption() const {
    return DefaultCaption();
}

void ObjectsViewInfo::ReadParams() {
    TgxViewInfo::ReadParams();
    TgxForm* form = GetForm();
    auto* grid = form->findChild<TableView*>("ObjectsView");
    auto* model = qobject_cast<QStandardItemModel*>(grid->model());
    const std::vector<std::pair<QString, QString>> shown = columns();
    model->clear();
    model->setColumnCount(static_cast<int>(shown.size()));
    for (int c = 0; c < model->columnCount(); ++c)
        model->setHeaderData(c, Qt::Horizontal, shown[c].second);
    auto* objects = dynamic_cast<TjzObjects*>(GetObject_());
    for (int i = 0; objects && i < objects->Count(); ++i) {
        const schema::TjzObject* object = objects->GetItem(i);
        QList<QStandardItem*> row;
        for (const auto& [name, caption] : shown) {
            const Property* property = object->descriptor().PropertyByName(name);
            QString text;
            if (property && property->readable() && !property->secret) {
                const Variant value = property->get(*object);
                text = property->kind == PropertyKind::Boolean       ? (V2B(value) ? "да" : "нет")
                       : property->kind == PropertyKind::Enumeration ? valueInWords(V2S(value))
                                                                     : V2S(value);
            }
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            row << item;
        }
        model->appendRow(row);
    }
    grid->bestFit();
}

namespace {

TgxViewInfoClassInfo objectsClass(const ClassDescriptor& objects, const QString& caption) {
    return {.objectClass = &objects, .defaultCaption = caption, .formClass = [](TgxViewInfo&) {
                auto* form = new TgxForm;
                form->setObjectName("ObjectsForm");
                auto* layout = new QVBoxLayout(form);
                auto* grid = new TableView(form, "ObjectsView");
                grid->setModel(new QStandardItemModel(grid));
                layout->addWidget(grid);
                return form;
            }};
}

} // namespace

const ClassDescriptor& FieldsViewInfo::staticDescriptor() {
    static const ClassDescriptor info =
        viewInfoClass<FieldsViewInfo>("TvrFieldsViewInfo", TgxViewInfo::staticDescriptor(),
                                      objectsClass(schema::TjzFields::staticDescriptor(), "Поля"));
    return info;
}

QString FieldsViewInfo::Caption() const {
    const auto* fields = dynamic_cast<const TjzObjects*>(GetObject_());
    const auto* table = fields ? dynamic_cast<const TjzTable*>(fields->Owner()) : nullptr;
    return table ? "Поля: " + (table->Title().isEmpty() ? table->GetBaseName() : table->Title()) : DefaultCaption();
}

std::vector<std::pair<QString, QString>> FieldsViewInfo::columns() const {
    return {{"BaseName", "Имя"},
            {"Title", "Заголовок"},
            {"DataType", "Тип"},
            {"Length", "Длина"},
            {"Allownull", "Может быть пустым"},
            {"Hint", "Подсказка"}};
}

const ClassDescriptor& RelationsViewInfo::staticDescriptor() {
    static const ClassDescriptor info =
        viewInfoClass<RelationsViewInfo>("TvrRelationsViewInfo", TgxViewInfo::staticDescriptor(),
                                         objectsClass(schema::TjzRelations::staticDescriptor(), "Связи"));
    return info;
}

std::vector<std::pair<QString, QString>> RelationsViewInfo::columns() const {
    return {{"BaseName", "Имя"},
            {"Title", "Заголовок"},
            {"RelationType", "Вид"},
            {"DeleteRole", "При удалении"},
            {"UpdateRole", "При изменении"}};
}

const ClassDescriptor& UsersViewInfo::staticDescriptor() {
    static const ClassDescriptor info =
        viewInfoClass<UsersViewInfo>("TvrUsersViewInfo", TgxViewInfo::staticDescriptor(),
                                     objectsClass(schema::TjzUsers::staticDescriptor(), "Пользователи"));
    return info;
}

std::vector<std::pair<QString, QString>> UsersViewInfo::columns() const {
    return {{"BaseName", "Имя"},
            {"Title", "Полное имя"},
            {"Email", "Почта"},
            {"AuthenticationType", "Вход"},
            {"Locked", "Заблокирован"}};
}

const ClassDescriptor& RolesViewInfo::staticDescriptor() {
    static const ClassDescriptor info =
        viewInfoClass<RolesViewInfo>("TvrRolesViewInfo", TgxViewInfo::staticDescriptor(),
                                     objectsClass(schema::TjzRoles::staticDescriptor(), "Роли"));
    return info;
}

std::vector<std::pair<QString, QString>> RolesViewInfo::columns() const {
    return {{"BaseName", "Имя"}, {"Title", "Заголовок"}, {"Remarka", "Примечание"}};
}

// The conversion.

namespace {

/// The page of the conversion window: when the window closes itself (its button "Закрыть", or the end of a run that
/// was asked to close), the page asks the window manager over the bus to close its view.
class ConversionForm : public TgxForm {
public:
    ConversionForm(std::vector<std::pair<QString, QString>> databases, const db::TgxConnection* connection) {
        setObjectName("ConversionForm");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        window_ = new ConversionWindow(std::move(databases), connection, this);
        layout->addWidget(window_);
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close)
            QTimer::singleShot(0, this, [this] {
                if (window_->isHidden() && ViewInfo() && ViewInfo()->GetView()) {
                    TgxWindowMessage request(ViewInfo()->GetView(), nullptr, wmViewClosed,
                                             TgxMessageDirection::mdAction);
                    gxMessageManager().SendMessage(request);
                }
            });
        return TgxForm::eventFilter(watched, event);
    }

private:
    ConversionWindow* window_;
};

} // namespace

const ClassDescriptor& ConversionViewInfo::staticDescriptor() {
    static const ClassDescriptor info = viewInfoClass<ConversionViewInfo>(
        "TvrConversionViewInfo", TgxViewInfo::staticDescriptor(),
        {.defaultCaption = "Конвертация выписок в хранилище", .formClass = [](TgxViewInfo& shown) -> TgxForm* {
             DictionaryWindowManager* manager = managerOf(shown);
             return new ConversionForm(manager && manager->databases ? manager->databases()
                                                                     : std::vector<std::pair<QString, QString>>{},
                                       manager ? &manager->connection() : nullptr);
         }});
    return info;
}

ConversionWindow* ConversionViewInfo::window() const {
    return const_cast<ConversionViewInfo*>(this)->GetForm()->findChild<ConversionWindow*>();
}

bool ConversionViewInfo::CanClose() {
    ConversionWindow* shown = window();
    if (shown && shown->running()) {
        // The file being converted is rolled back; the page goes once the run has ended.
        shown->cancel();
        return false;
    }
    return true;
}

// Rows.

RowsViewInfo::RowsViewInfo() = default;

RowsViewInfo::~RowsViewInfo() {
    closeQuery();
}

const ClassDescriptor& RowsViewInfo::staticDescriptor() {
    static const ClassDescriptor info = viewInfoClass<RowsViewInfo>(
        "TvrRowsViewInfo", TgxViewInfo::staticDescriptor(),
        {.objectClass = &TjzTable::staticDescriptor(),
         .defaultCaption = "Строки",
         .formClass = [](TgxViewInfo& shown) -> TgxForm* {
             auto& info = static_cast<RowsViewInfo&>(shown);
             auto* form = new RowsForm;
             form->setObjectName("RowsForm");
             auto* layout = new QVBoxLayout(form);
             auto* buttons = new QHBoxLayout;
             layout->addLayout(buttons);
             form->add = button(form, buttons, "AddRowBtn", "&Добавить строку");
             form->drop = button(form, buttons, "DropRowBtn", "&Убрать новую строку");
             form->drop->setToolTip("Убрать новую, ещё не сохранённую строку (Ctrl+Del)");
             form->save = button(form, buttons, "SaveBtn", "&Сохранить");
             QPushButton* revert = button(form, buttons, "RevertBtn", "&Отменить изменения");
             QPushButton* refresh = button(form, buttons, "RefreshBtn", "О&бновить");
             form->rowForm = button(form, buttons, "RowFormBtn", "&Форма строки");
             form->rowForm->setToolTip("Все поля текущей строки (Alt+Enter)");
             buttons->addStretch();
             form->grid = new TableView(form, "RowsView");
             layout->addWidget(form->grid, 1);
             form->status = new QLabel(form);
             form->status->setObjectName("RowsStatusLbl");
             form->status->setWordWrap(true);
             layout->addWidget(form->status);
             QObject::connect(form->add, &QPushButton::clicked, form, [&info] { info.addRow(); });
             QObject::connect(form->drop, &QPushButton::clicked, form, [&info] { info.dropNewRow(); });
             QObject::connect(form->save, &QPushButton::clicked, form, [&info] { info.save(); });
             QObject::connect(revert, &QPushButton::clicked, form, [&info] { info.revert(); });
             QObject::connect(form->rowForm, &QPushButton::clicked, form, [&info] { info.showRowForm(); });
             QObject::connect(refresh, &QPushButton::clicked, form, [&info] {
                 if (!info.pending())
                     info.revert();
             });
             shortcut(form, QKeySequence::Save, [&info] { info.save(); });
             shortcut(form, QKeySequence::Refresh, [&info] {
                 if (!info.pending())
                     info.revert();
             });
             shortcut(form, Qt::Key_Insert, [&info] { info.addRow(); });
             shortcut(form, QKeySequence("Ctrl+Del"), [&info] { info.dropNewRow(); });
             for (const char* keys : {"Alt+Return", "Alt+Enter"})
                 shortcut(form, QKeySequence(keys), [&info] { info.showRowForm(); });
             return form;
         }});
    return info;
}

TjzTable* RowsViewInfo::table() const {
    return dynamic_cast<TjzTable*>(GetObject_());
}

TableView* RowsViewInfo::grid() const {
    return static_cast<RowsForm*>(const_cast<RowsViewInfo*>(this)->GetForm())->grid;
}

db::TgxConnection* RowsViewInfo::connection() const {
    DictionaryWindowManager* manager = managerOf(*this);
    return manager ? &manager->connection() : nullptr;
}

QString RowsViewInfo::Caption() const {
    const TjzTable* shown = table();
    if (!shown)
        return DefaultCaption();
    return (shown->Title().isEmpty() ? shown->GetBaseName() : shown->Title()) + (pending() ? " *" : "");
}

db::DataSet* RowsViewInfo::dataSet() const {
    return query_ ? query_->Dataset() : nullptr;
}

bool RowsViewInfo::pending() const {
    return query_ && query_->Dataset() && query_->Dataset()->pending();
}

void RowsViewInfo::closeQuery() {
    // The editors hold the data set: they go before it.
    if (FormIfAny())
        for (int c = 0; c < grid()->horizontalHeader()->count(); ++c)
            grid()->setItemDelegateForColumn(c, nullptr);
    for (const QPointer<QObject>& old : std::exchange(delegates_, {}))
        delete old.data();
    if (FormIfAny())
        grid()->setModel(nullptr);
    model_.reset();
    if (query_ && connection())
        connection()->CloseQuery(query_);
    query_ = nullptr;
}

void RowsViewInfo::ReadParams() {
    TgxViewInfo::ReadParams();
    auto* form = static_cast<RowsForm*>(GetForm());
    closeQuery();
    db::TgxConnection* open = connection();
    if (!table() || !open || open->State() != db::TgxConnectionState::jzsOpen)
        return;
    try {
        query_ = open->OpenQuery(*table());
    } catch (const EgxException& error) {
        form->status->setText(error.message());
        return;
    }
    if (!query_ || !query_->Dataset())
        return;
    db::DataSet& rows = *query_->Dataset();
    model_ = std::make_unique<RowsModel>(rows, *form->status, *form->grid, [this] {
        preview = false;
        if (GetView())
            GetView()->RefreshCaption();
    });
    form->grid->setModel(model_.get());
    // A changed row is found again by its key: rows read without it (the user may not read the key) stay as read.
    const schema::TjzField* key = table()->PrimaryKeyField();
    const bool keyed = rows.fieldIndex(db::physicalName(key ? key->GetBaseName() : QString("ID"))) >= 0;
    bool editable = false;
    for (int c = 0; c < rows.fieldCount(); ++c) {
        if (!keyed) {
            rows.field(c).readOnly = true;
            rows.field(c).insertable = false;
        }
        form->grid->setColumnHidden(c, !rows.field(c).visible);
        editable = editable || !rows.field(c).readOnly;
    }
    if (DictionaryWindowManager* manager = managerOf(*this))
        for (int c = 0; c < rows.fieldCount(); ++c) {
            // A reference shows keys where the user may not read the rows it names: the column says why.
            if (lookups::TgxLookupService* service = manager->editorContext().service)
                rows.field(c).hint = service->Withheld(rows.field(c).tag);
            CellDelegate* delegate = lookups::createFieldDelegate(rows, c, manager->editorContext(), form->grid);
            form->grid->setItemDelegateForColumn(c, delegate);
            if (delegate)
                delegates_.emplace_back(delegate);
        }
    form->grid->bestFit();
    form->add->setEnabled(editable);
    form->drop->setEnabled(editable);
    form->save->setEnabled(editable);
    form->rowForm->setEnabled(true);
    showStatus();
}

void RowsViewInfo::showStatus() {
    auto* form = static_cast<RowsForm*>(GetForm());
    if (model_)
        form->status->setText(QStringLiteral("%1: строк %2").arg(Caption()).arg(model_->rowCount()));
}

bool RowsViewInfo::save() {
    db::TgxConnection* open = connection();
    auto* provider = open ? dynamic_cast<db::TjzKivoSQLProvider*>(open->DBProvider()) : nullptr;
    if (!pending() || !provider || !table())
        return true;
    grid()->commitEditor();
    try {
        // The user may have been locked since he logged in: neither SQLite nor the server stops an open session.
        if (const QString locked = db::lockedUserRefusal(provider->connection(), provider->settings().userName);
            !locked.isEmpty())
            throw EgxException(locked);
        const schema::TjzField* key = table()->PrimaryKeyField();
        query_->Dataset()->post(provider->connection(), db::physicalName(table()->GetBaseName()),
                                db::physicalName(key ? key->GetBaseName() : QString("ID")));
    } catch (const EgxException& error) {
        // The rows keep what was typed: the user may mend it, or drop the new row, and save again.
        if (const int failed = query_->Dataset()->failedRow(); failed >= 0)
            grid()->focusRow(failed);
        static_cast<RowsForm*>(GetForm())->status->setText(error.message());
        QMessageBox::warning(GetForm(), windowTitle, "Изменения не сохранены.\n\n" + error.message());
        return false;
    }
    // The rows saved are read again: what another user saved in them meanwhile shows.
    if (model_->rowCount() > 0)
        Q_EMIT model_->dataChanged(model_->index(0, 0),
                                   model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
    if (GetView())
        GetView()->RefreshCaption();
    showStatus();
    return true;
}

void RowsViewInfo::addRow() {
    if (!query_ || !query_->Dataset() || !table())
        return;
    auto* form = static_cast<RowsForm*>(GetForm());
    if (!form->add->isEnabled()) { // Insert, as the button, for a user who may change no column
        const QString title = table()->Title().isEmpty() ? table()->GetBaseName() : table()->Title();
        form->status->setText(Format("У пользователя нет права добавлять строки в таблицу «%s».", title));
        return;
    }
    db::DataSet& rows = *query_->Dataset();
    QVariantList values;
    if (const schema::TjzField* key = table()->PrimaryKeyField()) {
        const int column = rows.fieldIndex(db::physicalName(key->GetBaseName()));
        for (int c = 0; c < rows.fieldCount(); ++c)
            values << QVariant();
        if (column >= 0 && connection()) {
            // Past every key of the table and of the rows not yet saved, so that two new rows never share one.
            const double id = connection()->GetNewID(*table());
            qint64 next = id > 0 ? static_cast<qint64>(id) : 0;
            if (const std::optional<qint64> held = rows.largestInteger(column))
                next = std::max(next, *held + 1);
            if (next > 0)
                values[column] = next;
        }
    }
    const int row = model_->appendRow(values);
    preview = false;
    form->grid->focusRow(row);
    form->grid->setFocus();
    if (GetView())
        GetView()->RefreshCaption();
    showStatus();
}

void RowsViewInfo::dropNewRow() {
    auto* form = static_cast<RowsForm*>(GetForm());
    const int row = form->grid->currentIndex().row();
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    if (!model_->dropNewRow(row)) {
        form->status->setText("Убрать можно только новую, ещё не сохранённую строку.");
        return;
    }
    if (model_->rowCount() > 0)
        form->grid->focusRow(std::min(row, model_->rowCount() - 1));
    form->grid->setFocus();
    if (GetView())
        GetView()->RefreshCaption();
    showStatus();
}

void RowsViewInfo::showRowForm() {
    DictionaryWindowManager* manager = managerOf(*this);
    auto* form = static_cast<RowsForm*>(GetForm());
    const int row = form->grid->currentIndex().row();
    if (!model_ || !manager || !table())
        return;
    if (row < 0 || row >= model_->rowCount()) {
        form->status->setText("Выберите строку таблицы.");
        return;
    }
    // A value still being typed in a cell goes into the row before the form shows it.
    form->grid->commitEditor();
    const bool editable = form->save->isEnabled();
    RowForm dialog(
        *model_, row, manager->editorContext(), Caption(),
        [this] {
            preview = false;
            if (GetView())
                GetView()->RefreshCaption();
        },
        editable ? std::function<bool()>([this] { return save(); }) : std::function<bool()>(), form);
    dialog.exec();
    Q_EMIT model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
    form->grid->setFocus();
    showStatus();
}

void RowsViewInfo::Activate() {
    // The keyboard goes to the rows.
    if (FormIfAny())
        grid()->setFocus();
    else
        TgxViewInfo::Activate();
}

bool RowsViewInfo::CanClose() {
    if (!pending())
        return true;
    const auto answer =
        QMessageBox::question(GetForm(), windowTitle, Format("Сохранить изменения в таблице «%s»?", table()->Title()),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

} // namespace kivo::dictionary
