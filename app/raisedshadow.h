// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The shadow of a raised control (a floating button, a menu), drawn as one mesh of triangles
// whose corners carry the shadow's darkness: the window draws it with the pipeline of its
// plain rectangles, so the shadow needs no shader of its own at the first frame, and no
// picture. The toolkit's software renderer, which draws no such mesh, gets the same shadow
// painted once into a picture. The style draws such shadows through an offscreen layer and
// a shader effect, which costs a software OpenGL driver an extra pass and its shaders, and
// which the toolkit's software renderer does not draw at all, the control's background with
// it.
#pragma once

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zorvala {

// The shadow is a stack of faint copies of the control's shape in black, each wider on every
// side by its `grow` (its corners rounded by as much more), moved down by its `down`, at the
// opacity of its `alpha`; `steps` lists them as objects with those three numbers, as fitted to
// one of the style's shadows. The item reaches `extent` beyond the shape on every side, and
// the shape is a rectangle with corners of `radius` (half its size: a circle).
class RaisedShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal extent READ extent WRITE setExtent NOTIFY extentChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QVariantList steps READ steps WRITE setSteps NOTIFY stepsChanged)

public:
    explicit RaisedShadow(QQuickItem *parent = nullptr);

    qreal extent() const { return m_extent; }
    void setExtent(qreal extent);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QVariantList steps() const { return m_steps; }
    void setSteps(const QVariantList &steps);

    // The stack painted, as the software renderer shows it.
    void paint(QPainter *painter) override;

signals:
    void extentChanged();
    void radiusChanged();
    void stepsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Step {
        qreal grow = 0;
        qreal down = 0;
        qreal alpha = 0;
    };

    void changed();
    // The control's shape, `extent` inside the item on every side.
    QRectF shape() const;
    // The shadow's opacity at a point of the item: that of the stack there, each copy's edge
    // smoothed over a pixel.
    qreal opacityAt(QPointF point) const;

    qreal m_extent = 0;
    qreal m_radius = 0;
    QVariantList m_steps;
    std::vector<Step> m_stack;
    bool m_meshOutdated = true;
};

} // namespace zorvala
