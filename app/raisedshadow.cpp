// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "raisedshadow.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace zorvala {
namespace {

// The mesh follows the shape's outline: points on each corner's arc (the corners of a circle
// meet), and on the straight sides where the copies' edges cross them (each copy's edge is
// a pixel wide, and a copy grown by less than nothing has its sides within the shape's) and
// near their ends, where the copies' corners, moved down, change the shadow along the sides;
// and rings of those points at distances from the outline, closest where the shadow changes
// fastest, inside the shape down to the corners' centres, and a last point at the middle. A
// menu's mesh stays under the toolkit's 1,024 vertices, past which it would be drawn apart
// from the rectangles, with a pipeline of its own.
constexpr int arcSegments = 6;
constexpr qreal acrossPoints[] = {3, 12};
constexpr qreal downPoints[] = {2, 5, 9, 14};
constexpr qreal outerRings[] = {0, 1, 2, 3, 4, 6, 8, 10, 13, 16, 20, 24, 28};
constexpr qreal innerRings[] = {-4, -1};

qreal roundedRectDistance(QPointF point, QPointF center, QSizeF half, qreal corner)
{
    const qreal qx = std::abs(point.x() - center.x()) - (half.width() - corner);
    const qreal qy = std::abs(point.y() - center.y()) - (half.height() - corner);
    const qreal outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - corner;
}

} // namespace

RaisedShadow::RaisedShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Shadows take no input and never hide what is under them whole.
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
}

void RaisedShadow::setExtent(qreal extent)
{
    if (extent == m_extent)
        return;
    m_extent = extent;
    changed();
    emit extentChanged();
}

void RaisedShadow::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    changed();
    emit radiusChanged();
}

void RaisedShadow::setSteps(const QVariantList &steps)
{
    if (steps == m_steps)
        return;
    m_steps = steps;
    m_stack.clear();
    for (const QVariant &entry : m_steps) {
        const QVariantMap step = entry.toMap();
        m_stack.push_back({step.value(QStringLiteral("grow")).toReal(),
            step.value(QStringLiteral("down")).toReal(),
            std::clamp(step.value(QStringLiteral("alpha")).toReal(), 0.0, 1.0)});
    }
    changed();
    emit stepsChanged();
}

void RaisedShadow::changed()
{
    m_meshOutdated = true;
    update();
}

QRectF RaisedShadow::shape() const
{
    return boundingRect().adjusted(m_extent, m_extent, -m_extent, -m_extent);
}

void RaisedShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        changed();
}

void RaisedShadow::paint(QPainter *painter)
{
    const QRectF shape = this->shape();
    if (shape.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Step &step : m_stack) {
        const QRectF rect
            = shape.adjusted(-step.grow, -step.grow, step.grow, step.grow).translated(0, step.down);
        if (rect.isEmpty())
            continue;
        const qreal corner
            = std::clamp(m_radius + step.grow, 0.0, std::min(rect.width(), rect.height()) / 2);
        painter->setBrush(QColor::fromRgbF(0, 0, 0, float(step.alpha)));
        painter->drawRoundedRect(rect, corner, corner);
    }
}

qreal RaisedShadow::opacityAt(QPointF point) const
{
    const QRectF shape = this->shape();
    if (shape.isEmpty())
        return 0;
    qreal clear = 1;
    for (const Step &step : m_stack) {
        const QSizeF half(shape.width() / 2 + step.grow, shape.height() / 2 + step.grow);
        if (half.width() <= 0 || half.height() <= 0)
            continue;
        const qreal corner
            = std::clamp(m_radius + step.grow, 0.0, std::min(half.width(), half.height()));
        const qreal distance
            = roundedRectDistance(point, shape.center() + QPointF(0, step.down), half, corner);
        clear *= 1 - step.alpha * std::clamp(0.5 - distance, 0.0, 1.0);
    }
    return 1 - clear;
}

QSGNode *RaisedShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    // The toolkit's software renderer draws no geometry of its own kind: the picture.
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return QQuickPaintedItem::updatePaintNode(old, data);

    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        m_meshOutdated = true;
    }
    if (!m_meshOutdated)
        return node;
    m_meshOutdated = false;

    QSGGeometry *geometry = node->geometry();
    const QRectF shape = this->shape();
    if (shape.isEmpty() || m_stack.empty()) {
        geometry->allocate(0, 0);
        node->markDirty(QSGNode::DirtyGeometry);
        return node;
    }
    const qreal corner = std::clamp(m_radius, 0.0, std::min(shape.width(), shape.height()) / 2);
    std::vector<qreal> rings;
    if (corner > 0)
        rings.push_back(-corner);
    for (const qreal ring : innerRings) {
        if (ring > -corner)
            rings.push_back(ring);
    }
    for (const qreal ring : outerRings) {
        if (ring <= m_extent)
            rings.push_back(ring);
    }

    // The outline's points, clockwise from the top left corner's arc, with their normals.
    const QPointF centers[] = {{shape.left() + corner, shape.top() + corner},
        {shape.right() - corner, shape.top() + corner},
        {shape.right() - corner, shape.bottom() - corner},
        {shape.left() + corner, shape.bottom() - corner}};
    std::vector<QPointF> outline;
    std::vector<QPointF> normals;
    for (int c = 0; c < 4; ++c) {
        QPointF normal;
        for (int s = 0; s <= arcSegments; ++s) {
            const qreal angle = std::numbers::pi * (1 + c / 2.0 + s / (2.0 * arcSegments));
            normal = QPointF(std::cos(angle), std::sin(angle));
            outline.push_back(centers[c] + corner * normal);
            normals.push_back(normal);
        }
        // The side to the next corner, along which the normal stays the arc's last one.
        const QPointF from = outline.back();
        const QPointF to = centers[(c + 1) % 4] + corner * normal;
        const qreal length = std::hypot(to.x() - from.x(), to.y() - from.y());
        if (length <= 0)
            continue;
        const QPointF direction = (to - from) / length;
        const bool across = std::abs(direction.x()) > std::abs(direction.y());
        std::vector<qreal> along;
        const auto add = [&](qreal d) {
            if (d > 0 && d < length)
                along.push_back(d);
        };
        for (const qreal d :
            across ? std::span<const qreal>(acrossPoints) : std::span<const qreal>(downPoints)) {
            if (2 * d < length) {
                add(d);
                add(length - d);
            }
        }
        for (const Step &step : m_stack) {
            const qreal ends[]
                = {across ? shape.left() - step.grow : shape.top() - step.grow + step.down,
                    across ? shape.right() + step.grow : shape.bottom() + step.grow + step.down};
            for (const qreal end : ends) {
                const qreal d
                    = across ? (end - from.x()) / direction.x() : (end - from.y()) / direction.y();
                add(d - 0.5);
                add(d + 0.5);
            }
        }
        std::sort(along.begin(), along.end());
        along.erase(
            std::unique(along.begin(), along.end(), [](qreal a, qreal b) { return b - a < 0.25; }),
            along.end());
        for (const qreal d : along) {
            outline.push_back(from + (to - from) * (d / length));
            normals.push_back(normal);
        }
    }
    const int around = int(outline.size());
    const int ringCount = int(rings.size());
    // A strip for each pair of neighbouring rings and one to the middle, each after the first
    // joined to the one before by two repeated indices.
    geometry->allocate(ringCount * around + 1, ringCount * 2 * (around + 1) + (ringCount - 1) * 2);
    QSGGeometry::ColoredPoint2D *vertices = geometry->vertexDataAsColoredPoint2D();
    const auto setVertex = [&](int index, QPointF at) {
        const auto alpha = static_cast<uchar>(std::lround(opacityAt(at) * 255));
        vertices[index].set(float(at.x()), float(at.y()), 0, 0, 0, alpha);
    };
    for (int r = 0; r < ringCount; ++r) {
        for (int j = 0; j < around; ++j)
            setVertex(r * around + j,
                outline[std::size_t(j)] + rings[std::size_t(r)] * normals[std::size_t(j)]);
    }
    const int middle = ringCount * around;
    setVertex(middle, shape.center());

    // One strip, as the window's rectangles are drawn (the same pipeline): around each pair of
    // neighbouring rings, then from the innermost ring to the middle, joined by repeating an
    // index, which makes triangles of no area.
    quint16 *indices = geometry->indexDataAsUShort();
    quint16 *const first = indices;
    const auto strip = [&](int from, int to) {
        for (int j = 0; j <= around; ++j) {
            if (indices != first && j == 0) {
                const quint16 last = indices[-1];
                *indices++ = last;
                *indices++ = quint16(from + j % around);
            }
            *indices++ = quint16(from + j % around);
            *indices++ = quint16(to < 0 ? middle : to + j % around);
        }
    };
    for (int r = 0; r + 1 < ringCount; ++r)
        strip(r * around, (r + 1) * around);
    strip(0, -1);
    Q_ASSERT(indices == first + geometry->indexCount());
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace zorvala
