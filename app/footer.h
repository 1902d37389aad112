// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The footer bar's texts and the action of its link to the author's page.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zorvala {

class Footer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString credit READ credit CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString linkText READ linkText CONSTANT)

public:
    explicit Footer(QObject *parent = nullptr);

    // The author's credit, shown at the left end as plain text.
    QString credit() const;
    // The address the link opens: authorSiteAddress, as configured.
    QString address() const;
    // The link's text: two spaces, then the address. The spaces are part of the link.
    QString linkText() const;

    // The link's action: one launch request for the address per call, not waited for.
    Q_INVOKABLE void openAuthorSite() const;
};

} // namespace zorvala
