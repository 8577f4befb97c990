#include "framework/conversion/core/manager.h"
#include "framework/conversion/core/read_ahead.h"
#include "framework/conversion/core/scanner.h"
#include "framework/conversion/core/seq_parser.h"
#include "framework/conversion/processes/plan_territory.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

using namespace kivo::conversion;

/// One committed row as a destination receives it.
struct Row {
    int part = -1;
    int key = 0;
    int parentKey = 0;
    std::map<int, QString> values;
    std::map<QString, QString> named;
    std::vector<std::vector<TgxGeometryCoord>> rings;
    std::vector<bool> holes;
};

/// Keeps what it is given, and what happens to its transaction.
class RecordingDestination : public TgxXMLProcessDestination {
public:
    using TgxXMLProcessDestination::TgxXMLProcessDestination;
    QString ClassName() const override { return "RecordingDestination"; }

    void BeginTransaction() override { events << "begin"; }
    void CommitTransaction() override { events << "commit"; }
    void RollbackTransaction() override { events << "rollback"; }
    void Complite() override { events << "complete"; }
    Variant GetKey(int, const QString&) override { return ++lastKey; }
    bool CommitSession(TgxXMLProcessSessionItem& item, bool) override {
        if (refuse)
            return false;
        Row row{item.ItemPartType, V2I(item.GetKey().Value()),
                item.ParentSession ? V2I(item.ParentSession->GetKey().Value()) : 0};
        for (int index = 0; index < item.Values.Count(); ++index) {
            const TgxXMLProcessSessionItemValue& value = item.Values.GetItems(index);
            if (value.PartType >= 0)
                row.values[value.PartType] = V2S(value.Value());
            else
                row.named[value.PartTypeString] = V2S(value.Value());
        }
        for (const auto& object : item.Geometry.Collection) {
            row.rings.push_back(object->Coords);
            row.holes.push_back(object->IsInterior);
        }
        rows.push_back(row);
        return true;
    }

    std::vector<Row> of(TgxXMLPart part) const {
        std::vector<Row> found;
        for (const Row& row : rows)
            if (row.part == static_cast<int>(part))
                found.push_back(row);
        return found;
    }

    QStringList events;
    std::vector<Row> rows;
    int lastKey = 0;
    bool refuse = false;
};

struct Conversion {
    TgxConvertManager manager;
    RecordingDestination* destination = nullptr;
    QString error;
    bool completed = false;

    explicit Conversion(const QString& file, std::function<void(const QString&, TgxStatusType, bool&)> status = {}) {
        manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
        auto owned = std::make_unique<RecordingDestination>(&manager);
        destination = owned.get();
        manager.addDestination(std::move(owned));
        if (status)
            manager.OnStatusProcedure = [status](const QString& text, qint64, TgxStatusType type, bool& cancel) {
                status(text, type, cancel);
            };
        manager.SetFilename(file);
        try {
            manager.UpdateInfo(true);
            if (!manager.CheckProcess(error))
                return;
            completed = manager.Convert();
        } catch (const std::exception& failure) {
            error = errorText(failure);
        }
    }
};

TEST(Conversion, ARecordReadWholeKeepsItsPrefixesAndDeclarations) {
    TgxXMLSeqParser reader;
    reader.openBytes("<root xmlns:a=\"urn:a\"><record><a:x a:k=\"1\" k=\"2\">t</a:x>"
                     "<y xmlns:b=\"urn:b\"><b:z b:w=\"3\"/></y></record><after/></root>",
                     "memory");
    ASSERT_TRUE(reader.ReadRootElement({}));
    XmlNode record;
    bool open = false;
    ASSERT_TRUE(reader.ReadNextChildElementHeader(record, open));
    ASSERT_TRUE(open);
    reader.ReadAllChildNodes(record);
    const XmlNode x = record.child("a:x"), z = record.child("y").child("b:z");
    EXPECT_EQ(x.attr("a:k") + x.attr("k") + x.text(), "12t");
    EXPECT_EQ(record.child("y").attr("xmlns:b"), "urn:b");
    EXPECT_EQ(z.attr("b:w"), "3");
    EXPECT_EQ(z.localName(), "z");
    XmlNode after;
    ASSERT_TRUE(reader.ReadNextChildElementHeader(after, open));
    EXPECT_EQ(after.name(), "after");
}

struct Form {
    const char* name;
    QByteArray content;
};

/// One document in the forms that extracts are written in: encodings, marks, references, comments, sections.
std::vector<Form> extractForms() {
    const QByteArray cyrillic = QString("Ж&amp;ё").toUtf8();
    const QByteArray body = "<root><!-- a comment --><record k=\"" + cyrillic + " &#1046;&lt;\"><x>" + cyrillic +
                            "<![CDATA[<x>]]>&#x416;</x><!-- between --><y/><z></z><w>a<!-- c -->b</w></record>"
                            "<empty/><after></after></root>";
    return {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"s.xsl\"?>" + body},
        {"UTF-8 with its mark", "\xEF\xBB\xBF<?xml-stylesheet href=\"s.xsl\"?>" + body},
        {"windows-1251 undeclared", "<?xml-stylesheet href=\"s.xsl\"?>" + toAnsi(QString::fromUtf8(body))},
        {"windows-1251 declared", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><?xml-stylesheet href=\"s.xsl\"?>" +
                                      toAnsi(QString::fromUtf8(body))},
    };
}

TEST(Conversion, TheReaderTakesTheFormsThatExtractsAreWrittenIn) {
    // What the reader gives for each: the header's path and whether it has content, the instruction before the
    // root, and what a record read whole holds.
    for (const Form& row : extractForms()) {
        SCOPED_TRACE(row.name);
        TgxXMLSeqParser reader;
        reader.openBytes(row.content, "memory");
        QString instructions;
        const XmlNode root = reader.ReadRootElement(
            [&](const QString& target, const QString& content) { instructions += target + ' ' + content; });
        EXPECT_EQ(instructions, "xml-stylesheet href=\"s.xsl\"");
        ASSERT_TRUE(root);
        EXPECT_EQ(root.name(), "root");
        EXPECT_EQ(reader.NodePathAsString(), "/root");
        XmlNode node;
        bool open = false;
        ASSERT_TRUE(reader.ReadNextChildElementHeader(node, open));
        EXPECT_TRUE(open);
        EXPECT_EQ(node.attr("k"), "Ж&ё Ж<");
        EXPECT_EQ(reader.NodePathAsString(), "/root/record");
        reader.ReadAllChildNodes(node);
        EXPECT_EQ(reader.NodePathAsString(), "/root");
        EXPECT_EQ(node.child("x").text(), "Ж&ё<x>Ж");
        EXPECT_EQ(node.child("w").text(), "ab");
        EXPECT_EQ(node.childCount(), 4);
        ASSERT_TRUE(reader.ReadNextChildElementHeader(node, open));
        EXPECT_EQ(node.name() + (open ? " open " : " empty ") + reader.NodePathAsString(), "empty empty /root");
        ASSERT_TRUE(reader.ReadNextChildElementHeader(node, open));
        EXPECT_EQ(node.name() + (open ? " open " : " empty ") + reader.NodePathAsString(), "after open /root/after");
        EXPECT_FALSE(reader.ReadNextChildElementHeader(node, open));
        EXPECT_TRUE(reader.Eof());
    }

    // A text far longer than what the parser is given at a time, and the elements after it.
    const QString longText = QString("абв 12.5 ").repeated(20000);
    TgxXMLSeqParser reader;
    reader.openBytes("<root><r><t>" + longText.toUtf8() + "</t><u>1</u></r><after/></root>", "memory");
    ASSERT_TRUE(reader.ReadRootElement({}));
    XmlNode record;
    bool open = false;
    ASSERT_TRUE(reader.ReadNextChildElementHeader(record, open));
    reader.ReadAllChildNodes(record);
    EXPECT_EQ(record.child("t").text(), longText);
    EXPECT_EQ(record.child("u").text(), "1");
    ASSERT_TRUE(reader.ReadNextChildElementHeader(record, open));
    EXPECT_EQ(record.name(), "after");
}

TEST(Conversion, TheAnalysisScannerReadsAsTheParserOrSaysItIsUnsure) {
    const TempFolder folder;
    for (const Form& row : extractForms()) {
        SCOPED_TRACE(row.name);
        TgxXMLScanner scanner;
        ASSERT_TRUE(scanner.open(folder.write("form.xml", row.content)));
        XmlNode node;
        bool open = false;
        ASSERT_TRUE(scanner.ReadNextChildElementHeader(node, open));
        EXPECT_EQ(node.name() + (open ? " open " : " empty ") + scanner.NodePathAsString(), "root open /root");
        ASSERT_TRUE(scanner.ReadNextChildElementHeader(node, open));
        EXPECT_EQ(node.attr("k"), "Ж&ё Ж<");
        EXPECT_EQ(scanner.NodePathAsString(), "/root/record");
        node = scanner.ReadAllChildNodes();
        EXPECT_EQ(scanner.NodePathAsString(), "/root");
        EXPECT_EQ(node.attr("k"), "Ж&ё Ж<");
        EXPECT_EQ(node.child("x").text(), "Ж&ё<x>Ж");
        EXPECT_EQ(node.child("w").text(), "ab");
        EXPECT_EQ(node.childCount(), 4);
        ASSERT_TRUE(scanner.ReadNextChildElementHeader(node, open));
        EXPECT_EQ(node.name() + (open ? " open " : " empty ") + scanner.NodePathAsString(), "empty empty /root");
        ASSERT_TRUE(scanner.ReadNextChildElementHeader(node, open));
        EXPECT_EQ(node.name() + (open ? " open " : " empty ") + scanner.NodePathAsString(), "after open /root/after");
        EXPECT_FALSE(scanner.ReadNextChildElementHeader(node, open));
        EXPECT_TRUE(scanner.Eof());
    }
    // Line ends and white space in a value, as the parser gives them.
    TgxXMLScanner spaced;
    ASSERT_TRUE(spaced.open(folder.write("spaced.xml", "<root a = 'x\r\ny\tz' b=\"&quot;'&#x20;\"/>")));
    XmlNode node;
    bool open = false;
    ASSERT_TRUE(spaced.ReadNextChildElementHeader(node, open));
    EXPECT_EQ(node.attr("a"), "x y z");
    EXPECT_EQ(node.attr("b"), "\"' ");

    // What only the parser reads, or refuses with its own message.
    EXPECT_FALSE(TgxXMLScanner().open(folder.write("wide.xml", QByteArray("\xFF\xFE<\0r\0/\0>\0", 10))));
    const char* unsure[] = {
        "<!DOCTYPE r><r/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xC0</r>",
        "<r>&nbsp;</r>",
        "<r><a></r>",
        "<r></r><r/>",
        "<r a=\"<\"/>",
        "<r><a>",
        "text<r/>",
        "<r a=\"1\"b=\"2\"/>",
    };
    for (const char* content : unsure) {
        SCOPED_TRACE(content);
        TgxXMLScanner scanner;
        ASSERT_TRUE(scanner.open(folder.write("unsure.xml", content)));
        EXPECT_THROW(
            {
                while (scanner.ReadNextChildElementHeader(node, open))
                    if (open && node.name() == "a")
                        scanner.ReadAllChildNodes();
            },
            TgxXMLScanner::Unsure);
    }
}

TEST(Conversion, TheScannerReadsAFileFarLargerThanWhatItHoldsAsTheParserDoes) {
    // Records read whole and headers, in both encodings, with one record and one text longer than the pieces the
    // file is read in: every element the parser gives, the scanner gives alike, at the same path.
    QByteArray records[2];
    for (int i = 0; i < 3000; ++i)
        records[i % 2] += "<r n=\"" + QByteArray::number(i) + "\" k='a&amp;b'><t>запись&#32;" + QByteArray::number(i) +
                          " &lt;ж&gt;</t><u><v>" + QByteArray::number(i * 7) + "</v></u></r><h n=\"" +
                          QByteArray::number(i) + "\"><w>Ё</w></h>";
    const QByteArray longText = QString("абв &amp; 12.5 ").repeated(200000).toUtf8();
    const QByteArray body = "<root>" + records[0] + "<r n=\"long\"><t>" + longText + "</t></r><h><w>" + longText +
                            "</w></h>" + records[1] + "</root>";
    const TempFolder folder;
    for (const QByteArray& content :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
          "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + toAnsi(QString::fromUtf8(body))}) {
        const QString file = folder.write("large.xml", content);
        const auto read = [&](auto&& header, auto&& whole, auto&& path) {
            QStringList seen;
            XmlNode node;
            bool open = false;
            while (header(node, open)) {
                if (open && node.name() == "r")
                    seen << path() + ' ' + whole(node).markup();
                else
                    seen << path() + ' ' + node.name() + ' ' + node.attr("n") + (open ? " open" : "");
            }
            return seen;
        };
        TgxXMLSeqParser parser;
        parser.open(file);
        const QStringList parsed =
            read([&](XmlNode& node, bool& open) { return parser.ReadNextChildElementHeader(node, open); },
                 [&](XmlNode node) {
                     parser.ReadAllChildNodes(node);
                     return node;
                 },
                 [&] { return parser.NodePathAsString(); });
        TgxXMLScanner scanner;
        ASSERT_TRUE(scanner.open(file));
        const QStringList scanned =
            read([&](XmlNode& node, bool& open) { return scanner.ReadNextChildElementHeader(node, open); },
                 [&](XmlNode) { return scanner.ReadAllChildNodes(); }, [&] { return scanner.NodePathAsString(); });
        EXPECT_EQ(scanned.size(), 3000 * 3 + 4);
        ASSERT_EQ(scanned.size(), parsed.size());
        for (int i = 0; i < parsed.size(); ++i)
            ASSERT_EQ(scanned[i], parsed[i]) << i;
        EXPECT_TRUE(scanner.Eof());
        EXPECT_EQ(scanner.StreamPosition(), content.size());

        // The same read ahead on a thread of its own, the records picked by their name.
        const auto records = [](XmlNode node, const QString&) { return node.name() == "r"; };
        const auto opened = [&] {
            auto reader = std::make_unique<TgxXMLScanner>();
            EXPECT_TRUE(reader->open(file));
            return reader;
        };
        TgxXMLReadAhead ahead(opened(), records, 4);
        EXPECT_EQ(read([&](XmlNode& node, bool& open) { return ahead.ReadNextChildElementHeader(node, open); },
                       [&](XmlNode) { return ahead.ReadAllChildNodes(); }, [&] { return ahead.NodePathAsString(); }),
                  parsed);
        EXPECT_TRUE(ahead.Eof());
        EXPECT_EQ(ahead.StreamPosition(), content.size());
        // A reader that asks otherwise than the rule read is unsure, whichever way it differs.
        XmlNode node;
        bool open = false;
        TgxXMLReadAhead notAsked(opened(), records, 4);
        EXPECT_THROW(
            {
                while (notAsked.ReadNextChildElementHeader(node, open))
                    ;
            },
            TgxXMLScanner::Unsure);
        TgxXMLReadAhead notPicked(opened(), records, 4);
        ASSERT_TRUE(notPicked.ReadNextChildElementHeader(node, open));
        EXPECT_THROW(notPicked.ReadAllChildNodes(), TgxXMLScanner::Unsure);
    }
}

TEST(Conversion, TheAnalysisSaysTheSameOfAPlanInEitherEncoding) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder folder;
    const QByteArray plan = readFile(agencyPath("extracts/extract_cadastral_plan_territory.xml"));
    QString text = QString::fromUtf8(plan);
    text.remove(QRegularExpression(R"(^<\?xml[^>]*\?>)"));
    const QByteArray forms[] = {plan, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + toAnsi(text)};
    // What the parser's analysis said of the plan.
    const QString lines = "Корневой элемент: extract_cadastral_plan_territory\n"
                          "Обработчик стиля: http://localhost/XSL/GKN/KPT/11/common.xsl\n"
                          "Есть локальный обраб. стиля: False\n"
                          "Локальный обработчик стиля: XSL/KPT/11/common.xsl\n"
                          "Ключевой номер: 11:19:0801020\n"
                          "Кадастровый номер: 11:19:0801020\n"
                          "Система координат в док.: 11.У.025\n"
                          "ИД системы координат в док.: 11.У.025\n"
                          "Площадь в м2: 582900\n"
                          "Квартал X макс.: 845195.17\n"
                          "Квартал X мин.: 844145.1\n"
                          "Квартал Y макс.: 5296455.76\n"
                          "Квартал Y мин.: 5295550.5";
    QStringList counted;
    for (const QByteArray& form : forms) {
        TgxConvertManager manager;
        manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
        manager.SetFilename(folder.write(Format("plan %d.xml", counted.size()), form));
        manager.UpdateInfo(true);
        QStringList shown;
        for (const auto& [name, value] : manager.StringInfo.lines())
            shown << name + ": " + value;
        EXPECT_EQ(shown.join('\n'), lines);
        const TgxXMLInfo& info = manager.XmlInfo();
        counted << Format("%d parcels, %d buildings; %s", info.Statistic.XMLUchCount, info.Statistic.XMLOksCount,
                          info.KeyValues.text());
    }
    EXPECT_THAT(counted[0], HasText("381 parcels, 350 buildings"));
    EXPECT_EQ(counted[0], counted[1]);
}

TEST(Conversion, TheReaderReadsAheadYetGivesEveryRecordInOrder) {
    // Far more records than the parser reads ahead of the reader: each comes once and in order, the position only
    // grows, and a fault after them is told only once they have all been read.
    const int count = 40000;
    QByteArray records;
    for (int i = 0; i < count; ++i)
        records += "<r n=\"" + QByteArray::number(i) + "\"><t>запись " + QByteArray::number(i) + "</t></r>";
    const auto readAll = [&](TgxXMLSeqParser& reader) {
        EXPECT_TRUE(reader.ReadRootElement({}));
        XmlNode record;
        bool open = false;
        qint64 position = 0;
        for (int i = 0; i < count; ++i) {
            if (!reader.ReadNextChildElementHeader(record, open))
                return i;
            reader.ReadAllChildNodes(record);
            if (record.attr("n") != QString::number(i) || record.child("t").text() != "запись " + QString::number(i))
                return i;
            EXPECT_GE(reader.StreamPosition(), position);
            position = reader.StreamPosition();
        }
        return count;
    };
    {
        TgxXMLSeqParser reader;
        reader.openBytes("<root>" + records + "</root>", "memory");
        EXPECT_EQ(readAll(reader), count);
        XmlNode after;
        bool open = false;
        EXPECT_FALSE(reader.ReadNextChildElementHeader(after, open));
        EXPECT_TRUE(reader.Eof());
        EXPECT_EQ(reader.StreamPosition(), reader.StreamSize());
    }
    {
        TgxXMLSeqParser reader;
        reader.openBytes("<root>" + records + "<r n=\"cut\"><t>обры", "memory");
        EXPECT_EQ(readAll(reader), count);
        XmlNode after;
        bool open = false;
        EXPECT_THAT(errorOf([&] {
                        reader.ReadNextChildElementHeader(after, open);
                        reader.ReadAllChildNodes(after);
                    }),
                    HasText("Ошибка чтения XML в файле memory.\n\nСтрока 1: "));
    }
    // A reader left after a few records, closed or not, lets its parser go; the next one reads from the start.
    TgxXMLSeqParser reader;
    for (int round = 0; round < 3; ++round) {
        reader.openBytes("<root>" + records + "</root>", "memory");
        ASSERT_TRUE(reader.ReadRootElement({}));
        XmlNode record;
        bool open = false;
        for (int i = 0; i < 10 * round; ++i)
            reader.ReadNextChildElementHeader(record, open);
        if (round == 1)
            reader.close();
    }
    {
        TgxXMLSeqParser left;
        left.openBytes("<root>" + records + "</root>", "memory");
    }
    reader.openBytes("<root>" + records + "</root>", "memory");
    EXPECT_EQ(readAll(reader), count);
}

TEST(Conversion, InformationLinesKeepTheirOrderAndOneLineAName) {
    NameValueList lines;
    lines.set("a", "1");
    lines.set("b", "2");
    lines.set("c", "3");
    lines.set("a", "4"); // replaced where it stands
    lines.set("b", "");  // removed: the lines after it are still found
    lines.set("x", "");
    lines.set("d", "5");
    EXPECT_EQ(lines.text(), "a=4\r\nc=3\r\nd=5");
    EXPECT_EQ(lines.value("c") + lines.value("d") + lines.value("b"), "35");
    EXPECT_FALSE(lines.contains("b"));
    lines.setText("k=1\r\nk=2\r\nm=3");
    EXPECT_EQ(lines.text(), "k=2\r\nm=3");
    lines.clear();
    EXPECT_FALSE(lines.contains("k"));
    EXPECT_EQ(lines.size(), 0);
}

// The newer family's plans also spell the quarter's area "area_qurter": the area the file holds is stored, a plan
// without one leaves it empty, and one that holds no number there is refused naming the element.
TEST(Conversion, TheQuartersAreaIsStoredAsThePlanHoldsIt) {
    const TempFolder folder;
    const QByteArray plan = inventedPlan();
    const QByteArray area = "<area_quarter><area>1.5</area><unit>059</unit></area_quarter>";
    ASSERT_TRUE(plan.contains(area));
    const struct {
        const char* name;
        QByteArray element;
        QString stored;
        QString error;
    } cases[] = {
        {"misspelt.xml", "<area_qurter><area>1.5</area><unit>059</unit></area_qurter>", "15000", ""},
        {"none.xml", "", "", ""},
        {"word.xml", "<area_qurter><area>полтора</area><unit>059</unit></area_qurter>", "",
         "в элементе area_qurter нет числа площади («полтора»)"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        Conversion run(folder.write(one.name, QByteArray(plan).replace(area, one.element)));
        if (!one.error.isEmpty()) {
            EXPECT_THAT(run.error, HasText(one.error));
            EXPECT_TRUE(run.destination->of(TgxXMLPart::rrpKvartal).empty());
            continue;
        }
        ASSERT_EQ(run.error, "");
        const std::vector<Row> quarters = run.destination->of(TgxXMLPart::rrpKvartal);
        ASSERT_EQ(quarters.size(), 1u);
        EXPECT_EQ(quarters[0].values.at(1), one.stored);
    }
}

TEST(Conversion, APlanBecomesRowsOfItsParts) {
    const TempFolder folder;
    Conversion run(folder.write("plan.xml", inventedPlan()));
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.completed);
    EXPECT_EQ(run.destination->events, (QStringList{"begin", "commit", "complete"}));

    const std::vector<Row> quarters = run.destination->of(TgxXMLPart::rrpKvartal);
    ASSERT_EQ(quarters.size(), 1u);
    EXPECT_EQ(quarters[0].values.at(0), "50:21:0100101");
    EXPECT_EQ(quarters[0].values.at(1), "15000"); // hectares in square metres
    EXPECT_EQ(quarters[0].named.at("QUARTALS_ID"), QString::number(quarters[0].key));
    ASSERT_EQ(quarters[0].rings.size(), 1u);

    const std::vector<Row> parcels = run.destination->of(TgxXMLPart::rrpParsel);
    ASSERT_EQ(parcels.size(), 1u);
    const Row& parcel = parcels[0];
    EXPECT_EQ(parcel.values.at(0), "50:21:0100101:25");
    EXPECT_EQ(parcel.values.at(2), "25");
    EXPECT_EQ(parcel.values.at(5), "1200");
    EXPECT_EQ(parcel.values.at(6), "Многоконтурный, Земельный участок");
    EXPECT_EQ(parcel.values.at(18), "рубль");
    EXPECT_FALSE(parcel.named.contains("QUARTALS_ID")); // only quarters and buildings carry it
    ASSERT_EQ(parcel.rings.size(), 5u);
    EXPECT_EQ(parcel.holes, (std::vector<bool>{false, true, true, false, false})); // both holes of the first contour
    EXPECT_DOUBLE_EQ(parcel.rings[0][1].X, 100); // x stays the registry's x: the writers turn it

    const std::vector<Row> contours = run.destination->of(TgxXMLPart::rrpParselContur);
    ASSERT_EQ(contours.size(), 3u);
    EXPECT_EQ(contours[0].values.at(1), "50:21:0100101:25 (1)");
    EXPECT_EQ(contours[2].values.at(1), "50:21:0100101:26");
    EXPECT_EQ(contours[1].parentKey, parcel.key);

    const std::vector<Row> buildings = run.destination->of(TgxXMLPart::rrpRealty);
    ASSERT_EQ(buildings.size(), 1u);
    EXPECT_EQ(buildings[0].values.at(0), "Сооружение");
    EXPECT_EQ(buildings[0].values.at(44), "125.5"); // base parameters lie under "params"
    EXPECT_EQ(buildings[0].named.at("QUARTALS_ID"), QString::number(quarters[0].key));

    const std::vector<Row> zones = run.destination->of(TgxXMLPart::rrpZone);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].values.at(2), "Зона с особыми условиями");
    EXPECT_EQ(zones[0].values.at(1), "50:21-6.1 Зона с особыми условиями");
    EXPECT_THAT(zones[0].values.at(4), HasText("18.03.2022")); // a date-time of the schema

    // Every vertex of the parcel is a point row under the parcel, never under the point before it.
    int parcelPoints = 0;
    for (const Row& row : run.destination->rows)
        if (row.part == static_cast<int>(TgxXMLPart::rrpParsel) + pointPartOffset) {
            ++parcelPoints;
            EXPECT_EQ(row.parentKey, parcel.key);
            EXPECT_EQ(row.named.at("key"), "50:21:0100101:25");
        }
    EXPECT_EQ(parcelPoints, 25);

    const TgxXMLInfo& info = run.manager.XmlInfo();
    EXPECT_EQ(info.KeyString, "50:21:0100101");
    EXPECT_EQ(info.Number, "КУВИ-001");
    EXPECT_EQ(info.DateDocument.date(), QDate(2023, 1, 15));
    EXPECT_EQ(info.KeyValues.value("ParselCount"), "1");
    EXPECT_EQ(info.KeyValues.value("ConstructionCount"), "1");
    EXPECT_TRUE(info.CoordSystemsInfo.HasUnknownCRS);
    EXPECT_EQ(run.manager.StringInfo.value("Корневой элемент"), "extract_cadastral_plan_territory");
}

TEST(Conversion, RefusesWhatItCannotReadAndRollsBack) {
    const TempFolder folder;
    const QByteArray plan = inventedPlan();
    struct Case {
        const char* name;
        QByteArray content;
        const char* error;
    };
    QByteArray deep = "<extract_cadastral_plan_territory>";
    for (int level = 0; level < 300; ++level)
        deep += "<a>";
    const QByteArray deepInRecord = QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300);
    const Case cases[] = {
        {"older", "<KPT><CadastralBlocks/></KPT>", "Не определён тип файла"},
        {"foreign", "<html><body/></html>", "Не определён тип файла"},
        {"truncated", plan.left(plan.size() / 2), "Ошибка чтения XML"},
        {"entities",
         "<!DOCTYPE extract_cadastral_plan_territory [<!ENTITY big \"x\">]><extract_cadastral_plan_territory>&big;"
         "</extract_cadastral_plan_territory>",
         "DOCTYPE"},
        {"nested", deep, "Ошибка чтения XML"},
        {"huge text",
         "<extract_cadastral_plan_territory><a>" + QByteArray(10'000'001, 'x') +
             "</a></extract_cadastral_plan_territory>",
         "Текст элемента длиннее"},
        // What the analysis reads straight from the bytes, the parser's check refuses before anything is committed.
        {"a repeated attribute", QByteArray(plan).replace("<land_record>", "<land_record a=\"1\" a=\"2\">"),
         "атрибут «a» повторяется в элементе <land_record>"},
        {"a forbidden character", QByteArray(plan).replace("Многоконтурный", "Много\x01контурный"),
         "Ошибка чтения XML"},
        {"a huge text in a record",
         QByteArray(plan).replace("<cost>", "<note>" + QByteArray(10'000'001, 'x') + "</note><cost>"),
         "Текст элемента длиннее"},
        {"nested deep in a record", QByteArray(plan).replace("<cost>", deepInRecord + "<cost>"), "вложены глубже"},
    };
    for (const Case& row : cases) {
        Conversion run(folder.write(QString(row.name) + ".xml", row.content));
        EXPECT_THAT(run.error, HasText(row.error)) << row.name;
        EXPECT_FALSE(run.completed) << row.name;
        EXPECT_FALSE(run.destination->events.contains("commit")) << row.name;
        EXPECT_FALSE(run.destination->events.contains("complete")) << row.name;
    }
}

TEST(Conversion, AFileChangedAfterItsAnalysisIsCheckedAgain) {
    // The check of a file begins with its analysis; the conversion of a file written since checks what it reads.
    const TempFolder folder;
    const QString file = folder.write("plan.xml", inventedPlan());
    TgxConvertManager manager;
    manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
    auto owned = std::make_unique<RecordingDestination>(&manager);
    RecordingDestination& destination = *owned;
    manager.addDestination(std::move(owned));
    manager.SetFilename(file);
    manager.UpdateInfo(true);
    QString error;
    ASSERT_TRUE(manager.CheckProcess(error)) << error;
    folder.write("plan.xml", QByteArray(inventedPlan()).replace("<land_record>", "<land_record a=\"1\" a=\"2\">"));
    EXPECT_THAT(errorOf([&] { manager.Convert(); }), HasText("атрибут «a» повторяется в элементе <land_record>"));
    EXPECT_FALSE(destination.events.contains("commit"));
}

TEST(Conversion, CancelAndARefusingDestinationLeaveNothingCommitted) {
    const TempFolder folder;
    const QString file = folder.write("plan.xml", inventedPlan());
    int positions = 0;
    bool converting = false;
    Conversion cancelled(file, [&](const QString& text, TgxStatusType type, bool& cancel) {
        if (text.startsWith("Обработка"))
            converting = true;
        if (type == TgxStatusType::stSetPos && converting && ++positions == 3)
            cancel = true;
    });
    EXPECT_FALSE(cancelled.completed);
    EXPECT_EQ(cancelled.destination->events, (QStringList{"begin", "rollback"}));

    TgxConvertManager manager;
    auto owned = std::make_unique<RecordingDestination>(&manager);
    RecordingDestination& refusing = *owned;
    refusing.refuse = true;
    manager.addDestination(std::move(owned));
    manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
    manager.SetFilename(file);
    manager.UpdateInfo(true);
    EXPECT_THAT(errorOf([&] { manager.StartProcess(false); }), HasText("Не удалось записать объект 50:21:0100101"));
    manager.EndProcess(false);
    EXPECT_EQ(refusing.events, (QStringList{"begin", "rollback"}));
}

TEST(Conversion, FieldsAreFoundInTheStorageDictionary) {
    TgxConvertManager manager;
    manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
    auto owned = std::make_unique<RecordingDestination>(&manager);
    RecordingDestination& destination = *owned;
    manager.addDestination(std::move(owned));
    schema::TjzTable* parcels = manager.GetSchema()->TableByBaseName("UCHASTKI_ROSREESTR");
    ASSERT_TRUE(parcels);
    TgxXMLProcessSessionItemValue value;
    value.PartTypeString = "key";
    schema::TjzTable* points = manager.GetSchema()->TableByBaseName("POINTS_ROSREESTR");
    ASSERT_TRUE(points);
    schema::TjzField* key = destination.FindField(*points, {}, 0, value);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetBaseName(), "Кадастровый_номер");
    EXPECT_EQ(destination.FindField(*parcels, "Площадь", 0, value)->GetBaseName(), "Площадь");
    value.PartTypeString = "nothing";
    EXPECT_FALSE(destination.FindField(*parcels, {}, 0, value));
}

TEST(Conversion, FormulasAndAreas) {
    const XmlDocument record = XmlDocument::parse(
        "<r><object><common_data><type><value>Тип</value></type></common_data></object>"
        "<list><item><v>a</v></item><item><v>b</v></item><item/></list><area><area>1.5</area><unit>059</unit></area>"
        "<plain><area>12</area></plain><bad><area>много</area></bad></r>");
    TgxRosReestrKadPlNew process(nullptr);
    TgxXMLProcessController session(nullptr);
    TgxXMLProcessSessionItem& item = session.OpenSessionItem(1, false, nullptr);
    QString path;
    const auto value = [&](const char* formula) {
        return V2S(process.GetXmlValueByFormula(item, record.root(), 0, formula, "/r", path));
    };
    EXPECT_EQ(value("object/subtype/value&=, &object/common_data/type/value"), ", Тип");
    EXPECT_EQ(value("object/missing|object/common_data/type/value"), "Тип");
    EXPECT_EQ(value("+list+v"), "a, b");
    EXPECT_EQ(value("object/common_data/type/value"), "Тип");
    EXPECT_EQ(value("=рубль"), "рубль");
    EXPECT_EQ(path, "/r/object/common_data/type/value"); // a constant keeps the path of the formula before it
    EXPECT_EQ(value("*list*v"), "");
    EXPECT_EQ(item.Values.ValueCount(0), 3);

    EXPECT_DOUBLE_EQ(TgxRosReestrKad::ProcessArea(record.root().child("area")), 15000);
    EXPECT_DOUBLE_EQ(TgxRosReestrKad::ProcessArea(record.root().child("plain")), 12);
    EXPECT_DOUBLE_EQ(TgxRosReestrKad::ProcessArea(record.root().child("bad")), -1);
}

TEST(Conversion, TheRealPlanOfTerritory) {
    SKIP_WITHOUT_AGENCY_DATA();
    Conversion run(agencyPath("extracts/extract_cadastral_plan_territory.xml"));
    ASSERT_EQ(run.error, "");
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(run.destination->of(TgxXMLPart::rrpParsel).size(), 381u);
    EXPECT_EQ(run.destination->of(TgxXMLPart::rrpRealty).size(), 350u);
    EXPECT_EQ(run.destination->of(TgxXMLPart::rrpZone).size(), 5u);
    EXPECT_EQ(run.manager.XmlInfo().KeyString, "11:19:0801020");
}

} // namespace
} // namespace kivo::test
