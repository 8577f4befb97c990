// Every number of a cadastral form, in every layout that the form offers: a number as long as the registry's schema
// allows is filed digit for digit as typed, and one digit more, one decimal more, a fraction where the schema wants a
// whole number or a value beyond its bounds is named by the check on its own field or column.

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/document/check/schema_rules.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/lookup.h"
#include "plan/xml/validation/export_check.h"
#include "tests/data/form_filler.h"
#include "tests/data/schema_facets.h"

namespace kivo::test {
namespace {

/// What the registry's schema allows of one number.
struct Bounds {
    bool whole = false; ///< an integer type
    int digits = 0;     ///< totalDigits; 0 where none is set
    int decimals = -1;  ///< fractionDigits; -1 where none is set
    QString least, most;

    static std::optional<Bounds> of(const QJsonObject& declared) {
        static const QStringList integers = {"integer", "positiveInteger", "nonNegativeInteger", "long",         "int",
                                             "short",   "unsignedInt",     "unsignedLong",       "unsignedShort"};
        const QString type = declared["type"].toString();
        if (type != "decimal" && !integers.contains(type))
            return std::nullopt;
        const QJsonObject facets = declared["facets"].toObject();
        Bounds bounds;
        bounds.whole = type != "decimal";
        bounds.digits = facets["totalDigits"].toString().toInt();
        bounds.decimals = bounds.whole ? 0 : facets["fractionDigits"].toString("-1").toInt();
        bounds.least = facets["minInclusive"].toString(type == "positiveInteger"      ? "1"
                                                       : type == "nonNegativeInteger" ? "0"
                                                                                      : "");
        bounds.most = facets["maxInclusive"].toString();
        return bounds;
    }

    /// libxml2, which judges our files, holds a decimal of 24 digits at most; the registry's schema allows more in
    /// places.
    static constexpr int mostJudged = 24;

    /// `count` digits, none of them a zero, so that no digit can go unseen.
    static QString digitsOf(int count) { return QString("987654321").repeated(count / 9 + 1).left(count); }

    /// The longest number that the schema takes, with as many decimals as it takes; empty where it sets no bound.
    QString atBound() const {
        if (!most.isEmpty())
            return typedDecimal(most).value_or(most);
        if (digits == 0)
            return {};
        const int fraction = std::max(decimals, 0), judged = std::min(digits, mostJudged);
        return fraction == 0 ? digitsOf(judged) : digitsOf(judged - fraction) + '.' + digitsOf(fraction);
    }

    /// Values the schema refuses, each beside what it breaks.
    std::vector<std::pair<QString, QString>> breaking() const {
        std::vector<std::pair<QString, QString>> values;
        const int fraction = std::max(decimals, 0);
        if (digits > 0)
            values.emplace_back("a digit too many", fraction == 0
                                                        ? digitsOf(digits + 1)
                                                        : digitsOf(digits - fraction + 1) + '.' + digitsOf(fraction));
        if (whole)
            values.emplace_back("a fraction", "12.4");
        else if (decimals >= 0)
            values.emplace_back("a decimal too many", "1." + digitsOf(decimals + 1));
        if (!most.isEmpty())
            values.emplace_back("above the largest", sumDecimals({most, "1"}).value_or(""));
        if (!least.isEmpty())
            values.emplace_back("below the least", sumDecimals({least, whole ? "-1" : "-0.01"}).value_or(""));
        return values;
    }
};

/// A number of the form: a field, or a column of a table's first row.
struct Number {
    TComplexControl* control = nullptr;
    int column = -1;
    QString written; ///< the path where the export writes it, by the registry's schema
    Bounds bounds;

    QString caption() const { return column < 0 ? control->Caption : control->table()->column(column).Caption; }
    QString value() const { return column < 0 ? control->text() : V2S(control->table()->cell(0, column)); }
    void type(const QString& text) const {
        if (column < 0)
            control->setText(text);
        else
            control->table()->setCell(0, column, text);
    }
    /// Whether the check names this field or column, for anything but what `besides` says.
    bool namedIn(const CheckReport& report, const QString& besides = {}) const {
        return std::ranges::any_of(report.findings, [&](const CheckFinding& finding) {
            return finding.control == control &&
                   (column < 0 || finding.text.contains("колонка " + control->table()->column(column).Caption)) &&
                   (besides.isEmpty() || !finding.text.contains(besides));
        });
    }
};

/// The numbers that the filled form holds where the agency's schema bounds a number, and the export writes them.
std::vector<Number> numbersOf(Document& document, const Facets& facets, const ExportResult& written) {
    std::vector<Number> numbers;
    const auto consider = [&](TComplexControl& control, int column, const QString& path) {
        const auto known = facetsAt(facets, path);
        if (known == facets.end())
            return;
        const std::optional<Bounds> bounds = Bounds::of(known->second.front());
        if (!bounds)
            return;
        const Number number{&control, column, known->second.front()["path"].toString(), *bounds};
        const QString where = firstAt(number.written);
        if (!isBlank(number.value()) &&
            (!xpath(written.document, where).isEmpty() ||
             (!written.secondDocument.isEmpty() && !xpath(written.secondDocument, where).isEmpty())))
            numbers.push_back(number);
    };
    for (TComplexControl* control : document.controls()) {
        if (control->XSDPath.isEmpty() || control->ovg || control->oss || !IsControlTested(*control) ||
            !document.TestVersion(control->XSDPath))
            continue;
        if (!control->XSDgr) {
            if (!control->hasFixedList() && !control->geometry())
                consider(*control, -1, SchemaPathOf(control->XSDPath, {}));
            continue;
        }
        const Table* table = control->table();
        for (int column = 0; table && table->rowCount() > 0 && column < table->columnCount(); ++column) {
            const TGridRecord& record = table->column(column);
            if (!record.XSDPath.isEmpty() && !record.NoXML && !record.readOnly && record.constvalue.isEmpty() &&
                record.items.isEmpty() && !record.xdoc && record.keyword != "ctGrid")
                consider(*control, column, SchemaPathOf(record.XSDPath, record.FilePath));
        }
    }
    return numbers;
}

QString filedAt(const ExportResult& result, const QString& path) {
    const QString first = xpath(result.document, firstAt(path));
    return first.isEmpty() && !result.secondDocument.isEmpty() ? xpath(result.secondDocument, firstAt(path)) : first;
}

} // namespace

TEST_P(EveryKind, NumbersAreBoundedAsTheRegistryBoundsThemAndFiledAsTyped) {
    Filing sample(schema());
    if (!sample.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    if (forestryProfile(sample.document().kind()))
        GTEST_SKIP() << "a cadastral form's numbers";
    const TStorage& description = sample.document().description();
    const DocumentSchemas chosen = chosenSchemas(sample.document());
    const TempFolder folder;
    Facets facets;
    for (const auto& [file, root] : std::vector<std::pair<QString, QString>>{
             {chosen.primary, description.Xde.attr("PrimaryXSDNodeName").remove('/')},
             {chosen.second,
              FindNodeWithAttribute(description.Xde, "SecondXSDNodeName").attr("SecondXSDNodeName").remove('/')}})
        if (!file.isEmpty())
            if (const QString official = agencySchema(normalPath(joinPath(description.fSchemaPath, file)), folder);
                FileExists(official))
                addFacets(facets, official, root);
    if (facets.empty())
        GTEST_SKIP() << "the registry publishes no schema of the kind";

    std::set<QString> seen;
    int broken = 0;
    const TComplexControl* pages = sample.document().firstOfType(TControlType::ctSelectSection);
    for (int round = 0; round < roundsInSet * std::max(pages ? pages->oss->GetCount() : 0, 2); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Filing filing(schema());
        FormFiller(filing, round).fill();
        const ExportResult filled = filing.write();
        ASSERT_FALSE(filled.document.isEmpty()) << filled.errors.join('\n').toStdString();
        std::vector<Number> numbers;
        for (const Number& number : numbersOf(filing.document(), facets, filled))
            if (seen.insert(number.written).second)
                numbers.push_back(number);
        if (numbers.empty())
            continue;

        // Each at once as long as the schema allows: the check passes them and the file holds them as typed.
        std::map<QString, QString> typed;
        for (const Number& number : numbers)
            if (const QString longest = number.bounds.atBound(); !longest.isEmpty()) {
                typed[number.written] = longest;
                number.type(longest);
            }
        // A figure that the form also holds in the graphics is named where the two disagree, whatever its digits.
        const CheckReport longest = CheckForExport(filing.document(), filing.ui);
        for (const Number& number : numbers)
            EXPECT_FALSE(number.namedIn(longest, "в графике"))
                << number.written.toStdString() << " «" << number.value().toStdString() << "»\n"
                << longest.lines().join('\n').toStdString();
        const ExportResult result = filing.write();
        ASSERT_FALSE(result.document.isEmpty()) << result.errors.join('\n').toStdString();
        const QString complaints = filing.complaints(result);
        for (const auto& [path, number] : typed)
            EXPECT_FALSE(complaints.contains('\'' + number + '\'')) << path.toStdString() << "\n"
                                                                    << complaints.toStdString();
        for (const auto& [path, number] : typed)
            EXPECT_EQ(filedAt(result, path), number) << path.toStdString();

        // One at a time beyond the bounds: the check names that field or column, and tells the value on no other.
        std::set<std::pair<const TComplexControl*, QString>> before;
        for (const CheckFinding& finding : longest.findings)
            before.emplace(finding.control, finding.text);
        for (const Number& number : numbers) {
            const QString kept = number.value();
            for (const auto& [what, value] : number.bounds.breaking()) {
                if (value.isEmpty())
                    continue;
                number.type(value);
                ++broken;
                const CheckReport report = CheckForExport(filing.document(), filing.ui);
                EXPECT_TRUE(number.namedIn(report))
                    << what << ": «" << value.toStdString() << "» in «" << number.caption().toStdString() << "» ("
                    << number.written.toStdString() << ") passes the check";
                for (const CheckFinding& finding : report.findings)
                    EXPECT_TRUE(finding.control == number.control || before.contains({finding.control, finding.text}) ||
                                !finding.text.contains("«" + value + "»"))
                        << what << ": «" << value.toStdString() << "» in «" << number.caption().toStdString() << "» ("
                        << number.written.toStdString() << ") is also told at " << finding.where().toStdString() << ": "
                        << finding.text.toStdString();
            }
            number.type(kept);
        }
    }
    RecordProperty("numbers", int(seen.size()));
    RecordProperty("broken", broken);
}

} // namespace kivo::test
