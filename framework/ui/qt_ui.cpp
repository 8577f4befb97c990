#include "framework/ui/qt_ui.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/ui/check_list.h"
#include "framework/ui/guide.h"
#include "framework/ui/placement.h"
#include "framework/ui/progress_window.h"
#include "framework/ui/readiness.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>

namespace kivo {
namespace {

struct ButtonFace {
    Button button;
    QMessageBox::StandardButton standard;
    const char* name;
    const char* caption;
};

constexpr ButtonFace buttonFaces[] = {
    {Button::Ok, QMessageBox::Ok, "ok", "OK"},
    {Button::Cancel, QMessageBox::Cancel, "cancel", "Отмена"},
    {Button::Yes, QMessageBox::Yes, "yes", "&Да"},
    {Button::No, QMessageBox::No, "no", "&Нет"},
    {Button::Retry, QMessageBox::Retry, "retry", "&Повторить"},
    {Button::Ignore, QMessageBox::Ignore, "ignore", "П&ропустить"},
    {Button::YesToAll, QMessageBox::YesToAll, "yesToAll", "Да для &всех"},
    {Button::NoToAll, QMessageBox::NoToAll, "noToAll", "Н&ет для всех"},
};

QMessageBox::StandardButton standardButton(Button button) {
    return std::ranges::find(buttonFaces, button, &ButtonFace::button)->standard;
}

QMessageBox::Icon boxIcon(DialogType type) {
    switch (type) {
    case DialogType::Information:
        return QMessageBox::Information;
    case DialogType::Warning:
        return QMessageBox::Warning;
    case DialogType::Error:
        return QMessageBox::Critical;
    case DialogType::Confirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

/// The first of the wanted buttons that the box has, else its last one.
Button firstPresent(const std::vector<Button>& present, std::initializer_list<Button> wanted) {
    const auto found = std::ranges::find_first_of(wanted, present);
    return found == wanted.end() ? present.back() : *found;
}

/// A box whose whole text goes to the clipboard on Ctrl+C, and which keeps a very long text on the screen.
class MessageBox : public QMessageBox {
public:
    explicit MessageBox(const QString& message) : QMessageBox(dialogParent()), message_(message) {
        constexpr int maximumLines = 24;
        constexpr int maximumLength = 2000;
        setObjectName("messageBox");
        setWindowTitle(GetNoteCaption());
        setTextFormat(Qt::PlainText);
        const QString head = message.section('\n', 0, maximumLines - 1).left(maximumLength);
        setText(head == message ? message : head + "\n...");
        if (head != message)
            setDetailedText(message);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy))
            QApplication::clipboard()->setText(message_);
        else
            QMessageBox::keyPressEvent(event);
    }

private:
    QString message_;
};

/// A folder chooser that offers to make the folder that the user typed, where Qt's own only says that it is not found.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QString typed = fileMode() == Directory ? selectedFiles().value(0) : QString();
        if (!typed.isEmpty() && !QFileInfo::exists(typed)) {
            const QString shown = QDir::toNativeSeparators(typed);
            if (QMessageBox::question(this, windowTitle(), Format("Папки «%s» нет. Создать ее?", shown)) !=
                QMessageBox::Yes)
                return;
            if (!QDir().mkpath(typed)) {
                QMessageBox::warning(this, windowTitle(), Format("Не удалось создать папку «%s».", shown));
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString runFileDialog(const QString& caption, const QString& start, const QString& filter, QFileDialog::FileMode mode) {
    FileDialog dialog(dialogParent(), caption, start, filter);
    dialog.setObjectName("fileDialog");
    dialog.setFileMode(mode);
    dialog.setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
    if (mode == QFileDialog::AnyFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // So that the question about replacing a file is asked for the name that will be written.
        const auto useSuffixOf = [&dialog](const QString& nameFilter) {
            static const QRegularExpression firstMask(R"(\(\*\.(\w+))");
            dialog.setDefaultSuffix(firstMask.match(nameFilter).captured(1));
        };
        useSuffixOf(dialog.nameFilters().value(0));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useSuffixOf);
    }
    const NormalCursor cursor;
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

/// Gives the box its buttons, some under other captions, and waits for the answer.
Button runBox(MessageBox& box, const std::vector<Button>& shown, Button defaultButton,
              const QMap<Button, QString>& captions = {}) {
    for (const ButtonFace& face : buttonFaces) {
        if (std::ranges::count(shown, face.button) == 0)
            continue;
        QPushButton* button = box.addButton(face.standard);
        button->setObjectName(face.name);
        button->setText(captions.value(face.button, face.caption));
    }
    const Button escape = firstPresent(shown, {Button::Cancel, Button::No, Button::Ok});
    box.setDefaultButton(standardButton(firstPresent(shown, {defaultButton, Button::Ok, Button::Yes, Button::Retry})));
    box.setEscapeButton(standardButton(escape));

    const NormalCursor cursor;
    box.exec();
    const auto pressed = std::ranges::find(buttonFaces, box.standardButton(box.clickedButton()), &ButtonFace::standard);
    return pressed == std::end(buttonFaces) ? escape : pressed->button;
}

} // namespace

QtUi::QtUi() {
    watchWindowReadiness();
    // A host that already speaks Russian is left alone. The translation stays for the process: taken away with the
    // first window's Ui, it would turn the buttons of the windows still open to English.
    static QPointer<QTranslator> russian;
    const bool translated = QCoreApplication::translate("QPlatformTheme", "Cancel").contains("тмена");
    if (translated || russian)
        return;
    russian = new QTranslator(QCoreApplication::instance());
    if (russian->load("qtbase_ru", QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(russian);
}

QtUi::~QtUi() {
    while (waitDepth_ > 0)
        QtUi::StopWaitCursor();
}

Button QtUi::messageBox(const QString& message, DialogType type, const std::vector<Button>& buttons,
                        Button defaultButton) {
    MessageBox box(message);
    box.setIcon(boxIcon(type));
    return runBox(box, buttons.empty() ? std::vector{Button::Ok} : buttons, defaultButton);
}

Button QtUi::ChoiceDlg(const QString& message, const QString& yes, const QString& no, const QString& caption) {
    MessageBox box(message);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(caption);
    return runBox(box, {Button::Yes, Button::No, Button::Cancel}, Button::Yes, {{Button::Yes, yes}, {Button::No, no}});
}

QString QtUi::openFile(const QString& caption, const QString& start, const QString& filter) {
    return runFileDialog(caption, start, filter, QFileDialog::ExistingFile);
}

QString QtUi::saveFile(const QString& caption, const QString& start, const QString& filter) {
    return runFileDialog(caption, start, filter, QFileDialog::AnyFile);
}

QString QtUi::chooseFolder(const QString& caption, const QString& start) {
    return runFileDialog(caption, start, {}, QFileDialog::Directory);
}

std::optional<int> QtUi::pick(const QString& caption, const QStringList& items, int current) {
    Dialog dialog("pickDialog", caption, 560, 320);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("list");
    list->setWordWrap(true);
    list->setSpacing(1);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->addItems(items);
    list->setCurrentRow(current);
    list->setFocus();
    dialog.body().addWidget(list);
    QObject::connect(list, &QListWidget::doubleClicked, &dialog, &QDialog::accept);
    return dialog.run() && list->currentRow() >= 0 ? std::optional(list->currentRow()) : std::nullopt;
}

bool QtUi::pickMany(const QString& caption, std::vector<CheckItem>& items) {
    TfrmCheckList dialog(caption, 560);
    for (const CheckItem& item : items)
        dialog.addItem(item.text, item.checked);
    if (!dialog.run())
        return false;
    for (int i = 0; i < int(items.size()); ++i)
        items[i].checked = dialog.isChecked(i);
    return true;
}

std::optional<QString> QtUi::askText(const QString& caption, const QString& label, const QString& text, bool secret) {
    Dialog dialog("textDialog", caption);
    auto* prompt = new QLabel(label, &dialog);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    auto* edit = new QLineEdit(text, &dialog);
    edit->setObjectName("text");
    edit->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    edit->setMinimumWidth(scaled(360));
    edit->setFocus();
    dialog.body().addWidget(prompt);
    dialog.body().addWidget(edit);
    return dialog.run() ? std::optional(edit->text()) : std::nullopt;
}

bool QtUi::openDocument(const QString& path) {
    const QFileInfo file(resolvePath(path));
    // The desktop takes any file and says it is shown, also where it has no program that would show it.
    return file.exists() && desktopShows(file.absoluteFilePath()) &&
           QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool QtUi::ShowFolder(const QString& path) {
    const QString folder = DirectoryExists(path) ? path : ExtractFilePath(path);
    return DirectoryExists(folder) && openDocument(folder);
}

std::unique_ptr<ProgressView> QtUi::openProgress() {
    return openProgressWindow();
}

void QtUi::StartWaitCursor() {
    ++waitDepth_;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUi::StopWaitCursor() {
    // The cursor stack is the host's too: never take off what we did not put on.
    if (waitDepth_ == 0)
        return;
    --waitDepth_;
    QGuiApplication::restoreOverrideCursor();
}

QString fileFilter(const QString& pairs) {
    if (!pairs.contains('|'))
        return pairs;
    const QStringList pieces = pairs.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < pieces.size(); i += 2) {
        static const QRegularExpression masksInCaption(R"([\s,;(]*\*\.[\w*]+\)?)");
        const QString masks = QString(pieces[i + 1]).replace("*.*", "*").replace(';', ' ').simplified();
        filters.append(QString(pieces[i]).remove(masksInCaption).trimmed() + " (" + masks + ")");
    }
    return filters.join(";;");
}

} // namespace kivo
