// Filling a grid from a database query through Qt SQL.
#include "QelGridOffice.h"

#include "BusyCursor.h"
#include "QelGrid.h"
#include "SysUtils.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <vector>

namespace {

struct TConnectionParams {
    QString Driver = QStringLiteral("QSQLITE");
    QString Database, Host, User, Password, Options;
    int Port = -1;
    bool IsFile = true;
};

// "KEY=value;KEY={value with ;}" (keys in any case). Values are handed to the
// driver one by one, never pasted into another string.
TConnectionParams ParseConnection(const QString& text)
{
    TConnectionParams params;
    if (!text.contains(u'=') ||
        !text.trimmed().startsWith(QStringLiteral("DRIVER="), Qt::CaseInsensitive))
        return params;  // a file name
    params.IsFile = false;
    params.Driver.clear();
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            throw EQelGridError(
                QStringLiteral("Database connection string is incomplete after \"%1\"")
                    .arg(text.mid(i)));
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        QString value;
        qsizetype j = eq + 1;
        if (j < text.size() && text[j] == u'{') {
            const qsizetype close = text.indexOf(u'}', j + 1);
            if (close < 0)
                throw EQelGridError(
                    QStringLiteral("Database connection string has an unclosed \"{\""));
            value = text.mid(j + 1, close - j - 1);
            j = close + 1;
            while (j < text.size() && text[j] != u';')
                ++j;
        } else {
            const qsizetype semi = text.indexOf(u';', j);
            value = text.mid(j, (semi < 0 ? text.size() : semi) - j).trimmed();
            j = semi < 0 ? text.size() : semi;
        }
        i = j + 1;
        if (key == u"DRIVER")
            params.Driver = value;
        else if (key == u"DATABASE" || key == u"DBQ")
            params.Database = value;
        else if (key == u"HOST")
            params.Host = value;
        else if (key == u"PORT")
            params.Port = value.toInt();
        else if (key == u"USER" || key == u"UID")
            params.User = value;
        else if (key == u"PASSWORD" || key == u"PWD")
            params.Password = value;
        else if (key == u"OPTIONS")
            params.Options = value;
        else if (!key.isEmpty())
            throw EQelGridError(
                QStringLiteral("Database connection string has the unknown key %1").arg(key));
    }
    return params;
}

// What the messages call the database: the file, or the driver and database
// of a connection string (never its password).
QString DatabaseLabel(const TConnectionParams& params, const QString& text)
{
    return params.IsFile ? text : params.Driver + u':' + params.Database;
}

// A connection of its own for one operation, removed afterwards.
class TConnection {
public:
    explicit TConnection(const TConnectionParams& params)
    {
        static QAtomicInt counter;
        FName = QStringLiteral("zelk-grid-db-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(params.Driver, FName);
        db.setDatabaseName(params.Database);
        if (!params.Host.isEmpty())
            db.setHostName(params.Host);
        if (params.Port >= 0)
            db.setPort(params.Port);
        if (!params.User.isEmpty())
            db.setUserName(params.User);
        if (!params.Password.isEmpty())
            db.setPassword(params.Password);
        QString options = params.Options;
        // Loading reads: an SQLite file is opened read-only.
        if (params.Driver == u"QSQLITE")
            options = options.isEmpty() ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                        : options + QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    }
    ~TConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(FName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(FName);
    }
    QSqlDatabase Database() const { return QSqlDatabase::database(FName, false); }

private:
    QString FName;
};

void LoadQuery(TQelStringGrid& g, const QString& filename,
               const std::function<QString(const QSqlDriver&)>& sql)
{
    const TConnectionParams params = ParseConnection(filename);
    const QString label = DatabaseLabel(params, filename);
    if (!QSqlDatabase::isDriverAvailable(params.Driver))
        throw EQelGridError(
            QStringLiteral("Database %1 cannot be opened: the Qt SQL driver %2 is not installed")
                .arg(label, params.Driver));
    TConnectionParams open = params;
    if (params.IsFile) {
        // SQLite would create a missing file; a load never does.
        if (!QFileInfo(filename).isFile())
            throw EQelGridError(
                QStringLiteral("Database %1 cannot be opened: no such file").arg(filename));
        open.Database = filename;
    }
    TConnection connection(open);
    QSqlDatabase db = connection.Database();
    if (!db.open())
        throw EQelGridError(
            QStringLiteral("Database %1 cannot be opened: %2").arg(label, db.lastError().text()));
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const QString text = sql(*db.driver());
        if (!query.exec(text))
            throw Exception(query.lastError().text());
        const QSqlRecord fields = query.record();
        const int n = fields.count();
        const int fixedCols = g.FixedCols();
        const int fixedRows = g.FixedRows();
        // Every result row is read before the grid changes, so that a failing
        // query leaves the grid as it was.
        std::vector<QString> values;
        int records = 0;
        while (query.next()) {
            for (int i = 0; i < n; ++i) {
                const QVariant v = query.value(i);
                values.push_back(v.isNull() ? QString() : v.toString());
            }
            ++records;
        }
        if (query.lastError().isValid())
            throw Exception(query.lastError().text());

        g.SetColCount(fixedCols + std::max(n, 1));
        if (fixedCols < g.ColCount())
            g.SetFixedCols(fixedCols);
        if (fixedRows > 0)
            for (int i = 0; i < n; ++i)
                g.WriteCellText(fixedCols + i, fixedRows - 1, fields.fieldName(i));
        // The grid ends after the last record, so no rows of an earlier result
        // remain looking like records; with none, one empty row stays.
        g.SetRowCount(fixedRows + std::max(records, 1));
        if (fixedRows < g.RowCount())
            g.SetFixedRows(fixedRows);
        if (records == 0)
            for (int i = 0; i < n; ++i)
                g.LoadCellText(g.RealColIndex(fixedCols + i), fixedRows, QString());
        size_t k = 0;
        for (int r = 0; r < records; ++r)
            for (int i = 0; i < n; ++i)
                g.LoadCellText(g.RealColIndex(fixedCols + i), fixedRows + r, values[k++]);
    }
}

}  // namespace

QString QuoteTableName(const QSqlDriver& driver, const QString& table)
{
    // The whole text is one identifier: the quote character is doubled inside
    // and the name enclosed, so a name cannot end the statement or add to it.
    // (The drivers' own escaping leaves a text alone that merely begins or
    // ends with a quote.)
    const QChar quote = driver.dbmsType() == QSqlDriver::MySqlServer ? QChar(u'`') : QChar(u'"');
    QString name = table;
    name.replace(quote, QString(2, quote));
    return quote + name + quote;
}

void LoadFromMDBSQL(TQelStringGrid& Grid, const QString& Filename, const QString& SQL)
{
    const TBusyCursor busy;
    LoadQuery(Grid, Filename, [&](const QSqlDriver&) { return SQL; });
}

void LoadFromMDBTable(TQelStringGrid& Grid, const QString& Filename, const QString& Table)
{
    const TBusyCursor busy;
    LoadQuery(Grid, Filename, [&](const QSqlDriver& driver) {
        return QStringLiteral("SELECT * FROM ") + QuoteTableName(driver, Table);
    });
}
