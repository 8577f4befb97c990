#include "importer/dialog/import_dialog.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/coordsys/coord_system_manager.h"
#include "framework/ui/guard.h"
#include "framework/ui/guide.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "importer/engine/import_engine.h"
#include "platform/map/dialogs/projection_chooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>

namespace kivo {
namespace {

constexpr int listedParcels = 2; // the item of cmbPoints

template <typename Control, typename... Arguments>
Control* control(const char* name, const QString& hint, Arguments&&... arguments) {
    auto* made = new Control(std::forward<Arguments>(arguments)...);
    made->setObjectName(name);
    made->setToolTip(hint);
    return made;
}

QPlainTextEdit* memo(const char* name, const QString& hint, int lines) {
    auto* made = control<QPlainTextEdit>(name, hint);
    made->setTabChangesFocus(true);
    made->setFixedHeight(made->fontMetrics().lineSpacing() * lines + scaled(12));
    return made;
}

QString folderOrDocuments(const QString& folder) {
    return !folder.isEmpty() && DirectoryExists(folder) ? AddSlash(resolvePath(folder)) : GetMyDocumentsPath();
}

/// The output tables' projection as the projection file names it, or a plan with its bounds; the clause that the
/// tables get is shown in the tip.
QString projectionCaption(const QString& clause) {
    static const QRegularExpression plan(R"(NonEarth.*Bounds\s*\(([^,]+),([^)]+)\)\s*\(([^,]+),([^)]+)\))");
    if (const QRegularExpressionMatch bounds = plan.match(clause); bounds.hasMatch())
        return Format("План-схема (метры), границы: X от %s до %s, Y от %s до %s", bounds.captured(1).trimmed(),
                      bounds.captured(3).trimmed(), bounds.captured(2).trimmed(), bounds.captured(4).trimmed());
    TgxCoordSystemManager catalogue;
    catalogue.readProjectionFile(productPath("Apps64/MapInfow.prj"));
    for (const TgxCoordSystemCategory& category : catalogue.CoordSystemCategories)
        for (const TgxCoordSystem* system : category.systems)
            if ("CoordSys Earth Projection " + system->Mapinfo() == clause)
                return system->Caption;
    return clause;
}

} // namespace

TfrmImport::TfrmImport(const ImportSettings& settings, Ui& ui, TableConverter convert, QWidget* owner)
    : QDialog(owner), settings_(settings), ui_(ui), convert_(std::move(convert)),
      protocol_(GetMyDocumentsPath() + "vrKivoImportProtokol.ini") {
    removeFile(resultListPath());
    protocol_.setCanDeleteFile(false);
    protocol_.Print("Протокол импорта");

    setObjectName("frmImport");
    setWindowTitle("Импорт из XML Росреестра");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makeSources());
    layout->addWidget(makeObjectKinds());
    layout->addLayout(makeCommands());
    messages_ = control<QPlainTextEdit>("RichEdit1", {});
    messages_->setReadOnly(true);
    layout->addWidget(messages_, 1);
    showSettings();
    cmbPointsClick();
    resizeScaled(*this, 738, 381);
}

QPushButton* TfrmImport::button(const char* name, const QString& caption, const QString& iconName, Handler handler) {
    auto* made = control<QPushButton>(name, {}, iconName.isEmpty() ? QIcon() : icon(iconName), caption);
    made->setAutoDefault(false);
    connectGuarded(made, &QPushButton::clicked, this, ui_, [this, handler] {
        if (!running_)
            (this->*handler)();
    });
    return made;
}

QCheckBox* TfrmImport::tick(const char* name, const QString& caption, const QString& hint,
                            bool ImportSettings::*value) {
    auto* made = control<QCheckBox>(name, hint, caption);
    made->setChecked(settings_.*value);
    connect(made, &QCheckBox::toggled, this, [this, value](bool checked) { settings_.*value = checked; });
    return made;
}

QLayout* TfrmImport::makeSources() {
    auto* grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](QPushButton* chooser, const QString& hint, QPlainTextEdit* text) {
        chooser->setToolTip(hint);
        text->setReadOnly(true);
        grid->addWidget(chooser, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, 2, 1);
        row += 2;
        return text;
    };
    xmlText_ = addRow(button("XMLBtn", "Файл XML", "xml", &TfrmImport::XMLBtnClick), "Выбор файла xml для импорта",
                      memo("XMLText", "Файл xml для импорта", 2));
    miText_ =
        addRow(button("MiBtn", "Папка MapInfo", "folder", &TfrmImport::MiBtnClick),
               "Выбор папки для выходных таблиц MapInfo", memo("MiText", "Папка для выходных таблиц MapInfo ", 2));
    projText_ =
        addRow(button("ProjBtn", "Проекция MapInfo", "settings", &TfrmImport::ProjBtnClick),
               "Выбор проекции выходных таблиц MapInfo", memo("ProjText", "Проекция выходных таблиц MapInfo", 3));
    grid->addWidget(tick("chkBounds", "Создать границы по XML", {}, &ImportSettings::chkBounds), row - 1, 0);
    grid->setColumnStretch(1, 1);
    return grid;
}

QWidget* TfrmImport::makeObjectKinds() {
    using Settings = ImportSettings;
    auto* group = control<QGroupBox>("GroupBox1", {}, "Какие объекты импортировать?");
    auto* grid = new QGridLayout(group);
    grid->addWidget(tick("chkParcel", "Земельные участки", "Импортировать земельные участки", &Settings::chkParcel), 0,
                    0);
    grid->addWidget(tick("chkBound", "Границы", "Импортировать границы", &Settings::chkBound), 1, 0);
    grid->addWidget(tick("chkZone", "Зоны", "Импортировать зоны", &Settings::chkZone), 2, 0);
    grid->addWidget(tick("chkObj", "ОКС", "Импортировать объекты капитального строительства", &Settings::chkObj), 0, 1);
    grid->addWidget(
        tick("chkCenter", "Центры круговых ОКС", "Импортировать точки центров ОКС окружностей", &Settings::chkCenter),
        1, 1);

    points_ = control<QComboBox>("cmbPoints", "Как формировать таблицу поворотных точек");
    points_->addItems({"Не формировать таблицу поворотных точек", "Сохранять поворотные точки всех участков",
                       "Сохранять по указанным кадастровым номерам"});
    points_->setCurrentIndex(std::clamp(settings_.cmbPoints, 0, listedParcels));
    connect(points_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmImport::cmbPointsClick);
    grid->addWidget(points_, 2, 1);

    numbersLabel_ = control<QLabel>("Label1", {}, "Выводить только по следующим кадастровым номерам");
    numbers_ = memo("txtCn", {}, 2);
    numbers_->setPlainText(settings_.txtCn.join('\n'));
    grid->addWidget(numbersLabel_, 0, 2);
    grid->addWidget(numbers_, 1, 2, 2, 1);
    grid->setColumnStretch(2, 1);
    return group;
}

QLayout* TfrmImport::makeCommands() {
    auto* strip = new QHBoxLayout;
    strip->addWidget(button("OKBtn", "Конвертировать", "continue", &TfrmImport::OKBtnClick));
    strip->addWidget(button("CloseBtn", "Закрыть", {}, &TfrmImport::reject));
    strip->addWidget(button("HelpBtn", "Справка", {}, &TfrmImport::HelpBtnClick));
    strip->addWidget(
        tick("chkPacket", "Пакетный импорт", "Импорт всех xml из выбранной папки", &ImportSettings::chkPacket));
    // Kept hidden: every run writes MIF/MID, which the host converts. The choice only travels with the settings.
    auto* writeStyle = control<QComboBox>("cmbWriteStyle", {});
    writeStyle->addItems(
        {"Сохранять результаты с использованием mif/mid", "Сохранять результаты с использованием miTab"});
    writeStyle->setCurrentIndex(settings_.cmbWriteStyle);
    writeStyle->hide();
    strip->addWidget(writeStyle);
    strip->addStretch();
    return strip;
}

void TfrmImport::showSettings() {
    xmlText_->setPlainText(settings_.XMLText);
    miText_->setPlainText(settings_.MiText);
    projText_->setPlainText(projectionCaption(settings_.ProjText));
    projText_->setToolTip(settings_.ProjText);
}

ImportSettings TfrmImport::settings() const {
    ImportSettings current = settings_;
    current.txtCn = splitLines(numbers_->toPlainText());
    return current;
}

void TfrmImport::ReText(const QString& line) {
    messages_->appendPlainText(line);
}

void TfrmImport::reject() {
    if (!running_)
        QDialog::reject();
}

void TfrmImport::XMLBtnClick() {
    const QString file = ui_.openFile("Выберите файл выписки или КПТ для импорта (*.xml)",
                                      folderOrDocuments(ExtractFilePath(settings_.XMLText)), "Файлы XML (*.xml *.XML)");
    if (!file.isEmpty())
        settings_.XMLText = FileExists(file) ? file : QString();
    showSettings();
}

void TfrmImport::MiBtnClick() {
    const QString folder = ui_.chooseFolder("Выберите папку для таблиц MapInfo", folderOrDocuments(settings_.MiText));
    if (!folder.isEmpty())
        settings_.MiText = DirectoryExists(folder) ? AddSlash(folder) : QString();
    showSettings();
}

void TfrmImport::ProjBtnClick() {
    TProjectionBounds bounds = settings_.bounds;
    const auto choice = miChooseProjection(this, productPath("Apps64/MapInfow.prj"), bounds, true);
    if (!choice)
        return;
    if (!choice->isEarth)
        settings_.bounds = bounds;
    settings_.ProjText = choice->isEarth ? "CoordSys Earth Projection " + choice->clause : nonEarthClause(bounds);
    showSettings();
}

void TfrmImport::cmbPointsClick() {
    settings_.cmbPoints = points_->currentIndex();
    numbersLabel_->setVisible(settings_.cmbPoints == listedParcels);
    numbers_->setVisible(settings_.cmbPoints == listedParcels);
}

void TfrmImport::OKBtnClick() {
    const QScopedValueRollback running(running_, true);
    settings_ = settings();
    const auto listMessage = [this](const QString& line) { ReText(line); };
    runGuarded(ui_, [&] {
        importExtracts(settings_, {ui_, protocol_, productPath("XSDSchemes"), listMessage, convert_});
    });
    showSettings();
}

void TfrmImport::HelpBtnClick() {
    const QString file = productPath("Help/ОписаниеМодуляДадезу.doc");
    if (!FileExists(file))
        ui_.Note(Format("Файл не найден (%s).", file));
    else
        runGuarded(ui_, [&] { showGuide(ui_, file); });
}

} // namespace kivo
