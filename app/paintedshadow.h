// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The shadow of a raised control (a floating button, a menu), painted once into a picture of
// its own and drawn from it: the window draws one textured rectangle for it on every frame.
// The style draws such shadows through an offscreen layer and a shader effect, which costs a
// software OpenGL driver an extra pass and its shaders, and which the toolkit's software
// renderer does not draw at all, the control's background with it.
#pragma once

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zorvala {

// The shadow is a stack of faint copies of the control's shape in black, each wider on every
// side by its `grow` (its corners rounded by as much more), moved down by its `down`, at the
// opacity of its `alpha`; `steps` lists them as objects with those three numbers, as fitted to
// one of the style's shadows. The item reaches `extent` beyond the shape on every side, and
// the shape is a rectangle with corners of `radius` (half its size: a circle).
class PaintedShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal extent READ extent WRITE setExtent NOTIFY extentChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QVariantList steps READ steps WRITE setSteps NOTIFY stepsChanged)

public:
    explicit PaintedShadow(QQuickItem *parent = nullptr);

    qreal extent() const { return m_extent; }
    void setExtent(qreal extent);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QVariantList steps() const { return m_steps; }
    void setSteps(const QVariantList &steps);

    void paint(QPainter *painter) override;

signals:
    void extentChanged();
    void radiusChanged();
    void stepsChanged();

private:
    qreal m_extent = 0;
    qreal m_radius = 0;
    QVariantList m_steps;
};

} // namespace zorvala
