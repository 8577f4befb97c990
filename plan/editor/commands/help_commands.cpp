#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/dialog.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/widgets.h"

#include <QBoxLayout>
#include <QPushButton>

namespace kivo {

void showHelp(Ui& ui, const QString& page) {
    const QString file = productPath("Help/" + page);
    if (!FileExists(file) || !ui.openDocument(file))
        throw EgxException(Format("Не удалось открыть справку \"%s\".", file));
}

void showAbout() {
    Dialog dialog("about", "О программе", 400);
    dialog.cancelButton().hide();
    dialog.body().addWidget(new QLabel("<h2>Вермарк Киво</h2>Версия " KIVO_VERSION));
    dialog.body().addWidget(wrappedLabel(&dialog, "Подготовка, проверка, подписание и печать электронных документов "
                                                  "для кадастрового учета и лесного хозяйства."));
    dialog.run();
}

} // namespace kivo
