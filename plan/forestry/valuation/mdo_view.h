// The valuation control on its form page: four tool buttons over the stands, and the species rows of the current stand.
#pragma once

#include "plan/forestry/valuation/mdo_control.h"

#include <QWidget>

#include <memory>

class QTableView;

namespace kivo {
class Document;
class Ui;
struct FormExtensions;
} // namespace kivo

namespace kivo::forest {

class GridModel;

class MdoView : public QWidget {
public:
    /// `recalculate` runs "Пересчет с учетом изменений" for the button of that name.
    MdoView(Document& document, Ui& ui, MapInfo& mapInfo, std::function<void()> recalculate, QWidget* parent);
    ~MdoView() override;

    MdoControl& control() { return control_; }
    /// Loads the tables of the document's work folder, and its classifier lists.
    void reload();

private:
    void layOut(const std::function<void()>& recalculate);
    void followDocument();
    void prepare();
    void showSpeciesOfCurrentStand();
    void deleteCurrentStand();
    void sortStands();

    Document& document_;
    Ui& ui_;
    MdoControl control_;
    std::unique_ptr<GridModel> standModel_, speciesModel_;
    QTableView* stands_;
    QTableView* species_;
    bool writingGraphics_ = false;
};

/// The valuation control of the document's form; null when its form has none.
MdoControl* valuationControl(const Document& document);

/// Registers the ctMdo kind. `recalculate` is the editor's recalculation of the document.
void addValuation(FormExtensions& extensions, std::function<void(Document&)> recalculate);

} // namespace kivo::forest
