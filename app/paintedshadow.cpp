// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paintedshadow.h"

#include <QPainter>
#include <QVariantMap>

#include <algorithm>

namespace zorvala {

// Draws a soft shadow as stacked translucent black rounded rectangles. A setter given a new value
// stores it, schedules a repaint and signals the change; paint() then works out every layer from
// the current properties.
PaintedShadow::PaintedShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Shadows take no input and never hide what is under them whole.
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
}

void PaintedShadow::setExtent(qreal extent)
{
    if (extent == m_extent)
        return;
    m_extent = extent;
    update();
    emit extentChanged();
}

void PaintedShadow::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void PaintedShadow::setSteps(const QVariantList &steps)
{
    if (steps == m_steps)
        return;
    m_steps = steps;
    update();
    emit stepsChanged();
}

void PaintedShadow::paint(QPainter *painter)
{
    // An item 100 wide with an extent of 20 leaves a shape 60 wide.
    const QRectF shape = boundingRect().adjusted(m_extent, m_extent, -m_extent, -m_extent);
    if (shape.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const QVariant &entry : m_steps) {
        const QVariantMap step = entry.toMap();
        const qreal grow = step.value(QStringLiteral("grow")).toReal();
        const qreal down = step.value(QStringLiteral("down")).toReal();
        const qreal alpha = step.value(QStringLiteral("alpha")).toReal();
        const QRectF rect = shape.adjusted(-grow, -grow, grow, grow).translated(0, down);
        // A negative grow can shrink a copy to nothing; skipping it also keeps the clamp's upper
        // bound above zero.
        if (rect.isEmpty())
            continue;
        // For a 60 by 40 shape with radius 4, a grow of 2 gives a corner of 6, and a grow of -6
        // gives -2, raised to 0.
        const qreal corner
            = std::clamp(m_radius + grow, 0.0, std::min(rect.width(), rect.height()) / 2);
        painter->setBrush(QColor::fromRgbF(0, 0, 0, float(std::clamp(alpha, 0.0, 1.0))));
        painter->drawRoundedRect(rect, corner, corner);
    }
}

} // namespace zorvala
