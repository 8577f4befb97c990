#include "framework/xml/net.h"
#include "framework/xml/schema_files.h"
#include "framework/xml/xml_paths.h"
#include "tests/framework/xml/http_server.h"
#include "tests/support/test.h"

#include <QBuffer>
#include <QDir>
#include <QThread>

namespace kivo::test {
namespace {

TEST(XmlPaths, StepsAndNodePaths) {
    EXPECT_EQ(gxOXMLGetXPathStrList("/a//b/", false), (QStringList{"a", "b"}));
    EXPECT_EQ(gxOXMLGetXPathStrList("a/b/@c", true), (QStringList{"a", "b"}));
    EXPECT_EQ(gxOXMLGetNodeXPathFromXPath("a//b/ @c"), "/a/b/@c");
    EXPECT_EQ(gxOXMLGetNodeXPathFromXPath(""), "");
    EXPECT_TRUE(gxOXMLIsAttributeXpath("/a/@b"));
    EXPECT_FALSE(gxOXMLIsAttributeXpath("/"));

    const XmlDocument document = XmlDocument::parse(R"(<p:a xmlns:p="urn:x"><b id="1"/></p:a>)");
    const XmlNode b = document.root().firstChild();
    EXPECT_EQ(gxOXMLGetNodeXPath({b, "id"}), "/a/b/@id");
    EXPECT_EQ(gxOXMLGetNodeXPath({}), "/");
}

TEST(XmlPaths, FindingAndCreatingNodes) {
    XmlDocument document = XmlDocument::parse("<a><b><c/></b></a>");
    const XmlNode a = document.root();
    const XmlNode b = a.firstChild();
    EXPECT_EQ(gxOXMLGetNodeByXPath(b, "/a/b", false).element, b);
    EXPECT_FALSE(gxOXMLGetNodeByXPath(b, "/a/c", false));
    EXPECT_FALSE(gxOXMLGetNodeByXPath(b, "/a", false));
    // A missing middle step is skipped: the last step is still found under the last node reached.
    EXPECT_EQ(gxOXMLGetNodeByXPath(a, "b/missing/c", false).element, b.firstChild());

    EXPECT_FALSE(gxOXMLGetNodeByXPath(b, "@missing", true));
    EXPECT_FALSE(b.hasAttr("missing"));

    const XmlPathNode created = gxOXMLGetNodeByXPath(a, "b/@id", true);
    ASSERT_TRUE(created.isAttribute());
    EXPECT_EQ(created.element, b);
    EXPECT_TRUE(b.hasAttr("id"));
    const XmlPathNode deep = gxOXMLGetNodeByXPath(a, "/a/x/y", true);
    EXPECT_EQ(deep.element.path(), "/a/x/y");
}

TEST(Net, AddressesAreToldAndCut) {
    struct Case {
        const char* text;
        bool url;
    };
    for (const Case& row : {Case{"a.b.", false},
                            {"www", false},
                            {"WWW.X", true},
                            {"see http://x", true},
                            {"mailto:a@.ru", false},
                            {"mailto:ab@cd.ru", true},
                            {"ftp://host", false},
                            {"ftp://files.host.ru", true},
                            {"C:/schemas/a.xsd", false}})
        EXPECT_EQ(IsUrl(row.text), row.url) << row.text;
    EXPECT_EQ(ExtractURLPath("http://host/dir/file.xsd"), "http://host/dir/");
    EXPECT_EQ(ExtractURLPath("http://host/dir/"), "http://host/");
    EXPECT_EQ(ExtractURLPath("plain"), "/");
}

/// A stream that takes nothing.
class FullDisk : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return 0; }
};

TEST(Net, DownloadsWithEventsCancelAndFailures) {
    HttpServer server;
    const QByteArray content(300000, 'x');
    const QString url = server.serve("/big.xsd", content);
    std::vector<TgxDownloadEventType> events;
    const auto record = [&](TgxDownloadEventType type, quint32) {
        events.push_back(type);
        return true;
    };

    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    EXPECT_TRUE(DownloadFile(url, whole, record));
    EXPECT_EQ(whole.data(), content);
    EXPECT_EQ(events.front(), TgxDownloadEventType::dtOpen);
    EXPECT_EQ(events.back(), TgxDownloadEventType::dtClose);
    EXPECT_EQ(events.end()[-2], TgxDownloadEventType::dtDisconnect);

    events.clear();
    FullDisk full;
    full.open(QIODevice::WriteOnly);
    EXPECT_EQ(errorOf([&] { DownloadFile(url, full, record); }), "Ошибка при записи в поток.");
    EXPECT_EQ(events.back(), TgxDownloadEventType::dtClose);
    EXPECT_EQ(events.end()[-2], TgxDownloadEventType::dtDisconnect);

    QBuffer missing;
    missing.open(QIODevice::WriteOnly);
    const QString error = errorOf([&] { DownloadFile(server.url("/none.xsd"), missing); });
    EXPECT_THAT(error, HasText("Ошибка: "));
    EXPECT_THAT(error, HasText("Источник: '" + server.url("/none.xsd") + "'."));
}

/// A stream that takes its time, so that a download lasts long enough to report progress.
class SlowDisk : public QBuffer {
protected:
    qint64 writeData(const char* data, qint64 size) override {
        QThread::msleep(2);
        return QBuffer::writeData(data, size);
    }
};

TEST(Net, ACallbackThatAnswersFalseStopsTheDownload) {
    HttpServer server;
    const QByteArray content(5'000'000, 'x');
    const QString url = server.serve("/big.xsd", content);
    std::vector<TgxDownloadEventType> events;
    SlowDisk stream;
    stream.open(QIODevice::WriteOnly);
    // The first progress report comes after half a second; stop there.
    const bool whole = DownloadFile(url, stream, [&](TgxDownloadEventType type, quint32) {
        events.push_back(type);
        return type != TgxDownloadEventType::dtDownload;
    });
    EXPECT_FALSE(whole);
    EXPECT_LT(stream.data().size(), content.size());
    EXPECT_EQ(std::count(events.begin(), events.end(), TgxDownloadEventType::dtDownload), 1);
    EXPECT_EQ(events.back(), TgxDownloadEventType::dtClose);
    EXPECT_EQ(events.end()[-2], TgxDownloadEventType::dtDisconnect);
}

TEST(SchemaFiles, StylesheetsAndImportedFiles) {
    const TempFolder folder;
    folder.write("XSL/c/style.xsl", "<x/>");
    QDir::setCurrent(folder.path());
    bool found = false;
    EXPECT_EQ(gxXSLFindLocalPath("http://host/a/b/c/style.xsl", found), "XSL/c/style.xsl");
    EXPECT_TRUE(found);
    gxXSLFindLocalPath("http://host/a/b/../../../etc/style.xsl", found);
    EXPECT_FALSE(found);
    EXPECT_EQ(gxXSLFindLocalPath("C:/local.xsl", found), "C:/local.xsl");
    EXPECT_FALSE(found);

    const QString schema = folder.write("Схемы/main.xsd", "<x/>");
    EXPECT_EQ(importedFile(schema, "http://registry/x/common.xsd"), folder.path("Схемы/common.xsd"));
    EXPECT_EQ(importedFile(schema, "..\\Схемы\\.\\types.xsd"), folder.path("Схемы/types.xsd"));
}

} // namespace
} // namespace kivo::test
