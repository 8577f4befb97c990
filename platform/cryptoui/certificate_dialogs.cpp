#include "platform/cryptoui/certificate_dialogs.h"

#include "framework/core/dates.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/ui/dialog.h"
#include "framework/ui/guard.h"
#include "framework/ui/guide.h"
#include "framework/ui/qt_ui.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace kivo {
namespace {

QString validityText(const TgxCerificateWrapper& certificate) {
    return Format("%s - %s%s", DateToStr(certificate.StartDate().date()), DateToStr(certificate.EndDate().date()),
                  certificate.isValidNow() ? "" : " (не действует)");
}

/// Names in a certificate come from outside, so they are never read as markup.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

/// The store's certificates, followed by the containers that are still locked.
class CertificateChooser : public Dialog {
public:
    CertificateChooser(Ui& ui, const QString& storeName, int filter)
        : Dialog("certificateChooser", "Выбор сертификата", 760, 340), ui_(ui), storeName_(storeName), filter_(filter) {
        list_->setObjectName("certificates");
        list_->setRootIsDecorated(false);
        list_->setHeaderLabels({"Владелец", "Кем выдан", "Срок действия", "Файл"});
        list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        hint_->setObjectName("hint");
        body().addWidget(list_, 1);
        body().addWidget(hint_);
        view_ = addButton("view", "Просмотр...");
        connectGuarded(view_, &QPushButton::clicked, this, ui_, [this] { ShowCertInfo(*current()); });
        connectGuarded(addButton("folder", "Открыть папку"), &QPushButton::clicked, this, ui_,
                       [this] { showFolderOrSay(ui_, store_.folder()); });
        connectGuarded(addButton("refresh", "Обновить"), &QPushButton::clicked, this, ui_, [this] { fill(); });
        connect(list_, &QTreeWidget::currentItemChanged, this, [this] { enableButtons(); });
        connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
        fill();
    }

    const StoreEntry* current() const {
        return row() >= 0 && row() < std::ssize(store_.entries()) ? &store_.entries()[row()] : nullptr;
    }

    void accept() override {
        runGuarded(ui_, [this] {
            if (!current() && row() >= 0)
                unlock(store_.lockedFiles()[row() - static_cast<int>(store_.entries().size())]);
            if (current())
                Dialog::accept();
        });
    }

private:
    int row() const { return list_->currentIndex().row(); }

    void enableButtons() {
        okButton().setEnabled(row() >= 0 && (!current() || current()->cannotSign.isEmpty()));
        view_->setEnabled(current() != nullptr);
    }

    void fill() {
        list_->clear();
        store_.OpenSystemStore(storeName_);
        store_.FilterStore(filter_);
        QTreeWidgetItem* first = nullptr;
        for (const StoreEntry& entry : store_.entries()) {
            // One that cannot sign is shown greyed, with the reason, and cannot be chosen.
            const QString file = ExtractFileName(entry.keyFile);
            auto* item = new QTreeWidgetItem(
                list_,
                {entry.GetSubjectPartName("CN"), entry.issuerCommonName(), validityText(entry),
                 entry.cannotSign.isEmpty() ? file : file + " (не подходит для подписи: " + entry.cannotSign + ")"});
            item->setDisabled(!entry.cannotSign.isEmpty());
            if (!first && entry.cannotSign.isEmpty())
                first = item;
        }
        for (const QString& file : store_.lockedFiles()) {
            auto* item = new QTreeWidgetItem(list_, {"(защищён паролем)", "", "", ExtractFileName(file)});
            first = first ? first : item;
        }
        list_->setCurrentItem(first);
        enableButtons();

        const QString where =
            Format("Поместите файл .pem (сертификат и закрытый ключ) или .p12 в папку %s", store_.folder());
        const QString state = first == nullptr ? "Подходящих сертификатов нет." : "Нет нужного сертификата?";
        hint_->setText(CombineStr(state + ' ' + where, "\n", store_.problems().join('\n')));
    }

    void unlock(const QString file) {
        if (!unlockForSigning(file, ui_))
            return;
        fill();
        const auto found = std::ranges::find(store_.entries(), file, &StoreEntry::keyFile);
        if (found == store_.entries().end())
            ui_.Note("Этот сертификат не подходит для подписи: нужен сертификат ГОСТ Р 34.10.");
        const int position = found == store_.entries().end() ? -1 : static_cast<int>(found - store_.entries().begin());
        list_->setCurrentItem(list_->topLevelItem(position));
    }

    Ui& ui_;
    QString storeName_;
    int filter_;
    TgxCerificateStoreWrapper store_;
    QTreeWidget* list_ = new QTreeWidget(this);
    QLabel* hint_ = plainLabel({});
    QPushButton* view_;
};

} // namespace

std::optional<StoreEntry> SelectCertificate(const QString& storeName, int filter) {
    QtUi ui;
    CertificateChooser chooser(ui, storeName, filter);
    return chooser.run() ? std::optional(*chooser.current()) : std::nullopt;
}

void ShowCertInfo(const TgxCerificateWrapper& certificate) {
    const auto lines = [](const QString& name) { return StrToList(name, ",", true, true).join('\n'); };
    const std::pair<const char*, QString> rows[] = {
        {"Владелец:", lines(certificate.Subject())},
        {"Кем выдан:", lines(certificate.Issuer())},
        {"Срок действия:", validityText(certificate)},
        {"Серийный номер:", certificate.shownSerial()},
        {"Алгоритм подписи:", certificate.signatureAlgorithmName()},
        {"Назначение ключа:", certificate.enhancedKeyUsages().join('\n')},
        {"Версия:", Format("V%d", certificate.Version() + 1)},
    };
    Dialog dialog("certificateInfo", "Сертификат", 560);
    auto* form = new QFormLayout;
    for (const auto& [caption, value] : rows) {
        if (!value.isEmpty())
            form->addRow(caption, plainLabel(value));
    }
    dialog.body().addLayout(form);
    dialog.cancelButton().hide();
    dialog.run();
}

} // namespace kivo
