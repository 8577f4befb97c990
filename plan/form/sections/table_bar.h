#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QTableView;
class QToolButton;

namespace kivo {

class Ui;

/// A row of picture buttons above a grid. Each is named by the bar's prefix, if any, "_" and its own name.
class TableBar : public QWidget {
public:
    TableBar(QWidget* parent, QString prefix, Ui& ui);

    /// The command runs guarded, after the edits in progress in the window have been posted.
    QToolButton* addButton(const QString& name, const QString& icon, const QString& hint,
                           std::function<void()> command);
    /// "Добавить запись" and "Удалить запись", which Insert and Ctrl+Delete press while the focus is inside `grid`.
    void addRecordButtons(QWidget& grid, std::function<void()> add, std::function<void()> remove);
    void addWidget(const QString& name, QWidget* widget);
    /// Adds the field that showPosition() fills.
    void addPosition();
    /// Shows the focused row of the view and the number of its rows: "2 из 5".
    void showPosition(const QTableView* view);

private:
    QHBoxLayout* layout_;
    QString prefix_;
    Ui& ui_;
    QLabel* NavText = nullptr;
};

/// A line with a caption at the left and a bar at the right.
QHBoxLayout* captionLine(QWidget* caption, TableBar* bar);

} // namespace kivo
