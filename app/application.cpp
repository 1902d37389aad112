#include "application.h"

#include <QQuickStyle>

#include "myapp.h"

namespace zorvala {

void prepareApplication()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    MyApp::applyToApplication();
}

QUrl mainWindowUrl()
{
    return QUrl(QStringLiteral("qrc:/Zorvala/Main.qml"));
}

} // namespace zorvala
