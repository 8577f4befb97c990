#include "framework/conversion/core/manager.h"
#include "framework/conversion/core/read_ahead.h"
#include "framework/conversion/core/scanner.h"
#include "framework/conversion/processes/plan_territory.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/support/test.h"

#include <QTextCodec>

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

/// The file in another encoding, as a text encoder writes it.
QByteArray encoded(const QByteArray& utf8, const char* encoding) {
    QTextCodec* codec = QTextCodec::codecForName(encoding);
    EXPECT_TRUE(codec) << encoding;
    return codec ? codec->fromUnicode(QString::fromUtf8(utf8)) : QByteArray();
}

/// What the scanner gives of a file: each header with its path, or each element that `whole` picks read whole.
QStringList scanned(const QString& file, const std::function<bool(XmlNode)>& whole,
                    QStringList* instructions = nullptr) {
    TgxXMLScanner scanner;
    scanner.open(file);
    if (instructions)
        scanner.OnInstruction = [&](const QString& target, const QString& content) {
            *instructions << target + ' ' + content;
        };
    QStringList seen;
    XmlNode node;
    bool open = false;
    while (scanner.ReadNextChildElementHeader(node, open)) {
        if (open && whole(node)) {
            const QString before = scanner.NodePathAsString();
            const QString markup = scanner.ReadAllChildNodes().markup();
            seen << before + ' ' + markup + " then " + scanner.NodePathAsString();
        } else
            seen << scanner.NodePathAsString() + ' ' + node.name() + ' ' + node.attr("n") + (open ? " open" : "");
    }
    EXPECT_TRUE(scanner.Eof());
    EXPECT_EQ(scanner.StreamPosition(), QFileInfo(file).size());
    return seen;
}

/// The same of the file parsed whole by pugixml, which the scanner must agree with.
QStringList parsed(const QByteArray& utf8, const std::function<bool(XmlNode)>& whole) {
    const XmlDocument document = XmlDocument::parse(utf8);
    QStringList seen;
    const std::function<void(XmlNode, const QString&)> walk = [&](XmlNode node, const QString& parent) {
        const QString path = parent + '/' + node.name();
        const bool open = node.raw().first_child() != nullptr;
        if (open && whole(node)) {
            seen << path + ' ' + node.markup() + " then " + (parent.isEmpty() ? "/" : parent);
            return;
        }
        seen << (open               ? path
                 : parent.isEmpty() ? "/"
                                    : parent) +
                    ' ' + node.name() + ' ' + node.attr("n") + (open ? " open" : "");
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
            walk(child, path);
    };
    walk(document.root(), {});
    return seen;
}

TEST(Conversion, TheScannerReadsEveryEncodingThatTheJudgeTakesAsTheWholeDocumentReads) {
    // References, comments, sections, prefixes and declarations, white space in values, in every form that an
    // extract may come in: what the scanner gives is what the document parsed whole holds.
    const QByteArray body =
        "<root xmlns:a=\"urn:a\"><!-- a comment --><record n=\"1\" k=\"Ж&amp;ё &#1046;&lt;&#0000000000000000000065;\" "
        "w = 'x\r\ny\tz'><x>Ж&amp;ё<![CDATA[<x>]]>&#x416;</x><!-- between --><y/><z></z><w>a<!-- c -->b</w>"
        "<a:v a:k=\"1\" k=\"2\">t</a:v><q xmlns:b=\"urn:b\"><b:z b:w=\"3\"/></q></record>"
        "<empty n=\"2\"/><after n=\"3\"><deeper/></after></root>";
    const auto records = [](XmlNode node) { return node.name() == "record"; };
    const QStringList expected = parsed(body, records);
    ASSERT_EQ(expected.size(), 5);
    EXPECT_THAT(expected[1].toStdString(), testing::HasSubstr("k=\"Ж&amp;ё Ж&lt;A\" w=\"x y z\""));
    const QByteArray stylesheet = "<?xml-stylesheet href=\"s.xsl\"?>";
    struct Form {
        const char* name;
        QByteArray content;
    };
    const Form forms[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + stylesheet + body},
        {"UTF-8 undeclared, with its mark", "\xEF\xBB\xBF" + stylesheet + body},
        {"windows-1251", encoded("<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + stylesheet + body, "CP1251")},
        {"KOI8-R", encoded("<?xml version='1.0' encoding='KOI8-R'?>" + stylesheet + body, "KOI8-R")},
        {"UTF-16 with its mark", encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + stylesheet + body, "UTF-16")},
        {"UTF-16BE without a mark",
         encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + stylesheet + body, "UTF-16BE")},
        {"UTF-16LE under a declaration of UTF-8, which its first bytes overrule",
         encoded("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + stylesheet + body, "UTF-16LE")},
        {"Shift_JIS, two bytes a letter",
         encoded("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + stylesheet + body, "Shift_JIS")},
    };
    const TempFolder folder;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        QStringList instructions;
        EXPECT_EQ(scanned(folder.write("form.xml", form.content), records, &instructions), expected);
        EXPECT_EQ(instructions, QStringList{"xml-stylesheet href=\"s.xsl\""});
    }
}

TEST(Conversion, TheScannerReadsAFileFarLargerThanWhatItHoldsAsTheWholeDocumentReads) {
    // Records read whole and headers, with one record and one text longer than the pieces the file is read in, and
    // letters of two bytes cut by the pieces' ends: every element comes once, in order, at the same path.
    QByteArray records[2];
    for (int i = 0; i < 3000; ++i)
        records[i % 2] += "<r n=\"" + QByteArray::number(i) + "\" k='a&amp;b'><t>запись&#32;" + QByteArray::number(i) +
                          " &lt;ж&gt;</t><u><v>" + QByteArray::number(i * 7) + "</v></u></r><h n=\"" +
                          QByteArray::number(i) + "\"><w>Ё</w></h>";
    const QByteArray longText = QString("абв &amp; 12.5 ").repeated(200000).toUtf8();
    const QByteArray body = "<root>" + records[0] + "<r n=\"long\"><t>" + longText + "</t></r><h><w>" + longText +
                            "</w></h>" + records[1] + "</root>";
    const auto picked = [](XmlNode node) { return node.name() == "r"; };
    const QStringList expected = parsed(body, picked);
    EXPECT_EQ(expected.size(), 3000 * 3 + 4);
    const TempFolder folder;
    for (const auto& [encoding, declared] :
         {std::pair{"UTF-8", "UTF-8"}, std::pair{"CP1251", "windows-1251"}, std::pair{"Shift_JIS", "Shift_JIS"}}) {
        SCOPED_TRACE(encoding);
        const QString file = folder.write(
            "large.xml", encoded(QByteArray("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>" + body, encoding));
        const QStringList seen = scanned(file, picked);
        ASSERT_EQ(seen.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            ASSERT_EQ(seen[i], expected[i]) << i;

        // The same read ahead on a thread of its own, the records picked by their name.
        const auto opened = [&] {
            auto reader = std::make_unique<TgxXMLScanner>();
            reader->open(file);
            return reader;
        };
        const auto records = [](XmlNode node, const QString&) { return node.name() == "r"; };
        TgxXMLReadAhead ahead(opened(), records, 4);
        QStringList read;
        XmlNode node;
        bool open = false;
        qint64 position = 0;
        while (ahead.ReadNextChildElementHeader(node, open)) {
            if (open && node.name() == "r") {
                const QString before = ahead.NodePathAsString();
                const QString markup = ahead.ReadAllChildNodes().markup();
                read << before + ' ' + markup + " then " + ahead.NodePathAsString();
            } else
                read << ahead.NodePathAsString() + ' ' + node.name() + ' ' + node.attr("n") + (open ? " open" : "");
            EXPECT_GE(ahead.StreamPosition(), position);
            position = ahead.StreamPosition();
        }
        EXPECT_EQ(read, expected);
        EXPECT_TRUE(ahead.Eof());
        EXPECT_EQ(ahead.StreamPosition(), QFileInfo(file).size());
        // A reader that asks otherwise than the rule read is told so, whichever way it differs.
        TgxXMLReadAhead notAsked(opened(), records, 4);
        EXPECT_THAT(errorOf([&] {
                        while (notAsked.ReadNextChildElementHeader(node, open))
                            ;
                    }),
                    HasText("прочитан целиком"));
        TgxXMLReadAhead notPicked(opened(), records, 4);
        ASSERT_TRUE(notPicked.ReadNextChildElementHeader(node, open));
        EXPECT_THAT(errorOf([&] { notPicked.ReadAllChildNodes(); }), HasText("читается целиком"));
        // Readers left after a few records let their threads go.
        for (int round = 0; round < 3; ++round) {
            TgxXMLScanner left;
            left.open(file);
            for (int i = 0; i < 10 * round; ++i)
                left.ReadNextChildElementHeader(node, open);
        }
    }
}

TEST(Conversion, TheScannerGivesNothingOfAFileBeyondWhatTheJudgeRefuses) {
    // Far more records than are read ahead, then a fault: the judge's refusal comes before the end, in its words.
    // Judged only at its start, a file that the scanner cannot read is judged whole then, and refused alike.
    QByteArray records;
    for (int i = 0; i < 40000; ++i)
        records += "<r n=\"" + QByteArray::number(i) + "\"><t>запись " + QByteArray::number(i) + "</t></r>";
    const TempFolder folder;
    struct Case {
        const char* name;
        QByteArray content;
        const char* error;
        bool scannerReads; // the fault is none that the scanner trips over
    };
    const Case cases[] = {
        {"cut", "<root>" + records + "<r n=\"cut\"><t>обры", "Строка 1, столбец ", false},
        {"a repeated attribute at the end", "<root>" + records + "<r a='1' a='2'/></root>", "Строка 1, столбец ", true},
        {"a document type", "<!DOCTYPE root><root>" + records + "</root>", "DOCTYPE", false},
        {"empty", "", "Строка 1, столбец ", false},
        {"in an encoding that it does not declare", "<root>" + records + toAnsi("ж") + "</root>", "Строка 1, столбец ",
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString file = folder.write("broken.xml", row.content);
        for (const bool whole : {true, false}) {
            TgxXMLScanner scanner;
            scanner.open(file, whole);
            XmlNode node;
            bool open = false;
            const QString error = errorOf([&] {
                while (scanner.ReadNextChildElementHeader(node, open))
                    ;
            });
            if (!whole && row.scannerReads) {
                EXPECT_EQ(error, "");
                EXPECT_THAT(errorOf([&] { scanner.RaiseRefusal(); }), HasText(row.error));
                continue;
            }
            EXPECT_THAT(error, HasText("Файл «" + file + "» не является правильным XML. "));
            EXPECT_THAT(error, HasText(row.error));
            EXPECT_FALSE(scanner.Eof());
        }
    }
}

TEST(Conversion, TheAnalysisSaysTheSameOfAPlanInEveryEncoding) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder folder;
    const QByteArray plan = readFile(agencyPath("extracts/extract_cadastral_plan_territory.xml"));
    QString text = QString::fromUtf8(plan);
    text.remove(QRegularExpression(R"(^<\?xml[^>]*\?>)"));
    const QByteArray forms[] = {plan, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + toAnsi(text),
                                encoded("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + text.toUtf8(), "UTF-16")};
    // What the analysis said of the plan.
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
    EXPECT_EQ(counted[1], counted[0]);
    EXPECT_EQ(counted[2], counted[0]);
}

/// The plan's process with its records parsed whole in the analysis, as they were before it made digests of them.
class WholeRecords : public TgxRosReestrKadPlNew {
public:
    using TgxRosReestrKadPlNew::TgxRosReestrKadPlNew;
    std::function<bool(std::string_view, pugi::xml_node)> FullAnalizeSeqDigest() const override { return {}; }
};

/// What the analysis tells of a file, by its digests of the records or by their whole parse: its lines and the
/// process as it is stored, or its refusal.
QString analysed(const QString& file, bool digests) {
    TgxConvertManager manager;
    manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
    manager.SetFilename(file);
    try {
        manager.UpdateInfo(false);
        if (!digests) {
            auto whole = std::make_unique<WholeRecords>(&manager);
            whole->FileName = file;
            whole->Clean(true);
            whole->Initialize(true);
            whole->InitXMLInfo(manager.XmlInfo());
            whole->Initialize(false);
            manager.Process = std::move(whole);
        }
        manager.UpdateFullInfo();
    } catch (const std::exception& failure) {
        return "refused: " + errorText(failure);
    }
    QStringList shown;
    for (const auto& [name, value] : manager.StringInfo.lines())
        shown << name + ": " + value;
    const QString stored = file + ".inf";
    manager.Process->WriteFileXML(stored);
    return shown.join('\n') + '\n' + QString::fromUtf8(readFile(stored)).remove("WholeRecords");
}

TEST(Conversion, TheAnalysisOfARecordByItsBytesSaysWhatItsWholeParseSays) {
    const TempFolder folder;
    // Each changes the parcel's record where it first has the text. The extent of the parcel's last spatial element
    // is what the analysis tells of it: the first point of that element moves it.
    const std::pair<const char*, const char*> changes[] = {
        {"", ""},
        {"<land_record>", "<land_record note='a > b' n=\"2\">"},
        {"<params>", "<params><!-- a comment --><?note?>"},
        {"<x>200.00</x>", "<x unit=\"m\">-5.00</x>"},
        {"<x>200.00</x>", "<x>-&#55;.5</x>"},
        {"<x>200.00</x>", "<x>\r\n -9.25 \r\n</x>"},
        {"<x>200.00</x>", "<x><![CDATA[-4]]></x>"},
        {"<x>200.00</x>", "<x/><x>-3</x>"},
        {"<x>200.00</x>", "<x>   </x><x>-3</x>"},
        {"<x>200.00</x><y>0.00</y>", "<x>-1</x><y></y ><y>-2</y>"},
        {"<x>200.00</x>", "<p><x>-6</x></p><x>-1</x>"},
        {"<cad_number>50:21:0100101:25</cad_number>", "<p:cad_number>50:21:0100101:77</p:cad_number>"},
        {"<cad_number>50:21:0100101:25</cad_number>", "<Cad_Number>50:21:0100101:78</Cad_Number>"},
        {"<cad_number>50:21:0100101:25</cad_number>", "<cad_number a=\"1\">50:21:&#48;100101:79</cad_number>"},
        {"<sk_id>МСК-50</sk_id>", "<sk_id>МСК-&amp;50</sk_id >"},
        {"<spatial_element>", "<spatial_element><ordinates/>"},
        {"<spatial_element>", "<spatial_element kind=\"1\"><empty></empty>"},
        {"<type><value>Земельный", "<land_record><value>Земельный"},
        {"</params>", "</param>"},
        {"<params>", "<params a=\"1\"b=\"2\">"},
        {"<params>", "<params><1a>x</1a><b$c/>"},
    };
    int number = 0;
    for (const auto& [from, to] : changes) {
        QString plan = QString::fromUtf8(inventedPlan());
        const int record = plan.indexOf("<land_record>");
        if (*from)
            plan.replace(plan.indexOf(from, record), int(strlen(from)), to);
        const QString file = folder.write(Format("plan %d.xml", ++number), plan.toUtf8());
        const QString whole = analysed(file, false);
        EXPECT_EQ(analysed(file, true), whole) << to;
        if (!*from) {
            EXPECT_THAT(whole, HasText("50:21:0100101:25/МСК-50=200, 210, 0, 10")) << whole;
        }
    }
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
        std::string name;
        QByteArray content;
        QString error;
    };
    const QByteArray deep = QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300);
    const QString broken = ", столбец "; // the judge's refusal names the line and the column
    std::vector<Case> cases = {
        {"older", "<KPT><CadastralBlocks/></KPT>", "Не определён тип файла"},
        {"foreign", "<html><body/></html>", "Не определён тип файла: корневой элемент «html», а принимается выписка"},
        {"truncated", plan.left(plan.size() / 2), broken},
        {"entities",
         "<!DOCTYPE extract_cadastral_plan_territory [<!ENTITY big \"x\">]><extract_cadastral_plan_territory>&big;"
         "</extract_cadastral_plan_territory>",
         "DOCTYPE"},
        {"a document type alone", QByteArray(plan).insert(plan.indexOf("<extract_"), "<!DOCTYPE x>"), "DOCTYPE"},
        {"nested deep", "<extract_cadastral_plan_territory>" + deep + "</extract_cadastral_plan_territory>",
         "глубже 256 уровней"},
        {"nested deep in a record", QByteArray(plan).replace("<cost>", deep + "<cost>"), "глубже 256 уровней"},
        {"a huge text in a record",
         QByteArray(plan).replace("<cost>", "<note>" + QByteArray(10'000'001, 'x') + "</note><cost>"),
         "длиннее 10000000 байт"},
    };
    // Faults that the scanner passes over, the judge does not: each in a record, and each where a piece of the file
    // ends, from a few bytes before its end to just after it, in a plan made long enough.
    const qsizetype first = plan.indexOf("<land_record>"), recordsEnd = plan.indexOf("</land_records>");
    const QByteArray record = plan.mid(first, recordsEnd - first);
    const QByteArray large =
        plan.left(first) + record.repeated(int((1 << 20) / record.size()) + 10) + plan.mid(recordsEnd);
    const qsizetype piece = 1 << 20;
    const qsizetype before = large.lastIndexOf("<cost>", piece - 16);
    for (const QByteArray& fault :
         {QByteArray("<land_record a=\"1\" a=\"2\">"), QByteArray("<?-x?>"), QByteArray("a & b"), QByteArray("]]>"),
          QByteArray("<!-- a -- b -->"), QByteArray("\x01"), QByteArray("v&#0;0"), QByteArray("&nbsp;"),
          QByteArray("</nothing>"), QByteArray("&#xD800;")}) {
        cases.push_back(
            {"in a record: " + fault.toStdString(), QByteArray(plan).replace("<cost>", fault + "<cost>"), broken});
        for (qsizetype end = piece - fault.size() - 2; end <= piece + 1; ++end)
            cases.push_back(
                {Format("ending at %d: %s", int(end - piece), QString::fromLatin1(fault)).toStdString(),
                 QByteArray(large).insert(before, QByteArray(int(end - before - fault.size()), ' ') + fault), broken});
    }
    cases.push_back({"text after the document", large + "text", broken});
    cases.push_back({"a second document element", large + "<extract_cadastral_plan_territory/>", broken});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Conversion run(folder.write("broken.xml", row.content));
        EXPECT_THAT(run.error, HasText(row.error));
        EXPECT_FALSE(run.completed);
        EXPECT_FALSE(run.destination->events.contains("commit"));
        EXPECT_FALSE(run.destination->events.contains("complete"));
    }
    Conversion whole(folder.write("large.xml", large));
    EXPECT_EQ(whole.error, "");
    EXPECT_TRUE(whole.completed);
}

TEST(Conversion, TheConversionJudgesTheFileAsItReadsIt) {
    // The analysis of a file that the scanner reads has only its start judged; the conversion judges what it reads.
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
    EXPECT_THAT(errorOf([&] { manager.Convert(); }), HasText("Файл «" + file + "» не является правильным XML"));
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
