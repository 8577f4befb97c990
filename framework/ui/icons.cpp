#include "framework/ui/icons.h"

#include "framework/core/paths.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace kivo {
namespace {

int screenGlyphSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return glyphSize(screen ? qRound(screen->logicalDotsPerInchY()) : 96);
}

void sizeGlyphs(QObject* component, QSize size) {
    if (auto* bar = qobject_cast<QToolBar*>(component))
        bar->setIconSize(size);
    else if (auto* button = qobject_cast<QAbstractButton*>(component))
        button->setIconSize(size);
    else if (auto* view = qobject_cast<QAbstractItemView*>(component))
        view->setIconSize(size);
    for (QObject* child : component->children())
        sizeGlyphs(child, size);
}

} // namespace

QIcon icon(const QString& name) {
    // Never destroyed: an icon's engine lives in a plug-in that is gone by the time statics are.
    static auto& cache = *new QHash<QString, QIcon>;
    auto found = cache.find(name);
    if (found == cache.end()) {
        const QString file = productPath("icons/" + name + ".svg");
        found = cache.insert(name, QFileInfo::exists(file) ? QIcon(file) : QIcon());
    }
    return *found;
}

QToolButton* toolButton(QWidget* parent, const QString& objectName, const QString& iconName, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon(iconName));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    SetComponentSourceDPI(button);
    return button;
}

QLabel* buddyLabel(QWidget* parent, const QString& objectName, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setBuddy(buddy);
    return label;
}

void SetGlyphFromImageList(const QList<QIcon>& imageList, int index, QIcon& glyph) {
    if (index < 0 || index >= imageList.size()) {
        glyph = QIcon();
        return;
    }
    const int size = screenGlyphSize();
    QImage bitmap(size, size, QImage::Format_RGB888);
    bitmap.fill(QApplication::palette().color(QPalette::Button));
    {
        QPainter painter(&bitmap);
        imageList[index].paint(&painter, bitmap.rect());
    }
    glyph = QIcon(QPixmap::fromImage(bitmap));
}

int glyphSize(int dpi) {
    return qRound(16.0 * std::clamp(dpi, 30, 480) / 96);
}

void SetComponentSourceDPI(QObject* component) {
    if (!component)
        return;
    const int size = screenGlyphSize();
    sizeGlyphs(component, QSize(size, size));
}

} // namespace kivo
