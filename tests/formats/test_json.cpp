// JSON export writer: the lines of the format, and valid JSON whatever the
// cells hold.
#include "ExternalCheck.h"
#include "JsonExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// With an empty record name each row is a bare array of cells. With a name and enough field names,
// each cell becomes an object keyed by its name. Each row ends with CR LF, and the next row starts
// with its comma.
TEST(JsonExport, LinesOfTheFormat)
{
    struct Case {
        QString record;
        QStringList names;
        QByteArray expected;
    } cases[] = {
        {u""_s, {}, "{\"grid\":[[\"1\",\"2\"]\r\n,[\"3\",\"4\"]\r\n]}\r\n"},
        {u"r"_s,
         {u"A"_s, u"B"_s},
         "{\"grid\":[{\"r\":[{\"A\":\"1\"},{\"B\":\"2\"}]}\r\n,{\"r\":[{\"A\":\"3\"},{\"B\":\"4\"}]"
         "}\r\n]}\r\n"},
        // Too few names for the columns: none are used.
        {u"r"_s, {u"A"_s}, "{\"grid\":[{\"r\":[\"1\",\"2\"]}\r\n,{\"r\":[\"3\",\"4\"]}\r\n]}\r\n"},
    };
    for (const Case& c : cases) {
        // The last argument is the column count. In the third case only one name is given for two
        // columns, so the writer drops the names.
        TJsonExportWriter w(c.record, c.names, 2);
        w.Row({u"1"_s, u"2"_s});
        w.Row({u"3"_s, u"4"_s});
        const QByteArray doc = w.Finish();
        EXPECT_EQ(doc, c.expected);
        EXPECT_VALID_JSON(doc);
    }
}

// The text holds quotes, backslashes, CR LF, a tab, U+0001, U+001F and a non-BMP character.
// Parsing the output with QJsonDocument must give back the same text, which proves the escaping
// round-trips rather than just looking valid.
TEST(JsonExport, AnyTextGivesValidJson)
{
    QString nasty = u"say \"hi\" \\ back\\slash / \r\n\t"_s;
    nasty += QChar(1);
    nasty += QChar(0x1f);
    nasty += u"\u00e9\u20ac\U0001F600"_s;
    const QString name = u"na\"me\\"_s;
    TJsonExportWriter w(u"rec\"ord"_s, {name}, 1);
    w.Row({nasty});
    const QByteArray doc = w.Finish();
    EXPECT_TRUE(
        doc.startsWith("{\"grid\":[{\"rec\\\"ord\":[{\"na\\\"me\\\\\":\"say \\\"hi\\\" \\\\ back"))
        << doc.constData();
    EXPECT_VALID_JSON(doc);
    QJsonParseError err;
    const QJsonDocument parsed = QJsonDocument::fromJson(doc, &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    const QJsonValue cell =
        parsed.object()[u"grid"_s].toArray()[0].toObject()[u"rec\"ord"_s].toArray()[0];
    EXPECT_EQ(cell.toObject()[name].toString(), nasty);
}

// With no rows, the grid array still opens and closes.
TEST(JsonExport, NoRowsIsAValidDocument)
{
    TJsonExportWriter w(QString(), {}, 0);
    const QByteArray doc = w.Finish();
    EXPECT_EQ(doc, "{\"grid\":[\r\n]}\r\n");
    EXPECT_VALID_JSON(doc);
}
