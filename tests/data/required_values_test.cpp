#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/xml/validation/export_check.h"
#include "plan/xml/validation/xsd_validator.h"
#include "tests/data/filing.h"

#include <array>
#include <cstdio>
#include <map>

namespace kivo::test {
namespace {

/// A value or a table of the example that can be emptied: a field with a value, or a table with rows.
struct Emptied {
    QString path;
    QString caption;
    bool table = false;
};

std::vector<Emptied> filledValues(Document& document) {
    std::vector<Emptied> found;
    for (TComplexControl* control : document.controls()) {
        if (control->XSDPath.isEmpty() || !control->vgpath.isEmpty() || control->ovg || control->oss ||
            !IsControlTested(*control) || !document.TestVersion(control->XSDPath))
            continue;
        using enum TControlType;
        if (control->XSDgr && control->type_ == ctGrid && control->table() && control->table()->rowCount() > 0)
            found.push_back({control->XSDPath, control->Caption, true});
        else if (!control->XSDgr && control->type_ != ctCheckBox && control->type_ != ctGraphic &&
                 control->type_ != ctCheckText && !isBlank(control->text()))
            found.push_back({control->XSDPath, control->Caption, false});
    }
    return found;
}

void empty(Document& document, const Emptied& value) {
    TComplexControl& control = *document.ControlByXSDPath(value.path);
    if (value.table)
        control.table()->setRowCount(0);
    else if (control.hasFixedList())
        control.setItemIndex(-1);
    else
        control.setText({});
}

/// What our schema, and the agency's where it is at hand, hold against the export; empty when both take it.
QString schemaVerdict(Filing& filing) {
    const ExportResult result = filing.write();
    if (result.document.isEmpty())
        return "не записан: " + result.errors.join('\n');
    return filing.complaints(result);
}

} // namespace

// Every value and table of the example, emptied one at a time: what the schema then refuses, the check names by its
// caption, and whenever the check passes, the schemas take the file.
TEST_P(EveryKind, CheckNamesWhatTheSchemaRequires) {
    Filing example(schema());
    if (!example.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    int required = 0, named = 0;
    for (const Emptied& value : filledValues(example.document())) {
        SCOPED_TRACE(value.path.toStdString());
        Filing filing(schema());
        empty(filing.document(), value);
        const QStringList check = CheckForExport(filing.document(), filing.ui).lines();
        const QString verdict = schemaVerdict(filing);
        if (verdict.isEmpty())
            continue;
        ++required;
        EXPECT_FALSE(check.isEmpty()) << "the check passes what the schema refuses:\n" << verdict.toStdString();
        if (check.join('\n').contains(value.caption))
            ++named;
        else
            ADD_FAILURE() << "not named by its caption «" << value.caption.toStdString() << "»:\n"
                          << check.join('\n').toStdString() << "\nwhere the schema says:\n"
                          << verdict.toStdString();
        static const QRegularExpression rawPath("/[A-Za-z]+/|@[A-Za-z]");
        for (const QString& line : check)
            EXPECT_FALSE(line.contains(rawPath)) << "a raw path: " << line.toStdString();
    }
    RecordProperty("required", required);
    RecordProperty("named", named);
}

} // namespace kivo::test
