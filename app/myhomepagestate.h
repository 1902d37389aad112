// The converter screen's state: the two text models and the live conversion that keeps the
// Cyrillic one equal to the conversion of the Latin one.
#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "textmodel.h"

namespace zorvala {

class MyHomePageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zorvala::TextModel *latinText READ latinText CONSTANT)
    Q_PROPERTY(zorvala::TextModel *cyrillicText READ cyrillicText CONSTANT)

public:
    explicit MyHomePageState(QObject *parent = nullptr);

    TextModel *latinText() { return &m_latinText; }
    TextModel *cyrillicText() { return &m_cyrillicText; }

    // Registers the live conversion on the Latin model. Runs once, when the screen is set up
    // (from QML, when its component is complete).
    void start();

    // Converts the whole Latin text and sets the result as the Cyrillic text.
    Q_INVOKABLE void transliterate();

    void classBegin() override {}
    void componentComplete() override { start(); }

private:
    TextModel m_latinText;
    TextModel m_cyrillicText;
    bool m_started = false;
};

// The one place where the toolkit's strings meet the engine: QString is UTF-16 already, so
// the text goes in without a copy.
QString convertLatinText(const QString &latin);

} // namespace zorvala
