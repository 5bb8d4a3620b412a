// logdump --flights run as a program: the files and flights of a folder in byte order,
// the fields of a flight, limits, a stopped file, the same bytes with and without the
// database (also from two processes at once), on an SQLite file and on a PostgreSQL
// server, an aircraft's folder, and bad options.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/logdump_run.h"
#include "tests/support/pg_cluster.h"

namespace {

using Run = zp::test::LogdumpRun;
using zp::test::finishLogdump;
using zp::test::startLogdump;

QProcess* start(const QStringList& args, const QString& folder) {
    return startLogdump(args, folder);
}

Run finish(QProcess* process) {
    return finishLogdump(process);
}

Run logdump(const QStringList& args, const QString& folder) {
    return zp::test::runLogdump(args, folder);
}

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
}

// A folder of logs: two flights in a.csv, one in sub/B.CSV, a stopped file, a file
// without records and a text file that is no log.
void writeLogs(const QString& root) {
    writeFile(root + QStringLiteral("/logs/a.csv"),
              "10,12/05/2024,10:00:00,100,7,2450,85,1000,20\n"
              "10,12/05/2024,10:00:02,101,8,2500,90,1000,-40\n"
              "7,12/05/2024,10:00:03,130\n"
              "99,unknown\n"
              "7,13/05/2024,10:10:00,40\n");
    writeFile(root + QStringLiteral("/logs/sub/B.CSV"),
              "7,12/05/2024,23:59:59,60\n7,12/05/2024,00:00:01,70\n");
    writeFile(root + QStringLiteral("/logs/stop.csv"),
              "7,12/05/2024,10:00:00,50\n7,12/05/2024,25:00:00,50\n");
    writeFile(root + QStringLiteral("/logs/none.csv"), "hello\n");
    writeFile(root + QStringLiteral("/logs/readme.txt"), "7,12/05/2024,10:00:00,50\n");
}

}  // namespace

class TestLogdumpFlights : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(QStringLiteral(ZP_BINARY_DIR "/bin/logdump")),
                 "build the logdump target first");
    }

    void folder_filesAndFlights() {
        QTemporaryDir dir;
        writeLogs(dir.path());
        const Run run = logdump({QStringLiteral("--flights"), QStringLiteral("logs/")}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QJsonObject& r = run.report;
        QCOMPARE(r[QStringLiteral("splitGap")].toInt(), 300);
        QStringList files;
        for (const QJsonValue& f : r[QStringLiteral("files")].toArray())
            files << QStringLiteral("%1 %2 %3")
                         .arg(f[QStringLiteral("path")].toString(),
                              f[QStringLiteral("status")].toString(),
                              QString::number(f[QStringLiteral("flights")].toInt()));
        QCOMPARE(files, QStringList({"logs/a.csv indexed 2", "logs/none.csv not a log 0",
                                     "logs/stop.csv stopped 1", "logs/sub/B.CSV indexed 1"}));
        const QJsonArray stop = r[QStringLiteral("files")].toArray();
        QCOMPARE(stop[2][QStringLiteral("message")].toString(),
                 QStringLiteral("'25:00:00' is not a valid date and time"));
        QCOMPARE(stop[2][QStringLiteral("stoppedAtLine")].toInt(), 2);
        QVERIFY(stop[0][QStringLiteral("message")].isNull());
        QVERIFY(stop[0][QStringLiteral("stoppedAtLine")].isNull());

        const QJsonArray flights = r[QStringLiteral("flights")].toArray();
        QCOMPARE(flights.size(), 4);
        const QJsonObject first = flights[0].toObject();
        QCOMPARE(first[QStringLiteral("file")].toString(), QStringLiteral("logs/a.csv"));
        QCOMPARE(first[QStringLiteral("index")].toInt(), 0);
        QCOMPARE(first[QStringLiteral("firstLine")].toInt(), 1);
        QCOMPARE(first[QStringLiteral("lastLine")].toInt(), 3);
        QCOMPARE(first[QStringLiteral("dateText")].toString(), QStringLiteral("12/05/2024"));
        QCOMPARE(first[QStringLiteral("start")].toString(), QStringLiteral("10:00:00"));
        QCOMPARE(first[QStringLiteral("end")].toString(), QStringLiteral("10:00:03"));
        QCOMPARE(first[QStringLiteral("seconds")].toInt(), 3);
        QCOMPARE(QJsonDocument(first[QStringLiteral("records")].toObject())
                     .toJson(QJsonDocument::Compact),
                 QByteArray(R"({"10":2,"7":1})"));
        QCOMPARE(first[QStringLiteral("hobbs")].toObject()[QStringLiteral("start")].toInt(), 100);
        QCOMPARE(first[QStringLiteral("hobbs")].toObject()[QStringLiteral("end")].toInt(), 101);
        QCOMPARE(first[QStringLiteral("maintenance")].toObject()[QStringLiteral("end")].toInt(), 8);
        const QJsonObject series = first[QStringLiteral("series")].toObject();
        QCOMPARE(series.keys(), QStringList({"AirspeedSeries", "MAPSeries", "OATSeries",
                                             "RPM1PSeries", "RPM1Series"}));
        const QJsonObject rpm = series[QStringLiteral("RPM1Series")].toObject();
        QCOMPARE(rpm[QStringLiteral("count")].toInt(), 2);
        QCOMPARE(rpm[QStringLiteral("min")].toDouble(), 2450.0);
        QCOMPARE(rpm[QStringLiteral("max")].toDouble(), 2500.0);
        QCOMPARE(rpm[QStringLiteral("mean")].toDouble(), 2475.0);
        QVERIFY(!first.contains(QStringLiteral("exceedances")));
        // The second flight of a.csv: a date field that is no date, no counters.
        const QJsonObject second = flights[1].toObject();
        QCOMPARE(second[QStringLiteral("index")].toInt(), 1);
        QCOMPARE(second[QStringLiteral("firstLine")].toInt(), 5);
        QVERIFY(second[QStringLiteral("date")].isNull());
        QVERIFY(second[QStringLiteral("hobbs")].isNull());
        // Across midnight, one flight of two seconds.
        const QJsonObject night = flights[3].toObject();
        QCOMPARE(night[QStringLiteral("file")].toString(), QStringLiteral("logs/sub/B.CSV"));
        QCOMPARE(night[QStringLiteral("seconds")].toInt(), 2);
        QCOMPARE(night[QStringLiteral("date")].toString(), QStringLiteral("2024-12-05"));
    }

    void limits_andSplitGap() {
        QTemporaryDir dir;
        writeLogs(dir.path());
        const Run run =
            logdump({QStringLiteral("--flights"), QStringLiteral("--split-gap"),
                     QStringLiteral("1000"), QStringLiteral("--limit"),
                     QStringLiteral("AirspeedSeries:45:100"), QStringLiteral("logs/a.csv")},
                    dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.report[QStringLiteral("splitGap")].toInt(), 1000);
        const QJsonArray flights = run.report[QStringLiteral("flights")].toArray();
        QCOMPARE(flights.size(), 1);
        const QJsonObject runs = flights[0][QStringLiteral("exceedances")].toObject();
        QCOMPARE(runs.keys(), QStringList({"AirspeedSeries"}));
        QCOMPARE(runs[QStringLiteral("AirspeedSeries")].toObject()[QStringLiteral("high")].toInt(),
                 1);
        QCOMPARE(runs[QStringLiteral("AirspeedSeries")].toObject()[QStringLiteral("low")].toInt(),
                 1);
    }

    // With the database: the same bytes on the first run, on a run from the database,
    // and from two processes indexing into one new database at once.
    void database_sameOutput() {
        QTemporaryDir dir;
        writeLogs(dir.path());
        for (int i = 0; i < 20; ++i)
            writeFile(dir.filePath(QStringLiteral("logs/more/%1.csv").arg(i)),
                      QByteArray("7,12/05/2024,10:00:00,50\n7,12/05/2024,11:00:00,60\n"));
        const QStringList args = {QStringLiteral("--flights"), QStringLiteral("--limit"),
                                  QStringLiteral("AirspeedSeries::100"), QStringLiteral("logs")};
        const Run plain = logdump(args, dir.path());
        QCOMPARE(plain.exitCode, 0);
        const QStringList withDb =
            args + QStringList{QStringLiteral("--db"), QStringLiteral("db/f.sqlite")};
        QProcess* one = start(withDb, dir.path());
        QProcess* two = start(withDb, dir.path());
        const Run first = finish(one);
        const Run other = finish(two);
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(other.exitCode, 0);
        QCOMPARE(first.err, QByteArray());
        QCOMPARE(other.err, QByteArray());
        QCOMPARE(first.out, plain.out);
        QCOMPARE(other.out, plain.out);
        const Run again = logdump(withDb, dir.path());
        QCOMPARE(again.out, plain.out);
        // The log folder gets no file of the database.
        QVERIFY(QDir(dir.filePath(QStringLiteral("logs")))
                    .entryList({QStringLiteral("*.sqlite*")})
                    .isEmpty());
    }

    void badOptions_exitTwoWithoutOutput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no path") << QStringList{QStringLiteral("--flights")};
        QTest::newRow("negative gap") << QStringList{"--flights", "--split-gap", "-1", "x.csv"};
        QTest::newRow("gap not a number") << QStringList{"--flights", "--split-gap", "5m", "x.csv"};
        QTest::newRow("gap missing") << QStringList{"--flights", "x.csv", "--split-gap"};
        QTest::newRow("unknown series") << QStringList{"--flights", "--limit", "Nope:1:2", "x.csv"};
        QTest::newRow("bad limit") << QStringList{"--flights", "--limit", "TC1Series:a:", "x.csv"};
        QTest::newRow("other option") << QStringList{"--flights", "--summary", "x.csv"};
        QTest::newRow("aircraft without db") << QStringList{"--flights", "--aircraft", "N1", "."};
        QTest::newRow("aircraft of a file")
            << QStringList{"--flights", "--db", "f.sqlite", "--aircraft", "N1", "x.csv"};
        QTest::newRow("aircraft empty")
            << QStringList{"--flights", "--db", "f.sqlite", "--aircraft", " ", "."};
    }
    void badOptions_exitTwoWithoutOutput() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const Run run = logdump(args, dir.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err.count('\n'), 1);
    }

    // The same bytes from a PostgreSQL server as from no database and from an SQLite
    // file: on the first run, from two processes at once, from the database; and of an
    // aircraft's folder, from either store.
    void server_sameOutput() {
        zp::test::PgCluster server;
        if (!server.running())
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") +
                             server.why()));
        QTemporaryDir dir;
        writeLogs(dir.path());
        const QStringList args = {QStringLiteral("--flights"), QStringLiteral("--limit"),
                                  QStringLiteral("AirspeedSeries::100"), QStringLiteral("logs")};
        const Run plain = logdump(args, dir.path());
        const QStringList withDb = args + QStringList{QStringLiteral("--db"), server.url()};
        QProcess* one = start(withDb, dir.path());
        QProcess* two = start(withDb, dir.path());
        const Run first = finish(one);
        const Run other = finish(two);
        const Run again = logdump(withDb, dir.path());
        for (const Run* run : {&first, &other, &again}) {
            QCOMPARE(run->exitCode, 0);
            QCOMPARE(run->err, QByteArray());
            QCOMPARE(run->out, plain.out);
        }
        const QStringList aircraft = {QStringLiteral("--flights"),
                                      QStringLiteral("--limit"),
                                      QStringLiteral("AirspeedSeries::100"),
                                      QStringLiteral("--aircraft"),
                                      QStringLiteral("N123"),
                                      QStringLiteral("logs"),
                                      QStringLiteral("--db")};
        const Run onServer = logdump(aircraft + QStringList{server.url()}, dir.path());
        const Run onFile = logdump(aircraft + QStringList{QStringLiteral("f.sqlite")}, dir.path());
        QCOMPARE(onServer.err, QByteArray());
        QCOMPARE(onServer.out, onFile.out);
        QCOMPARE(onServer.report[QStringLiteral("aircraft")].toString(), QStringLiteral("N123"));
        QCOMPARE(onServer.report[QStringLiteral("flights")],
                 plain.report[QStringLiteral("flights")]);
    }

    // A database path that cannot be a database file (a folder) exits 2.
    void unusableDatabase_exitsTwo() {
        QTemporaryDir dir;
        writeLogs(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("folder.sqlite")));
        const Run run = logdump({QStringLiteral("--flights"), QStringLiteral("--db"),
                                 QStringLiteral("folder.sqlite"), QStringLiteral("logs")},
                                dir.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
    }

    // A server location with a password, or of no server, exits 2; the password is
    // never printed.
    void serverLocation_exitsTwo_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("message");
        QTest::newRow("password") << "postgresql://zp:hush@127.0.0.1:1/zp"
                                  << "PGPASSWORD";
        QTest::newRow("no server") << "postgresql://zp@127.0.0.1:1/zp"
                                   << "cannot use";
    }
    void serverLocation_exitsTwo() {
        QFETCH(QString, location);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeLogs(dir.path());
        const Run run = logdump(
            {QStringLiteral("--flights"), QStringLiteral("--db"), location, QStringLiteral("logs")},
            dir.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(!run.err.contains("hush"));
    }
};

QTEST_GUILESS_MAIN(TestLogdumpFlights)
#include "test_logdump_flights.moc"
