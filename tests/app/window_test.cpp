// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include "paneinvariant.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::sceneRect;
using zorvala::testing::unSkrivo;

namespace {

bool hasActiveFocus(QQuickItem *item)
{
    return item->hasActiveFocus();
}

// The invariant that holds between events: the panes show their models, and the Cyrillic
// model is the conversion of the Latin one.
void verifyPanes(const AppWindow &app)
{
    QCOMPARE(app.latinShown(), app.state()->latinText()->text());
    QCOMPARE(app.cyrillicShown(), app.state()->cyrillicText()->text());
    QCOMPARE(app.state()->cyrillicText()->text(), unSkrivo(app.state()->latinText()->text()));
}

} // namespace

class ConverterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyWithLabelsInsideAndNoFocus()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QCOMPARE(app.window()->title(), QStringLiteral("Zorvala Cirílico"));
        auto *title = app.homePage()->findChild<QQuickItem *>(QStringLiteral("titleLabel"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Zorvala"));
        for (QQuickItem *field : {app.latinField(), app.cyrillicField()}) {
            QCOMPARE(AppWindow::textArea(field)->property("text").toString(), QString());
            QVERIFY(!hasActiveFocus(AppWindow::textArea(field)));
            QVERIFY(!field->property("labelFloating").toBool());
            auto *label = field->findChild<QQuickItem *>(QStringLiteral("label"));
            QVERIFY(label->y() > 0); // inside the border, not on it
        }
        QCOMPARE(app.latinField()->findChild<QQuickItem *>("label")->property("text").toString(),
            QStringLiteral("Latino"));
        QCOMPARE(app.cyrillicField()->findChild<QQuickItem *>("label")->property("text").toString(),
            QStringLiteral("Cirílico"));
    }

    void typingShowsTheConversionAfterEveryKey()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        QVERIFY(hasActiveFocus(app.latinArea()));
        QVERIFY(app.latinField()->property("labelFloating").toBool());
        const QString expected[] = {"п", "пр", "при", "прив", "приве", "привет"};
        const QString keys = QStringLiteral("privet");
        for (int i = 0; i < keys.size(); ++i) {
            app.type(keys.mid(i, 1));
            QCOMPARE(app.cyrillicShown(), expected[i]);
            verifyPanes(app);
        }
        QVERIFY(app.cyrillicField()->property("labelFloating").toBool());
    }

    void aLineBreakShowsUpAtTheSamePlace()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("da"));
        app.key(Qt::Key_Return);
        app.type(QStringLiteral("net"));
        QCOMPARE(app.latinShown(), QStringLiteral("da\nnet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("да\nнет"));
        verifyPanes(app);
    }

    void aLongPasteIsConvertedWhole()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        QString text;
        for (int i = 0; i < 4000; ++i)
            text += QStringLiteral("Shhchi da kashha, eh'to \"pishhcha nashha\"; sem'ya %1\n")
                        .arg(i);
        QGuiApplication::clipboard()->setText(text);
        app.click(app.latinArea());
        app.type(QStringLiteral("Yo "));
        app.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(app.latinShown(), QStringLiteral("Yo ") + text);
        const QString firstLine = QStringLiteral("Ё Щи да каша, это ъпища нашаъ; семья 0\n");
        QCOMPARE(app.cyrillicShown().left(firstLine.size()), firstLine);
        verifyPanes(app);
        // Editing in the middle of the long text keeps both panes whole.
        app.key(Qt::Key_Home, Qt::ControlModifier);
        app.key(Qt::Key_Delete);
        app.type(QStringLiteral("Zh"));
        verifyPanes(app);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        verifyPanes(app);
    }

    void movingOnlyTheCaretConvertsAgainAndClearsTheRightSelection()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet mir"));
        app.click(app.cyrillicArea());
        app.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(
            app.cyrillicArea()->property("selectedText").toString(), QStringLiteral("привет мир"));
        QCOMPARE(app.state()->cyrillicText()->selection(), (TextSelection{0, 10}));

        // Keep the right pane's selection across the focus change, so only the conversion
        // can clear it.
        app.cyrillicArea()->setProperty("persistentSelection", true);
        app.click(app.latinArea());
        QSignalSpy cyrillicChanged(app.state()->cyrillicText(), &TextModel::changed);
        app.key(Qt::Key_Left);
        QVERIFY(cyrillicChanged.count() >= 1);
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет мир"));
        QCOMPARE(app.cyrillicArea()->property("selectedText").toString(), QString());
        QCOMPARE(app.state()->cyrillicText()->selection(), TextSelection{});
    }

    void theCyrillicPaneIgnoresTyping()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("mir"));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        app.click(app.cyrillicArea());
        QVERIFY(hasActiveFocus(app.cyrillicArea()));
        app.type(QStringLiteral("abc"));
        app.key(Qt::Key_Backspace);
        app.key(Qt::Key_Return);
        app.key(Qt::Key_V, Qt::ControlModifier);
        app.key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(app.cyrillicShown(), QStringLiteral("мир"));
        verifyPanes(app);
        // Selecting and copying work.
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("мир"));
    }

    void selectionMenusOfferWhatEachPaneAllows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Latino") << "latinField"
                                << QStringList{"Cut", "Copy", "Paste", "Select All"};
        QTest::newRow("Cirílico") << "cyrillicField" << QStringList{"Copy", "Select All"};
    }
    void selectionMenusOfferWhatEachPaneAllows()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, items);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("privet"));
        // All of the text selected backwards, which Select All turns round.
        app.key(Qt::Key_Home, Qt::ShiftModifier);
        QQuickItem *pane = app.field(field.toLatin1().constData());
        app.clickAt(AppWindow::textArea(pane), QPointF(30, 25), Qt::RightButton);
        QObject *menu = pane->property("menu").value<QObject *>();
        QTRY_VERIFY(menu->property("opened").toBool());
        QStringList shown;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(
                menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            shown << item->property("text").toString();
        }
        QCOMPARE(shown, items);

        // Select All, then Copy, through the menu: the pane's text reaches the clipboard.
        auto trigger = [&](const QString &text) {
            for (int i = 0; i < menu->property("count").toInt(); ++i) {
                QQuickItem *item = nullptr;
                QMetaObject::invokeMethod(
                    menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
                if (item->property("text").toString() == text)
                    QMetaObject::invokeMethod(item, "triggered");
            }
        };
        trigger(QStringLiteral("Select All"));
        QTRY_VERIFY(!menu->property("opened").toBool());
        QCOMPARE(paneInvariantViolation(app), QString());
        app.clickAt(AppWindow::textArea(pane), QPointF(30, 25), Qt::RightButton);
        QTRY_VERIFY(menu->property("opened").toBool());
        trigger(QStringLiteral("Copy"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
            AppWindow::textArea(pane)->property("text").toString());
        verifyPanes(app);
    }

    void panesShareTheWidthAndFollowResizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("paneWidth");
        QTest::newRow("1000") << 1000 << 475.0;
        QTest::newRow("1400") << 1400 << 675.0;
        QTest::newRow("601") << 601 << 275.5;
        QTest::newRow("narrower than 50") << 40 << 0.0;
    }
    void panesShareTheWidthAndFollowResizes()
    {
        QFETCH(int, width);
        QFETCH(qreal, paneWidth);
        AppWindow app;
        QVERIFY(app.isReady());
        app.resize(width, 700);
        const QRectF left = sceneRect(app.latinField());
        const QRectF right = sceneRect(app.cyrillicField());
        QCOMPARE(left.width(), paneWidth);
        QCOMPARE(right.width(), paneWidth);
        if (paneWidth > 0) {
            QCOMPARE(left.left(), 20.0);
            QCOMPARE(right.left() - left.right(), 10.0);
            QCOMPARE(width - right.right(), 20.0);
        }
        auto *body = app.homePage()->findChild<QQuickItem *>(QStringLiteral("body"));
        const QRectF bodyRect = sceneRect(body);
        if (paneWidth > 0) {
            QCOMPARE(left.height(), bodyRect.height() - 40);
            QCOMPARE(left.top() - bodyRect.top(), 20.0);
        }
        auto *bottomBar = app.homePage()->findChild<QQuickItem *>(QStringLiteral("bottomBar"));
        QCOMPARE(bottomBar->height(), 20.0);
        QCOMPARE(sceneRect(bottomBar).bottom(), qreal(app.window()->height()));
    }

    void aTallTextScrollsInsideItsPane()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        const QRectF before = sceneRect(app.latinField());
        app.click(app.latinArea());
        for (int i = 0; i < 80; ++i) {
            app.type(QStringLiteral("stroka"));
            app.key(Qt::Key_Return);
        }
        QCOMPARE(sceneRect(app.latinField()), before);
        QCOMPARE(sceneRect(app.cyrillicField()).height(), before.height());
        // The caret stays in view, with a margin below it where the text leaves room.
        QQuickItem *area = app.latinArea();
        QQuickItem *flickable = area->parentItem();
        while (flickable && !flickable->inherits("QQuickFlickable"))
            flickable = flickable->parentItem();
        QVERIFY(flickable);
        const qreal contentY = flickable->property("contentY").toReal();
        QVERIFY(contentY > 0);
        const QRectF caret = area->property("cursorRectangle").toRectF();
        const qreal wanted
            = std::min(caret.bottom() + 20, flickable->property("contentHeight").toReal());
        QVERIFY2(wanted <= contentY + flickable->height() + 0.5,
            qPrintable(QStringLiteral("caret bottom %1, visible to %2")
                           .arg(caret.bottom())
                           .arg(contentY + flickable->height())));
        verifyPanes(app);
    }
};

ZORVALA_WINDOW_TEST(ConverterWindowTest);

#include "window_test.moc"
