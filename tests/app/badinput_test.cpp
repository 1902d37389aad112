// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Hostile pastes in the real window: a huge text, broken UTF-16, one enormous paragraph and
// right-to-left scripts. Each arrives whole, nothing crashes, the panes keep their invariant,
// and the window still takes the next key press. The time of each step is printed (no step
// is held to a time).
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "paneinvariant.h"
#include "testmain.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::paneInvariantViolation;
using zorvala::testing::unSkrivo;

namespace {

enum class BadInput { Huge, BrokenUtf16, LongParagraph, RightToLeft };

// Repeats `pattern` up to exactly `length` units.
QString repeated(const QString &pattern, qsizetype length)
{
    QString text;
    text.reserve(length);
    while (text.size() + pattern.size() <= length)
        text += pattern;
    text += pattern.left(length - text.size());
    return text;
}

QString badText(BadInput input)
{
    switch (input) {
    case BadInput::Huge:
        // 20 MiB of text as a file holds it: 20,971,520 ASCII characters in lines of 64.
        return repeated(
            QStringLiteral("Shhchi da kashha, eh'to pishhcha nashha; sem'ya ob\"yom 0123456\n"),
            20 * 1024 * 1024);
    case BadInput::BrokenUtf16: {
        // Lone high and low surrogates, reversed pairs, NUL units, and letters between them
        // so the conversion has work to do; 64 Ki units.
        const char16_t units[] = {0xD800, u'a', 0x0000, 0xDFFF, u's', u'h', 0xDC00, 0xD800, u'\'',
            0x0000, 0x0000, u'Y', u'o', 0xDBFF, 0xDBFF, u'z', 0xDC01, u'h', 0x0000};
        return repeated(QString(reinterpret_cast<const QChar *>(units), std::size(units)), 65'536);
    }
    case BadInput::LongParagraph:
        return repeated(QStringLiteral("privet mir Shhchuka eh'to sem'ya Zhenya "), 200'000);
    case BadInput::RightToLeft:
        // Arabic and Hebrew with Latin words, digits and the two signs between them.
        return repeated(QStringLiteral("مرحبا privet عالم sem'ya 2024 שלום mir \"ob\"yom עולם "
                                       "eh'to كتاب Shhchuka\n"),
            20'000);
    }
    return {};
}

// Waits until the window has drawn a frame that follows what happened so far; returns the
// milliseconds it took.
qint64 waitForFrame(QQuickWindow *window)
{
    QElapsedTimer clock;
    clock.start();
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    window->update();
    frame.wait(600'000);
    return clock.elapsed();
}

// Presses one key and returns the milliseconds until the window has handled it.
qint64 timedKey(AppWindow &app, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QElapsedTimer clock;
    clock.start();
    app.key(key, modifiers);
    return clock.elapsed();
}

} // namespace

Q_DECLARE_METATYPE(BadInput)

class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void aHostilePasteArrivesWholeAndTheWindowGoesOn_data()
    {
        QTest::addColumn<BadInput>("input");
        QTest::newRow("20 MiB of text") << BadInput::Huge;
        QTest::newRow("lone surrogates and NUL units") << BadInput::BrokenUtf16;
        QTest::newRow("one paragraph of 200,000 units") << BadInput::LongParagraph;
        QTest::newRow("right-to-left text mixed with Latin") << BadInput::RightToLeft;
    }
    void aHostilePasteArrivesWholeAndTheWindowGoesOn()
    {
        QFETCH(BadInput, input);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("Yo "));
        const QString pasted = badText(input);
        QGuiApplication::clipboard()->setText(pasted);

        const qint64 paste = timedKey(app, Qt::Key_V, Qt::ControlModifier);
        const qint64 frame = waitForFrame(app.window());
        QCOMPARE(AppWindow::documentText(app.latinArea()).size(), pasted.size() + 3);
        QVERIFY(AppWindow::documentText(app.latinArea()) == QStringLiteral("Yo ") + pasted);
        QCOMPARE(paneInvariantViolation(app), QString());

        // The next key press: the caret to the end, then a letter.
        const qint64 caret = timedKey(app, Qt::Key_End, Qt::ControlModifier);
        const qint64 letter = timedKey(app, Qt::Key_J);
        const qint64 letterFrame = waitForFrame(app.window());
        QVERIFY(app.state()->latinText()->text().endsWith(QStringLiteral("j")));
        QVERIFY(AppWindow::documentText(app.cyrillicArea()).endsWith(QStringLiteral("й")));
        QCOMPARE(paneInvariantViolation(app), QString());

        // Moving and deleting through the text: the caret crosses surrogates and changes of
        // direction; each step keeps the panes whole.
        QElapsedTimer clock;
        clock.start();
        const std::pair<Qt::Key, Qt::KeyboardModifiers> steps[] = {{Qt::Key_Left, Qt::NoModifier},
            {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Left, Qt::ControlModifier},
            {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier},
            {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
            {Qt::Key_End, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier}};
        for (const auto &[key, modifiers] : steps) {
            app.key(key, modifiers);
            QCOMPARE(paneInvariantViolation(app), QString());
        }
        const qint64 walk = clock.elapsed();

        // A narrower window wraps every line again, in both panes.
        clock.restart();
        const QSize size = app.window()->size();
        app.window()->resize(size.width() * 3 / 4, size.height());
        waitForFrame(app.window());
        const qint64 resize = clock.elapsed();
        app.key(Qt::Key_End, Qt::ControlModifier);
        app.key(Qt::Key_K);
        QVERIFY(AppWindow::documentText(app.cyrillicArea()).endsWith(QStringLiteral("к")));
        QCOMPARE(paneInvariantViolation(app), QString());
        app.key(Qt::Key_Backspace);

        // Undo, back through the letters and the paste: the panes follow each step.
        app.key(Qt::Key_Z, Qt::ControlModifier);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(paneInvariantViolation(app), QString());

        qInfo("%s, %lld units: paste %lld ms, its first frame %lld ms; Ctrl+End %lld ms, "
              "the next letter %lld ms and its frame %lld ms; %d moves and deletions %lld ms; "
              "a narrower window %lld ms",
            QTest::currentDataTag(), qlonglong(pasted.size()), paste, frame, caret, letter,
            letterFrame, int(std::size(steps)), walk, resize);
    }
};

ZORVALA_WINDOW_TEST(BadInputTest);

#include "badinput_test.moc"
