#include "framework/core/text.h"
#include "platform/mapbasic/statements/statements.h"

namespace kivo::mapbasic {
namespace {

/// Reads and applies the clauses of "Set Map". MapInfo's workspaces have many more, which are passed over.
class MapSettings {
public:
    explicit MapSettings(Statement& s) : s_(s), window_(s.window()), coordSys_(s.session.coordSys) {}

    void apply() {
        while (!s_.atEnd()) {
            if (s_.accept("Layer"))
                layerClauses(*layer());
            else if (!viewClause())
                s_.skip();
        }
    }

private:
    std::shared_ptr<gis::Layer> layer() {
        return s_.peek().kind == Token::Kind::Number ? window_.layer(s_.value().integer()) : window_.layer(*s_.table());
    }

    bool viewClause() {
        gis::Viewport viewport = window_.viewport();
        if (s_.accept("CoordSys")) {
            window_.setCoordSys(coordSys_ = s_.coordSys());
        } else if (s_.accept("Zoom Entire")) {
            window_.zoomTo(s_.accept("Layer") ? layer()->bounds(viewport.coordSys) : window_.map().bounds());
        } else if (s_.accept("Order")) {
            std::vector<std::shared_ptr<gis::Layer>> layers;
            do
                layers.push_back(layer());
            while (s_.accept(","));
            window_.order(layers);
        } else if (s_.accept("Preserve") || s_.accept("Display")) {
            s_.take(); // "Zoom" or "Scale", which begins no clause here
        } else {
            if (s_.accept("Center"))
                viewport.center = pointIn(s_.point(), coordSys_, viewport.coordSys);
            else if (s_.accept("Zoom"))
                viewport.setWidthInMetres(s_.length(s_.session.distanceUnit));
            else if (s_.accept("Scale"))
                viewport.scale = scale();
            else
                return false;
            window_.setViewport(viewport);
        }
        return true;
    }

    double scale() {
        const double paper = s_.length(s_.session.paperUnit);
        s_.expect("For");
        return s_.length(s_.session.distanceUnit) / paper;
    }

    void layerClauses(gis::Layer& layer) {
        gis::Style& global = window_.globalStyle(layer);
        bool overrides = layer.globalStyle != gis::Style();
        while (!atLayerEnd()) {
            if (s_.accept("Display")) {
                const QString mode = s_.name();
                layer.visible = !EqualText(mode, "Off");
                overrides = EqualText(mode, "Global");
                if (overrides && !global.pen)
                    global.pen.emplace();
            } else if (s_.accept("Global")) {
                globalClause(layer, global);
            } else if (s_.accept("Label")) {
                labelClauses(layer);
            } else {
                s_.skip();
            }
        }
        layer.globalStyle = overrides ? global : gis::Style();
    }

    bool atLayerEnd() const { return s_.atEnd() || s_.sees("Layer") || s_.sees("Order") || s_.sees("Zoom Entire"); }

    /// A layer has one pen. "Line" is meant for lines and "Pen" for the borders of regions, so of the two that a
    /// workspace always has, the one that suits the layer's first object is taken.
    void globalClause(const gis::Layer& layer, gis::Style& global) {
        const bool forLines = s_.sees("Line");
        gis::Style given;
        if (!s_.acceptStyle(given))
            s_.unexpected();
        const auto& rows = layer.table()->rows();
        const bool regions = rows.empty() || rows[0].geometry.kind() == gis::Geometry::Kind::Region;
        if (given.pen && std::exchange(sawPen_, &layer) == &layer && forLines == regions)
            return;
        global = global.overriddenBy(given);
    }

    void labelClauses(gis::Layer& layer) {
        gis::Labels& labels = layer.labels;
        while (!atLayerEnd() && !s_.sees("Display") && !s_.sees("Global")) {
            if (s_.accept("Object")) { // labels edited by hand follow, to the end of the layer
                while (!atLayerEnd())
                    s_.skip();
            } else if (s_.accept("With")) {
                labels.text = labelText(layer.table());
            } else if (s_.accept("Position")) {
                labels.position = side();
            } else if (s_.accept("Auto On") || s_.sees("Auto Off")) {
                labels.visible = !s_.accept("Auto Off");
            } else if (s_.accept("Visibility Off")) {
                labels.visible = false;
            } else if (s_.accept("Overlap")) {
                labels.overlap = s_.onOff();
            } else if (s_.accept("Offset")) {
                labels.offset = s_.value().number();
            } else if (gis::Style style; s_.sees("Font") && s_.acceptStyle(style)) {
                labels.font = *style.font;
            } else {
                s_.skip();
            }
        }
    }

    QPoint side() {
        s_.accept("Center");
        const int y = s_.accept("Above") ? 1 : -int(s_.accept("Below"));
        return {s_.accept("Right") ? 1 : -int(s_.accept("Left")), y};
    }

    std::function<QString(const gis::Row&)> labelText(const std::shared_ptr<gis::Table>& table) {
        const Expression expression = parseExpression(s_);
        Evaluator(s_.session, {{table->name, table.get()}}).check(expression);
        return [session = s_.session.weak_from_this(), table, expression](const gis::Row& row) {
            const auto owner = session.lock();
            const auto index = table->findRow(row.id);
            if (!owner || !index)
                return QString();
            return Evaluator(*owner, {{table->name, table.get(), *index}}).evaluate(expression).text();
        };
    }

    Statement& s_;
    MapWindow& window_;
    CoordSys coordSys_; // of the centre
    const gis::Layer* sawPen_ = nullptr;
};

} // namespace

void setMap(Statement& s) {
    MapSettings(s).apply();
}

} // namespace kivo::mapbasic
