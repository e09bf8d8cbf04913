// Which catalogue a workstation uses: the user's setting over the system-wide one, the file beside
// the program without either, and no password in a file every user can read.
#include "data/CatalogLocation.h"
#include "data/UDataLibModule.h"
#include "platform/TavelinError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class CatalogLocationTest : public QObject {
    Q_OBJECT

private:
    // Writes a settings file (nothing when content is null) with the given permissions.
    static void writeSettings(const QString &path, const QString &content, QFileDevice::Permissions mode)
    {
        if (content.isNull())
            return;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
        f.close();
        QVERIFY(f.setPermissions(mode));
    }

private slots:
    void lookup_data();
    void lookup();
    void theProgramsConnectionNamesTheChosenCatalogue();
};

void CatalogLocationTest::lookup_data()
{
    QTest::addColumn<QString>("user");   // content of the user's file (null: no file)
    QTest::addColumn<bool>("userPrivate");
    QTest::addColumn<QString>("system"); // content of the system-wide file
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");

    const QString server = QStringLiteral("[catalogue]\nlocation=postgresql://atlas.clinic.lan/atlas?sslmode=verify-full\n");
    const QString service = QStringLiteral("[catalogue]\nlocation=service=clinic\n");
    const QString withPassword = QStringLiteral("[catalogue]\nlocation=postgresql://browse:secret@atlas.clinic.lan/atlas\n");
    const QString passwordKeyword = QStringLiteral("[catalogue]\nlocation=\"host=atlas dbname=atlas password=secret\"\n");

    QTest::newRow("nothing set: the file beside the program") << QString() << false << QString() << "" << false;
    QTest::newRow("system-wide server") << QString() << false << server
                                        << "postgresql://atlas.clinic.lan/atlas?sslmode=verify-full" << false;
    QTest::newRow("system-wide service") << QString() << false << service << "service=clinic" << false;
    QTest::newRow("the user's setting wins") << QStringLiteral("[catalogue]\nlocation=/home/me/KVRJetLib.mdb\n") << false
                                             << server << "/home/me/KVRJetLib.mdb" << false;
    QTest::newRow("the user's empty setting means the file") << QStringLiteral("[catalogue]\nlocation=\n") << false
                                                             << server << "" << false;
    QTest::newRow("another key in the user's file does not hide the system's")
        << QStringLiteral("[catalogue]\nother=1\n") << false << service << "service=clinic" << false;
    QTest::newRow("password in a world-readable system file") << QString() << false << withPassword << "" << true;
    QTest::newRow("password keyword in a world-readable file") << QString() << false << passwordKeyword << "" << true;
    QTest::newRow("password in the user's private file") << withPassword << true << QString()
                                                         << "postgresql://browse:secret@atlas.clinic.lan/atlas" << false;
    QTest::newRow("password in the user's readable file") << withPassword << false << QString() << "" << true;
    QTest::newRow("a ';' cannot be part of a location")
        << QString() << false << QStringLiteral("[catalogue]\nlocation=\"service=a;Data Source=x\"\n") << "" << true;
}

void CatalogLocationTest::lookup()
{
    QFETCH(QString, user);
    QFETCH(bool, userPrivate);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    QFETCH(bool, refused);

    QTemporaryDir dir;
    CatalogLocation::TSettingsFiles files;
    files.user = dir.filePath(QStringLiteral("home/tavelin/tavelin.conf"));
    files.system << dir.filePath(QStringLiteral("etc-first/tavelin/tavelin.conf"))
                 << dir.filePath(QStringLiteral("etc/tavelin/tavelin.conf"));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    writeSettings(files.user, user, userPrivate ? privateMode : readable);
    writeSettings(files.system.last(), system, readable);

    if (refused) {
        try {
            CatalogLocation::Configured(files);
            QFAIL("a location that must be refused was accepted");
        } catch (const TavelinError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("tavelin.conf")), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QStringLiteral("secret")), qPrintable(e.message()));
        }
        return;
    }
    QCOMPARE(CatalogLocation::Configured(files), expected);
}

void CatalogLocationTest::theProgramsConnectionNamesTheChosenCatalogue()
{
    // Settings of the developer's or of this machine never reach the connection by themselves:
    // start-up alone decides.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("user/tavelin")));
    QFile f(dir.filePath(QStringLiteral("user/tavelin/tavelin.conf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[catalogue]\nlocation=service=elsewhere\n");
    f.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("user"))));
    const QString before = Tm_DataLibModule::BuildConnectionString();
    QVERIFY2(before.contains(QStringLiteral("Data Source=") + QDir::currentPath() + QStringLiteral("/KVRJetLib.mdb;")),
             qPrintable(before));

    Tm_DataLibModule::SetCatalogueLocation(QStringLiteral("service=clinic"));
    const QString server = Tm_DataLibModule::BuildConnectionString();
    QVERIFY2(server.contains(QStringLiteral(";Data Source=service=clinic;Mode=Share Deny None;")), qPrintable(server));
    Tm_DataLibModule::SetCatalogueLocation(dir.filePath(QStringLiteral("srv/clinic.mdb")));
    const QString file = Tm_DataLibModule::BuildConnectionString();
    QVERIFY2(file.contains(QStringLiteral(";Data Source=") + dir.filePath(QStringLiteral("srv/clinic.mdb")) + QLatin1Char(';')),
             qPrintable(file));
    Tm_DataLibModule::SetCatalogueLocation(QString());
    qunsetenv("XDG_CONFIG_HOME");
}

QTEST_GUILESS_MAIN(CatalogLocationTest)
#include "test_catalog_location.moc"
