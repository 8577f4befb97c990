#include "plan/document/storage/attachments.h"

#include "plan/document/edit/nested_list.h"

#include <QFileInfo>

#include <cstring>

namespace kivo {
namespace {

class Relocation : public pugi::xml_tree_walker {
public:
    Relocation(const QString& from, const QString& to) : from_(from), to_(to), sought_(from.toUtf8()) {}

    bool for_each(pugi::xml_node& node) override {
        for (pugi::xml_attribute attribute : node.attributes())
            if (std::strstr(attribute.value(), sought_.constData()))
                attribute.set_value(movedValue(QString::fromUtf8(attribute.value())).toUtf8().constData());
        return true;
    }

private:
    QString movedPath(const QString& path) const {
        const QString moved = to_ + path.mid(from_.size());
        return path.startsWith(from_) && QFileInfo::exists(moved) ? moved : path;
    }

    /// A path by itself, or a nested table with paths among its values.
    QString movedValue(const QString& value) const {
        if (!value.endsWith(';'))
            return movedPath(value);
        std::vector<QStringList> rows = parseNestedList(value);
        for (QStringList& row : rows)
            for (QString& cell : row)
                cell = movedPath(cell);
        return writeNestedList(rows);
    }

    const QString from_;
    const QString to_;
    const QByteArray sought_;
};

} // namespace

void relocateAttachments(XmlNode element, const QString& oldFolder, const QString& newFolder) {
    if (oldFolder.isEmpty() || oldFolder == newFolder)
        return;
    Relocation relocation(oldFolder, newFolder);
    element.raw().traverse(relocation);
}

} // namespace kivo
