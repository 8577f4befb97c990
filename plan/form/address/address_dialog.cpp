#include "plan/form/address/address_dialog.h"

#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "framework/ui/edits.h"
#include "framework/ui/placement.h"
#include "plan/address/address.h"
#include "plan/address/address_dictionaries.h"
#include "plan/form/address/kladr_picker.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kivo {
namespace {

class AddressDialog : public Dialog {
public:
    AddressDialog(Ui& ui, const QString& schemaFolder, bool newStyle, bool shortStyle, AddressValue address)
        : Dialog("addressDialog", "Структурированный адрес"), ui_(ui), schemaFolder_(schemaFolder),
          address_(std::move(address)) {
        setMinimumWidth(scaled(560));
        body().addLayout(grid_);
        grid_->setColumnStretch(2, 1);
        addCodes();
        // A field that the style lacks is still shown when it has a value, or that value could never be removed.
        for (const AddressLevelInfo& info : addressLevels) {
            const bool inStyle =
                shortStyle ? info.inShortForm() : newStyle || info.level != AddressLevel::PlanningElement;
            if (inStyle || !address_[info.level].name.isEmpty())
                addLevel(info, newStyle);
        }
        if (!shortStyle || !address_.other.isEmpty())
            addText("Other", "Иное описание местоположения", address_.other);
        if ((newStyle && !shortStyle) || !address_.note.isEmpty())
            addText("Note", "Неформализованное описание", address_.note);

        preview_->setObjectName("preview");
        preview_->setTextFormat(Qt::PlainText);
        preview_->setWordWrap(true);
        preview_->setAlignment(Qt::AlignTop);
        preview_->setMinimumHeight(3 * fontMetrics().lineSpacing());
        body().addWidget(preview_, 1);
        connect(addButton("kladr", "Выбрать из КЛАДР..."), &QPushButton::clicked, this,
                [this] { runGuarded(ui_, [this] { pickFromKladr(); }); });
        showAddress();
    }

    QString text() const {
        AddressValue address = address_;
        for (AddressElement& element : address.elements) {
            if (element.name.trimmed().isEmpty())
                element = {};
        }
        return address == AddressValue{} ? QString() : address.toText();
    }

    void accept() override {
        QString errors;
        if (text().isEmpty() || !TPlanAddress(schemaFolder_).TestControls(text(), errors) ||
            ui_.Ask(errors + "\n\nСохранить адрес с ошибками?"))
            Dialog::accept();
    }

private:
    int addRow(const QString& caption, QWidget* buddy) {
        auto* label = new QLabel(caption);
        label->setBuddy(buddy);
        grid_->addWidget(label, rows_, 0);
        return rows_++;
    }

    QLineEdit* makeEdit(const QString& name, QString& field) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        connect(edit, &QLineEdit::textChanged, this, [this, edit, &field](const QString& typed) {
            // "#" separates the fields of the stored value.
            field = QString(typed).replace("#", "№");
            if (field != typed) {
                const int cursor = edit->cursorPosition();
                edit->setText(field);
                edit->setCursorPosition(cursor);
            }
            showPreview();
        });
        showFields_.push_back([edit, &field] { edit->setText(field); });
        return edit;
    }

    ComboBox* makeList(const QString& name, const std::vector<AddressTerm>& terms, bool anyCode, QString& field) {
        auto* list = new ComboBox(this, anyCode);
        list->setObjectName(name);
        list->addItem({}, QString());
        for (const AddressTerm& term : terms) {
            list->addItem(anyCode ? term.code : term.code + " - " + term.name, term.code);
            list->setItemData(list->count() - 1, term.name, Qt::ToolTipRole);
        }
        connect(list, &QComboBox::currentTextChanged, this, [this, list, anyCode, &field](const QString& shown) {
            field = anyCode ? shown : list->currentData().toString();
            showPreview();
        });
        showFields_.push_back([list, anyCode, &field] {
            const QString code = field;
            if (!anyCode && list->findData(code) < 0)
                list->addItem(code, code);
            list->setCurrentIndex(list->findData(code));
            if (anyCode)
                list->setEditText(code);
        });
        return list;
    }

    void addText(const QString& name, const QString& caption, QString& field) {
        QLineEdit* edit = makeEdit(name, field);
        grid_->addWidget(edit, addRow(caption, edit), 1, 1, 2);
    }

    void addCodes() {
        addText("KLADR", "Код КЛАДР", address_.kladr);
        addText("OKATO", "Код ОКАТО", address_.okato);
        addText("OKTMO", "Код ОКТМО", address_.oktmo);
        addText("PostalCode", "Почтовый индекс", address_.postalCode);
        ComboBox* region = makeList("Region", AddressDictionaries::of(schemaFolder_).regions(), false, address_.region);
        grid_->addWidget(region, addRow("Регион", region), 1, 1, 2);
    }

    void addLevel(const AddressLevelInfo& info, bool anyType) {
        AddressElement& element = address_[info.level];
        const auto& types = AddressDictionaries::of(schemaFolder_).types(info.level);
        ComboBox* type = makeList(info.element + QString("Type"), types, anyType, element.type);
        type->setMinimumWidth(scaled(140));
        QLineEdit* name = makeEdit(info.element, element.name);
        const int row = addRow(info.caption, name);
        grid_->addWidget(type, row, 1);
        grid_->addWidget(name, row, 2);
        connect(name, &QLineEdit::textEdited, this, [type, &element, usual = QString(info.defaultType)] {
            if (element.type.isEmpty() && element.name.size() == 1)
                type->setCurrentIndex(std::max(0, type->findData(usual)));
        });
    }

    void pickFromKladr() {
        const auto choice = ShowKladr(ui_, schemaFolder_, address_.kladr.isEmpty() ? address_.region : address_.kladr);
        if (choice) {
            applyKladrPath(address_, choice->path);
            showAddress();
        }
    }

    void showAddress() {
        for (const auto& showField : showFields_)
            showField();
        showPreview();
    }

    void showPreview() { preview_->setText(TPlanAddress(schemaFolder_).GetStructAdr(text(), 0)); }

    Ui& ui_;
    QString schemaFolder_;
    AddressValue address_;
    std::vector<std::function<void()>> showFields_;
    QGridLayout* grid_ = new QGridLayout;
    int rows_ = 0;
    QLabel* preview_ = new QLabel(this);
};

} // namespace

std::optional<QString> EditAddress(Ui& ui, const QString& schemaFolder, const QString& text, bool newStyle,
                                   bool shortStyle) {
    AddressDialog dialog(ui, schemaFolder, newStyle, shortStyle, AddressValue::parse(text));
    return dialog.run() ? std::optional(dialog.text()) : std::nullopt;
}

} // namespace kivo
