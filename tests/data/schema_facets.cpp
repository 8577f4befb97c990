#include "tests/data/schema_facets.h"

#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "tests/support/example.h"

#include <QJsonDocument>
#include <QStringList>

#include <limits>

#include <gtest/gtest.h>

namespace kivo::test {

QString plainPath(const QString& path) {
    QStringList steps = path.split('/', Qt::SkipEmptyParts);
    for (QString& step : steps)
        step = step.section(':', -1).toLower();
    return '/' + steps.join('/');
}

void addFacets(Facets& facets, const QString& schema, const QString& root) {
    const ProcessResult listed =
        runTool("python3", {sourcePath("tools/schema-sample"), schema, root, "--facets", "--every", "--rows", "1"});
    ASSERT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
    std::map<QString, QJsonObject> own;
    for (const QByteArray& line : listed.output.split('\n'))
        if (const QJsonObject value = QJsonDocument::fromJson(line).object(); !value.isEmpty())
            own.emplace(plainPath(value["path"].toString()), value);
    for (const auto& [path, value] : own)
        facets[path].push_back(value);
}

Facets::const_iterator facetsAt(const Facets& facets, const QString& written) {
    auto known = facets.find(plainPath(written));
    const QStringList steps = plainPath(written).split('/', Qt::SkipEmptyParts);
    for (int skipped = 1; known == facets.end() && skipped + 1 < steps.size(); ++skipped) {
        QStringList shorter = steps;
        shorter.removeAt(skipped);
        known = facets.find('/' + shorter.join('/'));
    }
    if (known != facets.end())
        return known;
    // Else the path that the form's steps lead to in their order, with the fewest changes: a step of the document that
    // the form leaves out (the package around a boundary plan's parcels), a table's element that the form names
    // otherwise ("NewSubParcels" for "SubParcels"), a step of the form that the document does not have.
    const auto alike = [](const QString& theirs, const QString& ours) {
        return std::min(theirs.size(), ours.size()) >= 6 &&
               (theirs.startsWith(ours) || theirs.endsWith(ours) || ours.startsWith(theirs) || ours.endsWith(theirs));
    };
    auto found = facets.end();
    qsizetype least = 200;
    for (auto each = facets.begin(); each != facets.end(); ++each) {
        const QStringList theirs = each->first.split('/', Qt::SkipEmptyParts);
        if (theirs.isEmpty() || theirs.front() != steps.front() || theirs.back() != steps.back())
            continue;
        qsizetype at = 1, changes = 0;
        for (qsizetype ours = 1; ours + 1 < steps.size(); ++ours) {
            qsizetype next = theirs.indexOf(steps[ours], at);
            if (next < 0 || next + 1 >= theirs.size())
                for (next = at; next + 1 < theirs.size() && !alike(theirs[next], steps[ours]);)
                    ++next;
            if (next + 1 < theirs.size()) {
                changes += (next - at) + (theirs[next] != steps[ours]);
                at = next + 1;
            } else {
                changes += 10; // a step of the form that the document does not have
            }
        }
        changes += theirs.size() - 1 - at;
        if (changes < least) {
            least = changes;
            found = each;
        }
    }
    return least < 30 ? found : facets.end();
}

QString firstAt(const QString& path) {
    QString expression;
    for (const QString& step : path.split('/', Qt::SkipEmptyParts))
        expression += step.startsWith('@') ? "/@*[local-name()='" + step.mid(1) + "']"
                                           : "/*[local-name()='" + step.section(':', -1) + "']";
    return "string((" + expression + ")[1])";
}

} // namespace kivo::test
