#pragma once
// What a picture of a map shows besides its entities, and how.
#include <QColor>
#include <string>
#include <vector>

namespace quillon {

struct RenderOptions {
  QColor background = Qt::white;
  bool legend = false;     // the layers with their colours, top right
  bool scale_bar = true;   // a bar in map units, bottom left
  // Only the entities of these layers are drawn; empty: every layer.
  std::vector<std::string> layers;
  double margin = 16;             // device units around the extents
  double min_text_pixels = 7;     // smaller texts are drawn at this size, so they stay readable
  double max_text_pixels = 400;   // and larger ones at this (a label size in degrees is huge)
  // Text under 10 device units smoothed too: on a screen; pictures keep to the map's colours.
  bool smooth_small_text = false;
};

}  // namespace quillon
