#include "plan/editor/settings/settings_dialog.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "framework/ui/edits.h"
#include "framework/ui/guard.h"
#include "framework/ui/qt_ui.h"
#include "plan/document/description/storage.h"
#include "plan/editor/settings/choosers.h"
#include "plan/editor/settings/tolerance_page.h"
#include "plan/editor/widgets.h"
#include "platform/crypto/certificate_store.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

namespace kivo {
namespace {

constexpr const char* declarationPage = "Лесная декларация";
constexpr const char* reportsPage = "Отчеты Рослесхоза";

/// Every control writes straight into the dialog's own copy of the settings.
class TfrmSettings : public Dialog {
public:
    TfrmSettings(const EditorSettings& settings, const TStorage& description, const ToleranceTable& table, Ui& ui)
        : Dialog("settingsDialog", "Настройки", 700, 520), values_(settings), description_(description), ui_(ui) {
        body().addWidget(pages_);
        addGeneralPage();
        addGraphicsPage();
        tolerances_ = new TolerancePage(settings, table, this);
        pages_->addTab(tolerances_, "Погрешности");
        addDeclarationPage();
        addPage(reportsPage);
        showPagesOfKind();
    }

    const EditorSettings& values() const { return values_; }

    void accept() override {
        tolerances_->takeValues(values_);
        const AreaErrorRule rule{values_.fK0, values_.fPolPos, values_.fKv, values_.fMethod};
        // Refuses coefficients with which no area error can be worked out.
        if (runGuarded(ui_, [&] { CalcAreaTolerance(1, rule, false); }))
            Dialog::accept();
    }

private:
    /// Long labels go above their fields.
    void addPage(const QString& caption, QFormLayout::RowWrapPolicy labels = QFormLayout::WrapAllRows) {
        auto* page = new QWidget(this);
        rows_ = new QFormLayout(page);
        rows_->setRowWrapPolicy(labels);
        pages_->addTab(page, caption);
    }

    template <typename Widget>
    Widget* addRow(const char* name, const QString& label, const QString& hint = {}) {
        auto* widget = namedChild<Widget>(this, name);
        widget->setToolTip(hint);
        rows_->addRow(label, widget);
        return widget;
    }

    template <typename Index>
    ComboBox* addList(const char* name, const QString& label, const QString& hint, const QStringList& items,
                      Index& value) {
        auto* list = addRow<ComboBox>(name, label, hint);
        list->addItems(items);
        list->setCurrentIndex(static_cast<int>(value));
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [&value](int index) { value = static_cast<Index>(index); });
        return list;
    }

    QCheckBox* addBox(const char* name, const QString& caption, bool& value, const QString& hint = {}) {
        auto* box = namedChild<QCheckBox>(this, name);
        box->setText(caption);
        box->setToolTip(hint);
        box->setChecked(value);
        connect(box, &QCheckBox::toggled, this, [&value](bool checked) { value = checked; });
        rows_->addRow(box);
        return box;
    }

    void bindText(QLineEdit& edit, QString& value) {
        edit.setText(value);
        connect(&edit, &QLineEdit::textChanged, this, [&value](const QString& text) { value = text; });
    }

    /// The first button takes what `choose` gives, unless that is empty; a second one clears the text.
    ButtonEdit* addChooser(const char* name, const QString& label, const QString& hint, QString& value,
                           const QList<ButtonEdit::Button>& buttons, std::function<QString()> choose) {
        auto* edit = new ButtonEdit(this, buttons);
        edit->setObjectName(name);
        edit->setToolTip(hint);
        bindText(*edit, value);
        edit->onButton = guarded(ui_, [edit, choose](int button) {
            if (const QString text = button == 0 ? choose() : QString(); button != 0 || !text.isEmpty())
                edit->setText(text);
        });
        rows_->addRow(label, edit);
        return edit;
    }

    void addColor(const char* name, const QString& label, int& value) {
        auto* colors = addRow<ColorComboBox>(name, label);
        colors->setColor(value);
        colors->onPicked = [colors, &value] { value = colors->color(); };
    }

    void addGeneralPage() {
        addPage("Общие", QFormLayout::DontWrapRows);
        if (values_.CoordRound != 1)
            values_.CoordRound = 0;
        addList("cmbGIS", "Используемая ГИС", {}, {"MapInfo", "Geomedia", "Quantum GIS (QGIS)", "Дадезу"}, gis_)
            ->setEnabled(false);
        addList("cmbRound", "Округлять координаты", "Округление полученных из ГИС координат",
                {"до 2 знаков после запятой", "не округлять"}, values_.CoordRound);
        addList("cmbTextEditor", "Текстовый редактор", "Используемый для печатных форм текстовый редактор",
                {"Готовить для печати в Microsoft Word", "Готовить для печати в LibreOffice",
                 "Готовить для печати в OpenOffice"},
                values_.EditorType);
        addList("cmbGEType", "Графику в редактор", "Как передавать графические окна в текстовый редактор",
                {"передавать через OLE", "передавать через растровый файл"}, values_.GEType);
        addCertificate();
        addLegend();
        addReportCoordSys();
        addBox("chkBreak", "Оставлять разрывы разделов в межевых планах в редакторе", values_.fChkBreak);
    }

    /// The owner's name beside the serial, so that the user sees whose key signs.
    static QString certificateText(const EditorSettings& values) {
        QString owner;
        QString serial = shownSerial(values.SerSert);
        try {
            if (const auto found = FindCertificateBySerial("MY", values.SerSert)) {
                owner = found->GetSubjectPartName("CN");
                serial = found->shownSerial();
            }
        } catch (const EgxException&) {
            // A store that cannot be read leaves the serial alone.
        }
        return "S/N: " + serial + (owner.isEmpty() ? QString() : " — " + owner);
    }

    void addCertificate() {
        const QString hint = "Выбор сертификата электронной цифровой подписи (ЭЦП)";
        SertBtn = addRow<QPushButton>("SertBtn", "Сертификат ЭЦП", hint);
        SertBtn->setAutoDefault(false);
        SertBtn->setText(values_.SerSert.isEmpty() ? hint : certificateText(values_));
        connectGuarded(SertBtn, &QPushButton::clicked, this, ui_, [this] {
            if (chooseCertificate(values_))
                SertBtn->setText(certificateText(values_));
        });
    }

    void addLegend() {
        auto* list =
            addRow<ComboBox>("cmbLegend", "Условные обозначения", "Выбор схемы условных обозначений для печати");
        runGuarded(ui_, [&] { fillLegends(*list); });
        connectGuarded(list, qOverload<int>(&QComboBox::activated), this, ui_, [this, list] {
            saveLegendChoice(list->currentText());
            fillLegends(*list);
        });
    }

    void fillLegends(QComboBox& list) const {
        list.clear();
        list.addItem(standardLegend);
        const std::optional<QString> chosen = loadLegendChoice();
        if (!chosen)
            return;
        const QString file = resolvePath(description_.fSchemaPath, "PrintLegends.xml");
        gxPrint("Файл условных обозначений " + file);
        if (FileExists(file)) {
            gxPrint("Нашли. Добавляем условные обозначения");
            const XmlDocument legends = XmlDocument::load(file);
            for (const XmlNode& item : childrenNamed(legends.root(), "Item")) {
                if (item.hasAttr("Caption") && item.attr("Caption") != standardLegend)
                    list.addItem(item.attr("Caption"));
            }
        }
        list.setCurrentIndex(list.findText(*chosen, Qt::MatchFixedString));
    }

    void addReportCoordSys() {
        const bool fixed = gis_ == TGisType::gtQGIS || gis_ == TGisType::gtDadezu;
        if (fixed) {
            values_.fChkCoordSys = true;
            values_.fReportCoordSys.clear();
        }
        QCheckBox* same =
            addBox("chkCoordSys", "Графические окна выводить в той же системе координат, что и графика плана",
                   values_.fChkCoordSys,
                   "Графические окна для вывода на печать формировать в той же системе координат, что и "
                   "графика плана, или выбирать другую СК");
        same->setEnabled(!fixed);
        ButtonEdit* clause = addChooser(
            "ReportCoordSys", "СК для окон отчета", "Система координат, в которой формировать графические окна отчета",
            values_.fReportCoordSys, {{"chooseCoordSys", "pick", "Выбор проекции"}}, chooseReportCoordSys);
        clause->setReadOnly(true);
        clause->setDisabled(same->isChecked());
        connect(same, &QCheckBox::toggled, clause, &QWidget::setDisabled);
    }

    void addGraphicsPage() {
        addPage("Графика");
        if (values_.ShortNumbers != 0)
            values_.ShortNumbers = 1;
        addList("cmbShortName", "Кадастровые номера и обозначения на схеиах и чертежах", {},
                {"выводить полностью", "выводить только последнюю часть номера"}, values_.ShortNumbers);
        const QString store = "Путь к хранилищу графических данных ТАВО";
        addChooser("beXMLStorage", store, store, values_.XMLStoragePath, {{"chooseStorage", "folder", store}}, [this] {
            return ExtractFilePath(ui_.openFile("Выберите любой файл в папке хранилища графических данных ТАВО",
                                                values_.XMLStoragePath, fileFilter("Все файлы|*.*")));
        });
        addBox("chkSort", "Сортировать графику при загрузке", values_.checkSort);
        auto* group = new QGroupBox("Новые точки межевых планов", this);
        rows_->addRow(group);
        rows_ = new QFormLayout(group);
        addColor("colorNewPoints", "Цвет точек", values_.colorNewPoints);
        addColor("colorTextNewPoints", "Цвет подписей точек", values_.colorTextNewPoints);
    }

    void addDeclarationPage() {
        addPage(declarationPage);
        chkSign = addBox("chkSign", "Подписывать ЭЦП файлы XML и приложения?", values_.fSignFile);
        addBox("chkWs", "Формировать подложку из рабочего набора?", values_.checkWs);
        addChooser(
            "txtWs", "Рабочий набор", "Рабочий набор для формирования подложки", values_.pathWs,
            {{"chooseWs", "folder", "Выбор рабочего набора"}, {"clearWs", "clear", "Очистить выбор рабочего набора"}},
            [this] {
                return ui_.openFile(
                    "Выбор рабочего набора", values_.pathWs,
                    fileFilter("Файлы рабочих наборов *.wor|*.wor|Файлы *.mws|*.mws|Все файлы *.*|*.*"));
            });
        addBox("chkDyn", "Формировать подложку на основе динамических таблиц?", values_.checkDyn);
        const QString binding = "Номер точки привязки в сведениях о расположении лесной декларации";
        bindText(*addRow<QLineEdit>("txtBinding", binding, binding), values_.NumBinding);
        addBox("chkOther", "Включать информацию об иных объектах в xml и печатную форму?", values_.checkOther);
        const QString hint = "Показывать в сводных таблицах ПОЛ (Таксационная характеристика лесных насаждений на ЛУ, "
                             "Характеристика территории лесного участка по классам пожарной опасности) не итоги, а "
                             "повыдельную информацию";
        addBox("chkPol", "Показывать в сводных таблицах ПОЛ только выдела", values_.checkPol, hint);
        addBox("chkEmpty", "Создавать пустые таблицы в ПОЛ при выключенном флажке Заполнять раздел", values_.checkEmpty,
               hint);
        addList("cmbFireClass", "Класс пожарной опасности для нелесных земель по умолчанию", {},
                {"1", "2", "3", "4", "5", "Выбирать из таблицы"}, values_.fCmbFireClass);
        const QString attachments = "Добавлять приложения в печатную форму ПОЛ";
        addBox("chkApps", attachments, values_.checkApps, attachments);
    }

    /// A page that the description adds takes over the certificate button.
    void showPagesOfKind() {
        for (int page = 0; page < pages_->count(); ++page) {
            const QString caption = pages_->tabText(page);
            const auto isPage = [&](const QString& name) { return EqualText(name, caption); };
            const bool added = std::ranges::any_of(description_.AddSheets, isPage);
            const bool usual = caption != declarationPage && caption != reportsPage;
            pages_->setTabVisible(page, (usual || added) && std::ranges::none_of(description_.HideSheets, isPage));
            if (auto* rows = qobject_cast<QFormLayout*>(pages_->widget(page)->layout()); rows && added) {
                moveRow(*SertBtn, *rows);
                if (caption == reportsPage)
                    moveRow(*chkSign, *rows);
            }
        }
    }

    static void moveRow(QWidget& field, QFormLayout& target) {
        const auto row = qobject_cast<QFormLayout*>(field.parentWidget()->layout())->takeRow(&field);
        const std::unique_ptr<QLayoutItem> labelItem(row.labelItem), fieldItem(row.fieldItem);
        if (labelItem)
            target.insertRow(0, labelItem->widget(), &field);
        else
            target.insertRow(0, &field);
    }

    EditorSettings values_;
    TGisType gis_ = gisType();
    const TStorage& description_;
    Ui& ui_;
    QTabWidget* pages_ = namedChild<QTabWidget>(this, "pages");
    QFormLayout* rows_ = nullptr; ///< where the next control goes
    TolerancePage* tolerances_ = nullptr;
    QPushButton* SertBtn = nullptr;
    QCheckBox* chkSign = nullptr;
};

} // namespace

bool editSettings(EditorSettings& settings, const TStorage& description, const ToleranceTable& tolerances, Ui& ui) {
    TfrmSettings dialog(settings, description, tolerances, ui);
    const bool confirmed = dialog.run();
    if (gisType() == TGisType::gtNone)
        setGisType(TGisType::gtMapInfo);
    // "Отмена", Esc and the window's close button all leave the settings as they were.
    if (confirmed)
        settings = dialog.values();
    return confirmed;
}

} // namespace kivo
