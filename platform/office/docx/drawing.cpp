#include "platform/office/docx/drawing.h"

#include "platform/office/docx/grid.h"
#include "platform/office/docx/runs.h"
#include "platform/office/docx/sections.h"
#include "platform/office/picture_file.h"

namespace kivo::docx {

namespace {

constexpr double emuPerPoint = 12700;
// A picture as high as the page would push its own line onto the next one.
constexpr double lineReserve = 14;

const QString namespaces = "xmlns:wp='http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing' "
                           "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main'";

int emu(double points) {
    return int(std::lround(points * emuPerPoint));
}

Node below(Node node, const char* name) {
    return node.find_node([&](Node each) { return is(each, name); });
}

QString addMedia(Store& store, const PictureFile& picture) {
    return store.addPart("media/image", picture.format, picture.bytes, "image", "image/" + picture.format);
}

QSizeF roomAt(Node paragraph) {
    QSizeF room = textAreaOf(sectionOf(paragraph)) - QSizeF(0, lineReserve);
    if (const Node cell = ancestor(paragraph, "w:tc"))
        room.setWidth(points(textWidthOf(cell)));
    return room.expandedTo({1, 1});
}

QString solidFill(unsigned color) {
    return QString("<a:solidFill><a:srgbClr val='%1'/></a:solidFill>").arg(QString(colorText(color)));
}

} // namespace

Node insertPicture(Store& store, Caret caret, const QString& file) {
    const PictureFile picture = readPictureFile(file);
    QSizeF size = picture.sizeInPoints();
    const QSizeF room = roomAt(caret.paragraph);
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);

    const Node drawing = appendMarkup(
        insertRun(caret, {}),
        "<w:drawing><wp:inline " + namespaces +
            " distT='0' distB='0' distL='0' distR='0'><wp:extent/><wp:docPr id='0' name='Рисунок'/><a:graphic>"
            "<a:graphicData uri='http://schemas.openxmlformats.org/drawingml/2006/picture'>"
            "<pic:pic xmlns:pic='http://schemas.openxmlformats.org/drawingml/2006/picture'><pic:nvPicPr>"
            "<pic:cNvPr id='0' name='Рисунок'/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
            "<a:blip xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships' r:embed='" +
            addMedia(store, picture) +
            "'/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x='0' y='0'/><a:ext/>"
            "</a:xfrm><a:prstGeom prst='rect'><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
            "</a:graphic></wp:inline></w:drawing>");
    Picture(&store, drawing).setSize(size.width(), size.height());
    store.changed(drawing);
    return drawing;
}

std::vector<Picture> picturesBelow(Store* store, Node node) {
    std::vector<Picture> pictures;
    for (const Node drawing : descendants(node, "w:drawing")) {
        if (below(drawing.child("wp:inline"), "a:blip"))
            pictures.emplace_back(store, drawing);
    }
    return pictures;
}

void anchorShape(Node paragraph, const Shape& shape) {
    static constexpr const char* outlines[] = {"line", "ellipse", "rect"};
    static constexpr const char* dashes[] = {"solid", "dash", "lgDashDotDot"};
    const QString extent = QString("cx='%1' cy='%2'").arg(emu(shape.width)).arg(emu(shape.height));
    // Later shapes lie over earlier ones.
    const size_t level = descendants(paragraph, "wp:anchor").size() + 2;
    appendMarkup(
        paragraph.append_child("w:r"),
        QString("<mc:AlternateContent xmlns:mc='http://schemas.openxmlformats.org/markup-compatibility/2006' "
                "xmlns:wps='http://schemas.microsoft.com/office/word/2010/wordprocessingShape'>"
                "<mc:Choice Requires='wps'><w:drawing><wp:anchor %1 distT='0' distB='0' distL='0' distR='0' "
                "simplePos='0' relativeHeight='%2' behindDoc='0' locked='1' layoutInCell='1' allowOverlap='1'>"
                "<wp:simplePos x='0' y='0'/><wp:positionH relativeFrom='column'><wp:posOffset>%3</wp:posOffset>"
                "</wp:positionH><wp:positionV relativeFrom='paragraph'><wp:posOffset>%4</wp:posOffset></wp:positionV>"
                "<wp:extent %5/><wp:wrapNone/><wp:docPr id='0' name='Условный знак'/><a:graphic>"
                "<a:graphicData uri='http://schemas.microsoft.com/office/word/2010/wordprocessingShape'><wps:wsp>"
                "<wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext %5/></a:xfrm><a:prstGeom prst='%6'>"
                "<a:avLst/></a:prstGeom>%7<a:ln w='%8'>%9<a:prstDash val='%10'/></a:ln></wps:spPr><wps:bodyPr/>"
                "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice></mc:AlternateContent>")
            .arg(namespaces)
            .arg(level)
            .arg(emu(shape.x))
            .arg(emu(shape.y))
            .arg(extent)
            .arg(outlines[int(shape.kind)])
            .arg(shape.kind == Shape::Kind::Line ? "<a:noFill/>" : solidFill(shape.fillColor))
            .arg(emu(shape.lineWeight))
            .arg(solidFill(shape.lineColor))
            .arg(dashes[int(shape.dash)]));
}

QSizeF Picture::size() const {
    const Node extent = below(node_, "wp:extent");
    return QSizeF(extent.attribute("cx").as_int(), extent.attribute("cy").as_int()) / emuPerPoint;
}

void Picture::setSize(double width, double height) {
    for (const Node extent : {below(node_, "wp:extent"), below(node_, "a:xfrm").child("a:ext")}) {
        setAttribute(extent, "cx", emu(width));
        setAttribute(extent, "cy", emu(height));
    }
}

void Picture::replace(const QString& file) {
    setAttribute(below(node_, "a:blip"), "r:embed", qUtf8Printable(addMedia(*store_, readPictureFile(file))));
}

void Picture::remove() {
    store_->discard({node_});
}

} // namespace kivo::docx
