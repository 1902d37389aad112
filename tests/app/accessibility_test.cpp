// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window as a screen reader and a keyboard user meet it: every control in the
// accessibility tree with a Spanish name and its role, Tab through the controls in reading
// order with the focus shown, and the drawer and the help sheet used with keys alone.
#include <QAccessible>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <functional>

#include "fakeclipboard.h"
#include "footer.h"
#include "helpentries.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::FakeClipboard;
using zorvala::testing::isNear;
using zorvala::testing::sceneCentre;
using zorvala::testing::sceneRect;

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

// Whether the accessibility tree under `root` holds `object`.
bool treeHolds(QAccessibleInterface *root, QObject *object)
{
    if (!root)
        return false;
    if (root->object() == object)
        return true;
    for (int i = 0; i < root->childCount(); ++i) {
        if (treeHolds(root->child(i), object))
            return true;
    }
    return false;
}

class KeyboardWindow : public AppWindow {
public:
    // What has the keyboard: the object name of the focused item, or of the pane it is in.
    QString focusedName() const
    {
        QQuickItem *item = focusedItem();
        if (item == latinArea())
            return QStringLiteral("latinField");
        if (item == cyrillicArea())
            return QStringLiteral("cyrillicField");
        // The strip hands the keyboard on to its current entry.
        QQuickItem *strip = this->item("helpStrip");
        if (item && strip && (item == strip || strip->isAncestorOf(item)))
            return QStringLiteral("helpStrip");
        return item ? item->objectName() : QString();
    }
    bool focusShown() const
    {
        QQuickItem *item = focusedItem();
        if (item == latinArea() || item == cyrillicArea())
            return textFieldOf(item)->property("focused").toBool();
        if (focusedName() == QLatin1String("helpStrip"))
            return currentEntryMark() && currentEntryMark()->isVisible();
        return item && item->property("visualFocus").toBool();
    }
    // The line under the help strip's current entry.
    QQuickItem *currentEntryMark() const
    {
        QQuickItem *strip = item("helpStrip");
        auto *current = strip ? strip->property("currentItem").value<QQuickItem *>() : nullptr;
        return current ? current->findChild<QQuickItem *>(QStringLiteral("helpEntryFocus"))
                       : nullptr;
    }
    QQuickItem *textFieldOf(QQuickItem *area) const
    {
        return area == latinArea() ? latinField() : cyrillicField();
    }

    // Presses Tab until the named control has the keyboard (ten presses at most).
    bool tabTo(const QString &objectName)
    {
        for (int i = 0; i < 10 && focusedName() != objectName; ++i)
            key(Qt::Key_Tab);
        return focusedName() == objectName;
    }

    // The pixel at an offset from an item's centre, in the window as drawn.
    QRgb pixelNear(const QQuickItem *item, QPointF offset) const
    {
        return grab().pixel((sceneCentre(item) + offset).toPoint());
    }
};

// The keys that press the focused button: a "press" column of Qt::Key.
void addPressKeys()
{
    QTest::addColumn<Qt::Key>("press");
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter") << Qt::Key_Enter;
}

// What the user must do before a control shows.
enum class Shown { Always, DrawerOpen, SheetOpen, NoticeShowing };

} // namespace

Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(QAccessible::Role)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QAccessible::setActive(true); }

    void everyControlHasASpanishNameAndItsRole_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        const QString address = Footer().address();
        QTest::newRow("Latin pane")
            << "latinField" << Shown::Always << QAccessible::EditableText << "Latino";
        QTest::newRow("Cyrillic pane")
            << "cyrillicField" << Shown::Always << QAccessible::EditableText << "Cirílico";
        QTest::newRow("menu button")
            << "menuButton" << Shown::Always << QAccessible::Button << "Menú";
        QTest::newRow("title") << "titleLabel" << Shown::Always << QAccessible::StaticText
                               << "Zorvala";
        QTest::newRow("help button")
            << "helpButton" << Shown::Always << QAccessible::Button << "Ayuda";
        QTest::newRow("credit") << "credit" << Shown::Always << QAccessible::StaticText
                                << "Quenvald - 2022";
        // The link is a flat button, and the toolkit keeps the button role on its buttons.
        QTest::newRow("link") << "link" << Shown::Always << QAccessible::Button << address;
        for (const auto &button : zorvala::testing::drawerButtons) {
            QTest::newRow(button.objectName) << button.objectName << Shown::DrawerOpen
                                             << QAccessible::Button << button.accessibleName;
        }
        QTest::newRow("help heading")
            << "helpHeading" << Shown::SheetOpen << QAccessible::StaticText << "Ayuda:";
        QTest::newRow("close button")
            << "helpCloseButton" << Shown::SheetOpen << QAccessible::Button << "Cerrar";
        QTest::newRow("notice") << "noticeBar" << Shown::NoticeShowing << QAccessible::AlertMessage
                                << "Texto Copiado!";
    }
    void everyControlHasASpanishNameAndItsRole()
    {
        QFETCH(QString, objectName);
        QFETCH(Shown, shown);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        KeyboardWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard;
        app.state()->setClipboard(clipboard);
        switch (shown) {
        case Shown::Always:
            break;
        case Shown::DrawerOpen:
            QMetaObject::invokeMethod(app.drawer(), "open");
            QTRY_VERIFY(KeyboardWindow::isOpen(app.drawer()));
            break;
        case Shown::SheetOpen:
            QMetaObject::invokeMethod(app.helpSheet(), "open");
            QTRY_VERIFY(KeyboardWindow::isOpen(app.helpSheet()));
            break;
        case Shown::NoticeShowing:
            app.state()->copyTransliterated();
            QTRY_VERIFY(app.state()->notices()->isShown());
            break;
        }
        QQuickItem *item = app.item(objectName.toLatin1().constData());
        QVERIFY(item);
        if (objectName.endsWith(QLatin1String("Field")))
            item = AppWindow::textArea(item);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QTRY_VERIFY(!accessible->state().invisible);
        // Reachable from the window, as a screen reader walks the tree.
        QVERIFY(treeHolds(QAccessible::queryAccessibleInterface(app.window()), item));
        if (role == QAccessible::Button) {
            QVERIFY(accessible->actionInterface());
            QVERIFY(accessible->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
        }
    }

    void theCyrillicPaneIsReadOnlyForScreenReaders()
    {
        KeyboardWindow app;
        QVERIFY(app.isReady());
        QVERIFY(QAccessible::queryAccessibleInterface(app.cyrillicArea())->state().readOnly);
        QVERIFY(!QAccessible::queryAccessibleInterface(app.latinArea())->state().readOnly);
    }

    void tabVisitsTheControlsInReadingOrder_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QStringList>("visits");
        const QStringList forward{QStringLiteral("menuButton"), QStringLiteral("latinField"),
            QStringLiteral("cyrillicField"), QStringLiteral("helpButton"), QStringLiteral("link")};
        QStringList backward(forward.crbegin(), forward.crend());
        QTest::newRow("Tab") << Qt::Key_Tab << (forward + forward.mid(0, 1));
        QTest::newRow("Shift+Tab") << Qt::Key_Backtab << (backward + backward.mid(0, 1));
    }
    void tabVisitsTheControlsInReadingOrder()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QStringList, visits);
        KeyboardWindow app;
        QVERIFY(app.isReady());
        QStringList visited;
        for (qsizetype i = 0; i < visits.size(); ++i) {
            app.key(key);
            visited << app.focusedName();
            QVERIFY2(app.focusShown(), qPrintable(app.focusedName()));
        }
        QCOMPARE(visited, visits);
    }

    // Tab in the Latin pane moves on rather than typing a tab; the text stays as typed.
    void tabLeavesTheLatinPaneWithoutTypingInIt()
    {
        KeyboardWindow app;
        QVERIFY(app.isReady());
        QVERIFY(app.tabTo(QStringLiteral("latinField")));
        app.type(QStringLiteral("privet"));
        app.key(Qt::Key_Tab);
        QCOMPARE(app.focusedName(), QStringLiteral("cyrillicField"));
        app.key(Qt::Key_Backtab);
        QCOMPARE(app.focusedName(), QStringLiteral("latinField"));
        QCOMPARE(app.latinShown(), QStringLiteral("privet"));
        QCOMPARE(app.cyrillicShown(), QStringLiteral("привет"));
    }

    // The ring that shows the keyboard's place: white around the floating buttons on the dark
    // background, black around the menu button on the amber app bar; nothing after a click.
    void aRingShowsTheFocusedButton_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<qreal>("ringRadius");
        QTest::addColumn<QRgb>("ringColor");
        QTest::newRow("menu button") << "menuButton" << 19.0 << black;
        QTest::newRow("help button") << "helpButton" << 31.0 << white;
    }
    void aRingShowsTheFocusedButton()
    {
        QFETCH(QString, objectName);
        QFETCH(qreal, ringRadius);
        QFETCH(QRgb, ringColor);
        KeyboardWindow app;
        QVERIFY(app.isReady());
        QQuickItem *button = app.item(objectName.toLatin1().constData());
        const QPointF onTheRing(0, -ringRadius);
        const QRgb before = app.pixelNear(button, onTheRing);
        QVERIFY(!isNear(before, ringColor, 40));
        QVERIFY(app.tabTo(objectName));
        QVERIFY(isNear(app.pixelNear(button, onTheRing), ringColor, 40));
        app.key(Qt::Key_Backtab);
        QCOMPARE(app.pixelNear(button, onTheRing), before);
    }

    // Tab to the menu button, a key opens the drawer, Tab goes round its three buttons, a key
    // presses one: the action runs, the drawer closes and the menu button has the keyboard.
    void theDrawerWorksWithTheKeyboardAlone_data() { addPressKeys(); }
    void theDrawerWorksWithTheKeyboardAlone()
    {
        QFETCH(Qt::Key, press);
        KeyboardWindow app;
        QVERIFY(app.isReady());
        FakeClipboard clipboard;
        app.state()->setClipboard(clipboard);
        QVERIFY(app.tabTo(QStringLiteral("latinField")));
        app.type(QStringLiteral("mir"));
        app.key(Qt::Key_Backtab);
        QCOMPARE(app.focusedName(), QStringLiteral("menuButton"));

        app.key(press);
        QTRY_VERIFY(KeyboardWindow::isOpen(app.drawer()));
        // Tab goes down the column and round to its top again; Shift+Tab from the top goes
        // round to its bottom.
        QStringList visited, expected;
        for (const auto &button : zorvala::testing::drawerButtons)
            expected << QString::fromLatin1(button.objectName);
        expected << expected.front();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            app.key(Qt::Key_Tab);
            visited << app.focusedName();
            QVERIFY(app.focusShown());
        }
        QCOMPARE(visited, expected);
        app.key(Qt::Key_Backtab);
        QCOMPARE(app.focusedName(), expected.at(expected.size() - 2));
        for (qsizetype i = 0; i < expected.size() && app.focusedName() != u"copyButton"; ++i)
            app.key(Qt::Key_Tab);
        QCOMPARE(app.focusedName(), QStringLiteral("copyButton"));
        app.key(press);
        QTRY_VERIFY(!KeyboardWindow::isShown(app.drawer()));
        QCOMPARE(clipboard.texts(), QStringList{QStringLiteral("мир")});
        QCOMPARE(app.focusedName(), QStringLiteral("menuButton"));
        QVERIFY(app.focusShown());

        // Open again, the drawer's keyboard goes on from the button pressed last.
        app.key(press);
        QTRY_VERIFY(KeyboardWindow::isOpen(app.drawer()));
        const qsizetype copyAt = expected.indexOf(u"copyButton");
        for (qsizetype i = 0; i < expected.size() - 1 - copyAt; ++i)
            app.key(Qt::Key_Tab);
        QCOMPARE(app.focusedName(), QStringLiteral("eraseButton"));
        app.key(press);
        QTRY_VERIFY(!KeyboardWindow::isShown(app.drawer()));
        QCOMPARE(app.latinShown(), QString());
        QCOMPARE(app.cyrillicShown(), QString());
    }

    void escapeClosesThePopupAndGivesTheKeyboardBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        QTest::newRow("drawer") << "menuButton"
                                << "actionDrawer";
        QTest::newRow("help sheet") << "helpButton"
                                    << "helpSheet";
    }
    void escapeClosesThePopupAndGivesTheKeyboardBack()
    {
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        KeyboardWindow app;
        QVERIFY(app.isReady());
        QObject *shown = app.homePage()->findChild<QObject *>(popup);
        QVERIFY(app.tabTo(opener));
        app.key(Qt::Key_Space);
        QTRY_VERIFY(KeyboardWindow::isOpen(shown));
        app.key(Qt::Key_Escape);
        QTRY_VERIFY(!KeyboardWindow::isShown(shown));
        QCOMPARE(app.focusedName(), opener);
        QVERIFY(app.focusShown());
    }

    // Tab to the help button, a key opens the sheet; Tab goes round its strip and its close
    // button (and stays inside the sheet); Right scrolls the strip to its last entry; a key on
    // the close button closes the sheet.
    void theHelpSheetWorksWithTheKeyboardAlone_data() { addPressKeys(); }
    void theHelpSheetWorksWithTheKeyboardAlone()
    {
        QFETCH(Qt::Key, press);
        KeyboardWindow app;
        QVERIFY(app.isReady());
        // Too narrow for the whole strip: its end lies out of view.
        app.resize(600, 800);
        QVERIFY(app.tabTo(QStringLiteral("helpButton")));
        app.key(press);
        QTRY_VERIFY(KeyboardWindow::isOpen(app.helpSheet()));
        QStringList visited;
        for (int i = 0; i < 3; ++i) {
            app.key(Qt::Key_Tab);
            visited << app.focusedName();
            QVERIFY2(app.focusShown(), qPrintable(app.focusedName()));
        }
        QCOMPARE(visited,
            (QStringList{QStringLiteral("helpStrip"), QStringLiteral("helpCloseButton"),
                QStringLiteral("helpStrip")}));

        QQuickItem *strip = app.item("helpStrip");
        const QRectF view = sceneRect(strip);
        // Whether the current entry is the given one, wholly in view, with its line under it.
        auto entryShown = [&](const QString &entry) {
            QQuickItem *mark = app.currentEntryMark();
            QQuickItem *cell = mark ? mark->parentItem() : nullptr;
            return cell && cell->property("modelData").toString() == entry && mark->isVisible()
                && view.contains(sceneRect(cell)) && view.contains(sceneRect(mark));
        };
        const QStringList entries = HelpEntries::entries();
        QVERIFY(entryShown(entries.front()));
        for (qsizetype i = 1; i < entries.size(); ++i) {
            app.key(Qt::Key_Right);
            QTRY_VERIFY2(entryShown(entries[i]), qPrintable(entries[i]));
        }

        app.key(Qt::Key_Tab);
        QCOMPARE(app.focusedName(), QStringLiteral("helpCloseButton"));
        QVERIFY(!app.currentEntryMark()->isVisible());
        app.key(press);
        QTRY_VERIFY(!KeyboardWindow::isShown(app.helpSheet()));
        QCOMPARE(app.focusedName(), QStringLiteral("helpButton"));
        QVERIFY(app.focusShown());
    }
};

ZORVALA_WINDOW_TEST(AccessibilityTest);

#include "accessibility_test.moc"
