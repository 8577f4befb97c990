#pragma once

#include <QIcon>
#include <QStringList>

class QLabel;
class QToolButton;
class QWidget;

namespace kivo {

/// The product's picture "icons/<name>.svg"; a null icon when there is none.
QIcon icon(const QString& name);

/// A flat picture button with a hint, which also serves as its accessible name.
QToolButton* toolButton(QWidget* parent, const QString& objectName, const QString& iconName, const QString& hint);

/// A caption whose shortcut letter moves the focus to its buddy.
QLabel* buddyLabel(QWidget* parent, const QString& objectName, const QString& text, QWidget* buddy);

/// Replaces the glyph by an opaque copy of one picture of the list; an index outside the list leaves it empty.
/// For the buttons of the forestry dialogs, which take their pictures from a list; the form's own buttons use
/// toolButton().
void SetGlyphFromImageList(const QList<QIcon>& imageList, int index, QIcon& glyph);

/// The size of a 16-pixel glyph at a resolution, which is held between 30 and 480 dots per inch.
int glyphSize(int dpi);

/// Sizes the glyphs of a component and of all it owns for the screen's resolution. The component may be null.
void SetComponentSourceDPI(QObject* component);

} // namespace kivo
