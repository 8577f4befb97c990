#include "plan/drawings/printing.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/drawings/forest/scheme_route.h"
#include "plan/drawings/servitude/scheme.h"

namespace kivo {

namespace {

enum class Delivery {
    Layout,     ///< only through the file route, under fixed numbers; a failure ends the walk
    ScaleFile,  ///< only through the file route; the scale is also handed off in a file
    Picture,    ///< at its bookmark
    WithLegend, ///< at its bookmark, and its legend at the legend's
};

struct WindowKind {
    QStringList captions;
    DrawingKind kind;
    bool createTables;
    Delivery delivery;
};

std::optional<WindowKind> findWindowKind(const QString& caption, const QString& formName) {
    using enum DrawingKind;
    const auto sheets = [](const QString& name) { return QStringList{name + "_A4", name + "_A3"}; };
    const WindowKind kinds[] = {
        // These two end in a Cyrillic letter.
        {{"Схема расположения Varura А4", "Схема расположения Varura А3", "СхемаГрафика"},
         Layout,
         true,
         Delivery::Layout},
        {sheets("ОбзорнаяСхемаКП"), Overview, true, Delivery::WithLegend},
        {sheets("СхемаРасположенияТП"), ObjectLocation, true, Delivery::WithLegend},
        {sheets("ПланГраниц"), Parcels, formName.contains("Приказ650"), Delivery::ScaleFile},
        {sheets("ПланГраницТерритории"), Parcels, true, Delivery::Picture},
        {sheets("ЧертежЗУ"), Parcels, false, Delivery::WithLegend},
        {sheets("ЧертежТП"), ObjectOutline, false, Delivery::WithLegend},
        {sheets("СхемаГеодПостроений"), Geodetic, false, Delivery::WithLegend},
        {sheets("СхемаГеодПостроенийТП"), ObjectGeodetic, false, Delivery::WithLegend},
    };
    for (const WindowKind& kind : kinds) {
        if (std::ranges::any_of(kind.captions, [&](const QString& known) { return EqualText(known, caption); }))
            return kind;
    }
    return {};
}

/// Some forms give the layout scheme a height of their own.
int layoutHeight(const TObjPrint& print, int height) {
    if (print.formMenuName.contains("графика на весь лист"))
        return print.form.settings.EditorType == TEditorType::etWord ? 935 : 814;
    return print.formMenuName.contains("большое окно MapInfo 1:1") ? 538 : height;
}

/// One pass over a "Windows" element.
class WindowWalk {
public:
    explicit WindowWalk(TObjPrint& print)
        : print_(print), state_(*print.drawings), byFiles_(print.route == PrintRoute::File) {}

    void run(XmlNode windows) {
        if (byFiles_) {
            const QString count = QString::number(intAttribute(windows, "Count"));
            print_.fileData << count << count;
        }
        for (const XmlNode child : windows.children()) {
            if (EqualText(child.name(), "Scale"))
                writeScale(child.attr("Bookmark"));
            else if (EqualText(child.name(), "Window") && child.hasAttr("Caption") && !handle(child))
                return;
        }
    }

private:
    /// False ends the walk.
    bool handle(XmlNode window) {
        const QString caption = window.attr("Caption");
        if (const auto kind = findWindowKind(caption, print_.formName))
            return handleDrawing(window, *kind);
        if (EqualText(caption, "СхемаСервитута")) {
            scale_ = MakeServitudeScheme(window).scale;
            return writeScaleFile();
        }
        if (EqualText(caption, "Легенда схемы расположения Varura") && byFiles_) {
            if (!window.hasAttr("FileName"))
                throw EgxException("Не найден обязательный атрибут FileName.");
            print_.fileData << "4,1,1," + print_.templatePath(window.attr("FileName")) + ",";
        } else if (EqualText(caption, "ЧертежКонтураТП") && !byFiles_) {
            InsertPicture(print_, window);
        }
        return true;
    }

    bool handleDrawing(XmlNode window, const WindowKind& kind) {
        const bool hasLegend = !byFiles_ && kind.delivery == Delivery::WithLegend;
        const XmlNode legend = hasLegend ? GetLegendStyle(print_, int(kind.kind)) : XmlNode();
        const DrawingResult result = MakeDrawing(window, kind, legend);
        scale_ = result.scale;
        if (kind.delivery == Delivery::Layout) {
            if (scale_ <= 0 || !byFiles_)
                return scale_ > 0;
            print_.fileData << Format("1,1,%d,%s,", result.fWinId, result.fScreenName) << Format("2,2,%d", scale_);
            return writeScaleFile();
        }
        if (byFiles_)
            print_.fileData << Format("%s,1,%d,%s,", window.attr("Bookmark"), result.fWinId, result.fScreenName);
        if (kind.delivery == Delivery::ScaleFile)
            return writeScaleFile();
        if (!byFiles_ && !result.fScreenName.isEmpty()) {
            place(window, result.fScreenName);
            DrawLegend(print_, legend);
        }
        return true;
    }

    /// Nothing when there is nothing to draw, or nothing to draw with.
    std::optional<Drawing> describe(XmlNode window) {
        static const PlanGeometry none;
        const auto optionalLayer = [&](const char* name) -> const PlanGeometry& {
            const PlanGeometry* geometry = print_.form.geometryByName(name);
            return geometry ? *geometry : none;
        };
        const int number = ++state_.fWinCntr;
        const PlanGeometry* parcels = print_.form.geometryByName(newParcelsControl);
        if (!parcels) {
            print_.ui.Note("В схеме отсутствует графика.");
            print_.fWasError = true;
        }
        if (!parcels || parcels->parcels.empty() || !state_.backend)
            return {};
        // A picture of an earlier print must not pass for this one.
        removeFile(drawingPicturePath(print_, window.attr("Caption")));
        return Drawing{.print = print_,
                       .parcels = *parcels,
                       .existing = optionalLayer(existingParcelsControl),
                       .quarters = optionalLayer(cadastralBlocksControl),
                       .caption = window.attr("Caption"),
                       .number = number,
                       .width = intAttribute(window, "Width"),
                       .height = intAttribute(window, "Height"),
                       .width2 = intAttribute(window, "Width2"),
                       .height2 = intAttribute(window, "Height2")};
    }

    DrawingResult MakeDrawing(XmlNode window, const WindowKind& kind, XmlNode legend) {
        gxPrint(Format("GisType: %d", int(gisType())));
        print_.DelPrefix = dropsPointPrefix(print_.form);
        std::optional<Drawing> drawing = describe(window);
        if (!drawing)
            return {};
        drawing->kind = kind.kind;
        drawing->legend = legend;
        drawing->createTables = kind.createTables || drawing->number == 1;
        if (kind.kind == DrawingKind::Layout)
            drawing->height = layoutHeight(print_, drawing->height);
        const DrawingResult result = state_.backend->draw(*drawing);
        print_.fWasError |= result.fScreenName.isEmpty();
        return result;
    }

    DrawingResult MakeServitudeScheme(XmlNode window) {
        print_.DelPrefix = ServitudeScheme::read(print_.form, print_.formName).dropsPrefix;
        std::optional<Drawing> drawing = describe(window);
        if (!drawing)
            return {};
        drawing->kind = DrawingKind::Layout;
        return state_.backend->drawServitude(*drawing);
    }

    void place(XmlNode window, const QString& file) {
        docx::Picture picture = print_.word().bookmark(window.attr("Bookmark")).addPicture(file);
        picture.setSize(intAttribute(window, "Width"), intAttribute(window, "Height"));
        state_.arNames.push_back({window.attr("Caption"), window.attr("Bookmark")});
        print_.temporaryFiles << file; // the document holds it now
    }

    void writeScale(const QString& bookmarkName) {
        if (scale_ <= 0)
            return;
        if (byFiles_)
            print_.fileData << Format("%s,2,%d", bookmarkName, scale_);
        else if (std::optional<docx::Bookmark> bookmark = print_.word().findBookmark(bookmarkName))
            bookmark->insertAfter(QString::number(scale_));
    }

    bool writeScaleFile() { return writeHandOffFile(print_, "Scale.txt", {QString::number(scale_)}); }

    TObjPrint& print_;
    DrawingState& state_;
    const bool byFiles_;
    int scale_ = -1; // of the latest drawing
};

void prepare(TObjPrint& print, const std::shared_ptr<DrawingHost>& host) {
    if (!print.drawings)
        print.drawings = std::make_shared<DrawingState>(host, makeDrawingBackend(gisType(), print, *host));
}

} // namespace

void addDrawings(PrintExtensions& extensions, std::shared_ptr<DrawingHost> host) {
    extensions.MakeGraphicWindows = [host](TObjPrint& print, XmlNode windows) {
        prepare(print, host);
        MakeGraphicWindows(print, windows);
    };
    extensions.refusal = schemeRefusal;
    extensions.routes.emplace_back("stylePaint",
                                   [host](TObjPrint& print, XmlNode item) { ExecuteStylePaint(print, item, *host); });
    extensions.RedrawReport = [host](TObjPrint& print) {
        prepare(print, host);
        RedrawReport(print);
    };
}

void MakeGraphicWindows(TObjPrint& print, XmlNode windows) {
    if (!findWorkPath(print))
        return;
    DrawingBackend* backend = print.drawings->backend.get();
    if (!backend || !windows.firstChild())
        return WindowWalk(print).run(windows);
    try {
        if (backend->begin())
            WindowWalk(print).run(windows);
        else
            print.fWasError = true;
    } catch (...) {
        backend->finish();
        throw;
    }
    backend->finish();
}

} // namespace kivo
