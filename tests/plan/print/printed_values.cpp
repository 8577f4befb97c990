#include "tests/plan/print/printed_values.h"

#include "framework/core/xml.h"
#include "tests/support/environment.h"

#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>

namespace kivo::test {

namespace {

/// White space of any kind (no-break and thin blanks too) as one blank, trimmed.
QString collapsed(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

QString squeezed(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber();
}

/// Whether `text` holds `needle` with no letter or digit glued to it on a side where the needle has one.
bool holdsWord(const QString& text, const QString& needle) {
    const bool wordStart = isWordCharacter(needle.front()), wordEnd = isWordCharacter(needle.back());
    for (int at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
        const int end = at + needle.size();
        const bool startFree = !wordStart || at == 0 || !isWordCharacter(text[at - 1]);
        const bool endFree = !wordEnd || end == text.size() || !isWordCharacter(text[end]);
        if (startFree && endFree)
            return true;
    }
    return false;
}

void addValues(XmlNode element, const QString& path, const QString& where, std::vector<XmlValue>& values) {
    QMap<QString, QString> attributes;
    std::vector<QString> order; // the file's own
    for (const XmlAttribute& attribute : element.attributes()) {
        if (attribute.name == "xmlns" || attribute.name.startsWith("xmlns:"))
            continue;
        order.push_back(attribute.name.section(':', -1));
        attributes[order.back()] = collapsed(attribute.value);
    }
    for (const QString& name : order)
        if (!attributes[name].isEmpty())
            values.push_back({path + "/@" + name, where + "/@" + name, attributes[name], attributes});
    if (QString text = collapsed(element.text()); !text.isEmpty())
        values.push_back({path, where, text, attributes});
    QMap<QString, int> seen, total;
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
        ++total[child.localName()];
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
        const QString name = child.localName();
        const int position = ++seen[name];
        const QString step = total[name] > 1 ? QString("%1[%2]").arg(name).arg(position) : name;
        addValues(child, path + '/' + name, where + '/' + step, values);
    }
}

const char* const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                              "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

void addDateForms(const QString& value, QStringList& forms) {
    static const QRegularExpression date(R"(^(\d{4})-(\d{2})-(\d{2})(T[\d:.]+)?([+-]\d{2}:\d{2}|Z)?$)");
    const QRegularExpressionMatch match = date.match(value);
    if (!match.hasMatch())
        return;
    const QString day = match.captured(3), month = match.captured(2), year = match.captured(1);
    forms << day + '.' + month + '.' + year;
    const int monthIndex = month.toInt() - 1;
    if (monthIndex >= 0 && monthIndex < 12) {
        const QString name = QString::fromUtf8(months[monthIndex]);
        forms << day + ' ' + name + ' ' + year << "«" + day + "» " + name + ' ' + year
              << QString::number(day.toInt()) + ' ' + name + ' ' + year;
    }
}

/// "1 893 012" from "1893012".
QString grouped(const QString& digits) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

void addNumberForms(const QString& value, QStringList& forms) {
    static const QRegularExpression number(R"(^([+-]?)(\d+)(?:[.,](\d+))?$)");
    const QRegularExpressionMatch match = number.match(value);
    if (!match.hasMatch())
        return;
    const QString sign = match.captured(1), whole = match.captured(2);
    QString fraction = match.captured(3);
    QStringList fractions = {fraction};
    while (fraction.endsWith('0'))
        fraction.chop(1);
    fractions << fraction << (fraction + "00").left(std::max<int>(2, fraction.size()));
    QStringList wholes = {whole};
    if (whole.size() > 3)
        wholes << grouped(whole);
    for (const QString& w : wholes) {
        for (const QString& f : fractions) {
            if (f.isEmpty()) {
                forms << sign + w;
                continue;
            }
            forms << sign + w + ',' + f << sign + w + '.' + f;
        }
    }
}

} // namespace

std::vector<XmlValue> valuesOfXml(const QString& xmlFile) {
    const XmlDocument document = XmlDocument::load(xmlFile);
    std::vector<XmlValue> values;
    const XmlNode root = document.root();
    addValues(root, '/' + root.localName(), '/' + root.localName(), values);
    return values;
}

bool PdfText::holds(const QString& form) const {
    const QString needle = collapsed(form);
    if (needle.isEmpty())
        return false;
    if (holdsWord(flowing, needle) || holdsWord(layout, needle) || holdsWord(raw, needle) || holdsWord(joined, needle))
        return true;
    const QString tight = squeezed(needle);
    if (!needle.contains(' ') && tight.size() < 8)
        return false;
    if (squeezedFlowing.contains(tight) || squeezedLayout.contains(tight) || squeezedRaw.contains(tight))
        return true;
    // pdftotext itself drops the hyphen of a word that a line's end split where the word had one ("Ф-" "33").
    const QRegularExpression hyphenDropped(QRegularExpression::escape(tight).replace("\\-", "-?"));
    return tight.contains('-') && (squeezedFlowing.contains(hyphenDropped) || squeezedRaw.contains(hyphenDropped));
}

bool PdfText::holdsInOneRow(const std::vector<QStringList>& formsOfValues) const {
    const auto holdsOne = [](const QString& row, const QStringList& forms) {
        return std::ranges::any_of(forms, [&](const QString& form) {
            const QString needle = collapsed(form);
            return !needle.isEmpty() && holdsWord(row, needle);
        });
    };
    // Words wrap within their cell, beside the lines of the next cell, into as many lines above the row as below it
    // (a cell is centred); a number's groups do not wrap.
    constexpr int wrappedLines = 3;
    const auto holdsWrapped = [](const QString& band, const QStringList& forms) {
        return std::ranges::any_of(forms, [&](const QString& form) {
            const QStringList words = collapsed(form).split(' ', Qt::SkipEmptyParts);
            return words.size() > 1 && std::ranges::any_of(form, [](QChar c) { return c.isLetter(); }) &&
                   std::ranges::all_of(words, [&](const QString& word) { return holdsWord(band, word); });
        });
    };
    for (int at = 0; at < rows.size(); ++at) {
        const auto inBand = [&](const QStringList& forms) {
            const int from = std::max(0, at - wrappedLines);
            return holdsWrapped(rows.mid(from, at + wrappedLines + 1 - from).join(' '), forms);
        };
        if (std::ranges::all_of(formsOfValues,
                                [&](const QStringList& forms) { return holdsOne(rows[at], forms) || inBand(forms); }))
            return true;
    }
    return false;
}

PdfText textOfPdf(const QString& pdf) {
    const auto run = [&](const QStringList& options) {
        const ProcessResult result = runTool("pdftotext", options + QStringList{pdf, "-"});
        return result.exitCode == 0 ? QString::fromUtf8(result.output) : QString();
    };
    const QString flowing = run({}), layout = run({"-layout"}), raw = run({"-raw"});
    static const QRegularExpression hyphen(R"((\w)-[ \t]*\r?\n\s*(\w))");
    PdfText text;
    text.flowing = collapsed(flowing);
    text.layout = collapsed(layout);
    text.raw = collapsed(raw);
    text.joined = collapsed(QString(flowing).replace(hyphen, "\\1\\2"));
    text.squeezedFlowing = squeezed(flowing);
    text.squeezedLayout = squeezed(layout);
    text.squeezedRaw = squeezed(raw);
    for (const QString& row : layout.split(QRegularExpression("[\\n\\f]")))
        if (QString line = collapsed(row); !line.isEmpty())
            text.rows << line;
    return text;
}

CodeNames classifierNames(const QString& schemaFolder) {
    CodeNames names;
    QDirIterator files(schemaFolder, {"*.xsd"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const XmlDocument schema = XmlDocument::load(files.next());
        for (const pugi::xpath_node& found : schema.raw().select_nodes("//*[local-name()='enumeration']")) {
            const XmlNode enumeration(found.node());
            const XmlNode documentation(enumeration.raw().select_node(".//*[local-name()='documentation']").node());
            const QString code = enumeration.attr("value"), name = collapsed(documentation.text());
            if (!code.isEmpty() && !name.isEmpty() && !names.contains(code, name))
                names.insert(code, name);
        }
    }
    return names;
}

QStringList PrintedForms::of(const XmlValue& value) const {
    if (instead)
        if (QStringList forms = instead(value); !forms.isEmpty())
            return forms;
    QStringList forms = {value.value};
    addDateForms(value.value, forms);
    addNumberForms(value.value, forms);
    static const QRegularExpression insuranceNumber(R"(^(\d{3})(\d{3})(\d{3})(\d{2})$)");
    if (value.path.endsWith("SNILS"))
        forms << QString(value.value).replace(insuranceNumber, "\\1-\\2-\\3 \\4");
    forms << names.values(value.value);
    if (more)
        forms << more(value);
    forms.removeDuplicates();
    return forms;
}

int PrintedValues::namedCount() const {
    int count = 0;
    for (const std::vector<XmlValue>& values : named)
        count += int(values.size());
    return count;
}

QString PrintedValues::missingText(int limit) const {
    QStringList lines;
    for (const XmlValue& value : missing) {
        if (lines.size() == limit) {
            lines << QString("... and %1 more").arg(missing.size() - size_t(limit));
            break;
        }
        lines << value.where + " = " + value.value;
    }
    return lines.join('\n');
}

QString PrintedValues::apartText(int limit) const {
    QStringList lines;
    for (const std::vector<XmlValue>& element : apart) {
        if (lines.size() == limit) {
            lines << QString("... and %1 more").arg(apart.size() - size_t(limit));
            break;
        }
        QStringList values;
        for (const XmlValue& value : element)
            values << value.where.section('/', -1) + " = " + value.value;
        lines << element.front().where.section('/', 0, -2) + ": " + values.join(", ");
    }
    return lines.join('\n');
}

QString PrintedValues::summary() const {
    QStringList reasons;
    for (auto it = named.begin(); it != named.end(); ++it)
        reasons << QString("%1: %2").arg(it.key()).arg(it.value().size());
    return QString("values %1, found %2, named %3 (%4), missing %5")
        .arg(values.size())
        .arg(found)
        .arg(namedCount())
        .arg(reasons.join("; "))
        .arg(missing.size());
}

PrintedValues valuesMissingFromPrint(std::vector<XmlValue> values, const PdfText& text,
                                     const std::vector<Unprinted>& table, const PrintedForms& forms) {
    PrintedValues result;
    result.values = std::move(values);
    std::vector<bool> used(table.size());
    std::vector<QRegularExpression> patterns;
    for (const Unprinted& unprinted : table)
        patterns.emplace_back(QRegularExpression::anchoredPattern(unprinted.path));
    // The attributes found of each element, by the element's place, in the file's order.
    std::vector<QString> elements;
    QHash<QString, std::vector<std::pair<XmlValue, QStringList>>> found;
    for (const XmlValue& value : result.values) {
        const QStringList candidates = forms.of(value);
        if (std::ranges::any_of(candidates, [&](const QString& form) { return text.holds(form); })) {
            ++result.found;
            // A new point's prefix is printed joined to its number.
            if (const QString element = value.where.section("/@", 0, 0);
                element != value.where && !value.path.endsWith("/@PointPref")) {
                if (!found.contains(element))
                    elements.push_back(element);
                found[element].emplace_back(value, candidates);
            }
            continue;
        }
        const auto entry = std::ranges::find_if(
            patterns, [&](const QRegularExpression& path) { return path.match(value.path).hasMatch(); });
        if (entry == patterns.end()) {
            result.missing.push_back(value);
            continue;
        }
        const size_t index = size_t(entry - patterns.begin());
        used[index] = true;
        result.named[table[index].reason].push_back(value);
    }
    for (size_t i = 0; i < table.size(); ++i)
        if (!used[i])
            result.unused.push_back(table[i]);
    for (const QString& element : elements) {
        // A point: its number, coordinates, error and fixing are a row of its catalogue.
        const auto& attributes = found[element];
        const auto has = [&](const char* name) {
            return std::ranges::any_of(attributes, [&](const auto& found) { return found.first.path.endsWith(name); });
        };
        if (!has("/@X") || !has("/@Y"))
            continue;
        std::vector<QStringList> formsOfValues;
        for (const auto& [value, candidates] : attributes)
            formsOfValues.push_back(candidates);
        if (!text.holdsInOneRow(formsOfValues)) {
            std::vector<XmlValue>& values = result.apart.emplace_back();
            for (const auto& [value, candidates] : attributes)
                values.push_back(value);
        }
    }
    static const QRegularExpression storedForm(R"(\d{6,}=\S+|#\d{6,}#+)");
    for (QRegularExpressionMatchIterator it = storedForm.globalMatch(text.raw); it.hasNext();)
        result.stored << it.next().captured();
    return result;
}

PrintedValues valuesMissingFromPrint(const QString& xmlFile, const QString& pdf, const std::vector<Unprinted>& table,
                                     const PrintedForms& forms) {
    return valuesMissingFromPrint(valuesOfXml(xmlFile), textOfPdf(pdf), table, forms);
}

} // namespace kivo::test
