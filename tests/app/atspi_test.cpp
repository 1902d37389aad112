// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's buttons pressed the way switch access and voice control press them, and the
// panes read the way a screen reader reads them: through AT-SPI, by another process
// (atspi_press.py, with pyatspi's doAction on "Press"; atspi_text.py, with pyatspi's events and
// Text interface), on the accessibility bus of the test's own D-Bus session. Each press must do
// what a click does; typing must reach the reader as it types.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QTest>

#include "fakeclipboard.h"
#include "footer.h"
#include "recordingurlopener.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::FakeClipboard;
using zorvala::testing::InstalledOpener;
using zorvala::testing::RecordingUrlOpener;

namespace {

// What shows before the press.
enum class Before { Screen, Drawer, Sheet };

// Presses the accessible named `name` of this process through AT-SPI, from another process,
// while this one keeps handling events. What the helper printed, or why it did not finish.
QString pressThroughAtSpi(const QString &name)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QStringLiteral(ZORVALA_ATSPI_PYTHON),
        {QStringLiteral(ZORVALA_ATSPI_SCRIPTS "/atspi_press.py"),
            QString::number(QCoreApplication::applicationPid()), name});
    if (!helper.waitForStarted())
        return QStringLiteral("the helper did not start");
    // Not waitForFinished(): the helper's calls are answered by this process's event loop.
    if (!QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 60000))
        return QStringLiteral("the helper did not finish");
    return QString::fromUtf8(helper.readAll()).trimmed();
}

// A helper process that follows a pane through AT-SPI (atspi_text.py) while this process
// keeps handling events.
class PaneReader {
public:
    PaneReader(const QString &name, const QString &expected)
    {
        m_helper.start(QStringLiteral(ZORVALA_ATSPI_PYTHON),
            {QStringLiteral(ZORVALA_ATSPI_SCRIPTS "/atspi_text.py"),
                QString::number(QCoreApplication::applicationPid()), name, expected});
    }
    ~PaneReader()
    {
        if (m_helper.state() != QProcess::NotRunning) {
            m_helper.kill();
            m_helper.waitForFinished();
        }
    }
    PaneReader(const PaneReader &) = delete;
    PaneReader &operator=(const PaneReader &) = delete;

    // Whether the helper follows the pane's events.
    bool listens()
    {
        return QTest::qWaitFor(
                   [&] {
                       m_output += m_helper.readAllStandardOutput();
                       return m_output.contains("listening\n")
                           || m_helper.state() == QProcess::NotRunning;
                   },
                   60000)
            && m_output.contains("listening\n");
    }
    // What it read in the end, once it has seen the expected text in the events (or given up).
    QJsonObject result()
    {
        if (!QTest::qWaitFor([&] { return m_helper.state() == QProcess::NotRunning; }, 60000))
            return {};
        m_output += m_helper.readAllStandardOutput();
        const QByteArray last = m_output.trimmed().split('\n').constLast();
        return QJsonDocument::fromJson(last).object();
    }
    QString output() const
    {
        return QString::fromUtf8(m_output) + QString::fromUtf8(m_helper.readAllStandardError());
    }

private:
    mutable QProcess m_helper;
    QByteArray m_output;
};

} // namespace

Q_DECLARE_METATYPE(Before)

class AtSpiPressTest : public QObject {
    Q_OBJECT

private slots:
    void everyButtonActsOnPressAsOnAClick_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawerOpen");
        QTest::addColumn<bool>("sheetOpen");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<int>("linkRequests");
        const QStringList none;
        QTest::newRow("menu button opens the drawer")
            << Before::Screen << "Menú" << true << false << "privet" << none << 0;
        QTest::newRow("help button opens the sheet")
            << Before::Screen << "Ayuda" << false << true << "privet" << none << 0;
        QTest::newRow("erase empties the panes and closes the drawer")
            << Before::Drawer << "Borrar" << false << false << "" << none << 0;
        QTest::newRow("share leaves everything as it is")
            << Before::Drawer << "Compartir" << true << false << "privet" << none << 0;
        QTest::newRow("copy copies the Cyrillic text and closes the drawer")
            << Before::Drawer << "Copiar" << false << false << "privet"
            << QStringList{QStringLiteral("привет")} << 0;
        QTest::newRow("close closes the sheet")
            << Before::Sheet << "Cerrar" << false << false << "privet" << none << 0;
        QTest::newRow("the link asks to open the address")
            << Before::Screen << Footer().address() << false << false << "privet" << none << 1;
    }
    void everyButtonActsOnPressAsOnAClick()
    {
        QFETCH(Before, before);
        QFETCH(QString, name);
        QFETCH(bool, drawerOpen);
        QFETCH(bool, sheetOpen);
        QFETCH(QString, latin);
        QFETCH(QStringList, copied);
        QFETCH(int, linkRequests);
        AppWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard;
        app.state()->setClipboard(clipboard);
        InstalledOpener<RecordingUrlOpener> opener;
        app.click(app.latinArea());
        app.type(QStringLiteral("privet"));
        if (before == Before::Drawer) {
            app.click(app.item("menuButton"));
            QVERIFY(AppWindow::waitForPopup(app.drawer(), true));
        } else if (before == Before::Sheet) {
            app.click(app.item("helpButton"));
            QVERIFY(AppWindow::waitForPopup(app.helpSheet(), true));
        }

        QCOMPARE(pressThroughAtSpi(name), QStringLiteral("pressed"));
        QVERIFY(AppWindow::waitForPopup(app.drawer(), drawerOpen));
        QVERIFY(AppWindow::waitForPopup(app.helpSheet(), sheetOpen));
        QCOMPARE(app.latinShown(), latin);
        QCOMPARE(app.cyrillicShown(), latin.isEmpty() ? QString() : QStringLiteral("привет"));
        QCOMPARE(clipboard.texts(), copied);
        if (!copied.isEmpty())
            QTRY_COMPARE(app.state()->notices()->text(), QStringLiteral("Texto Copiado!"));
        QTRY_COMPARE(int(opener->requests.size()), linkRequests);
    }

    // A screen reader follows a pane while the user types in the Latin one: the text-changed
    // events tell it the text as it grows, and the Text interface then gives that text and,
    // in the Latin pane, the caret after it, which the caret events followed.
    void typingReachesAScreenReader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("followsTheCaret");
        QTest::newRow("Latin pane") << "Latino"
                                    << "privet mir" << true;
        QTest::newRow("Cyrillic pane")
            << QString::fromUtf8("Cirílico") << QString::fromUtf8("привет мир") << false;
    }
    void typingReachesAScreenReader()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(bool, followsTheCaret);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        PaneReader reader(name, expected);
        QVERIFY2(reader.listens(), qPrintable(reader.output()));
        app.type(QStringLiteral("privet mir"));
        const QJsonObject read = reader.result();
        QVERIFY2(!read.isEmpty(), qPrintable(reader.output()));
        QCOMPARE(read.value(u"name").toString(), name);
        QCOMPARE(read.value(u"events").toString(), expected);
        QCOMPARE(read.value(u"text").toString(), expected);
        QCOMPARE(read.value(u"count").toInt(), int(expected.size()));
        if (followsTheCaret) {
            QCOMPARE(read.value(u"caret").toInt(), int(expected.size()));
            const QVariantList carets = read.value(u"carets").toArray().toVariantList();
            QVERIFY2(!carets.isEmpty(), qPrintable(reader.output()));
            QCOMPARE(carets.constLast().toInt(), int(expected.size()));
        }
    }
};

ZORVALA_WINDOW_TEST(AtSpiPressTest);

#include "atspi_test.moc"
