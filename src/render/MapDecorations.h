#pragma once
// What a picture shows besides the entities: the legend of layers and the scale bar.
#include <QPainter>
#include <QRectF>

#include "render/LayerList.h"
#include "render/MapTransform.h"

namespace quillon {

// The length in map units of a scale bar for a scale of `scale` device units per map unit: the
// largest 1, 2 or 5 times a power of ten that spans at most max_device units; 0 when none does.
double scale_bar_length(double scale, double max_device);

// A bar of a round length in map units in the bottom left corner of area, labelled 0 and that length.
void draw_scale_bar(QPainter& painter, const QRectF& area, const MapTransform& transform, const QColor& background);

// The layers with their colours in a box in the top right corner of area, as many as fit; a last
// line counts those that did not.
void draw_legend(QPainter& painter, const QRectF& area, const LayerList& layers, const QColor& background);

}  // namespace quillon
