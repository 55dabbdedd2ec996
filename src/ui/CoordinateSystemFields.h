#pragma once
// CoordinateSystemFields: the main window's "Coordinate system" frame. Source is what the input is
// in (over what the input says itself), Target the system every vertex is reprojected to; either
// takes anything GDAL reads (EPSG:26915, WKT, a PROJ string). The search box looks through GDAL's
// EPSG list, and its chosen system goes into either field. Both fields are remembered between runs.
#include <QGroupBox>
#include <QStringList>
#include <vector>

#include "core/CoordinateSystemChoice.h"
#include "core/Services.h"
#include "geo/CoordinateSystemCatalogue.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

namespace quillon {

class CoordinateSystemFields : public QGroupBox {
  Q_OBJECT
 public:
  // Fills both fields from the settings store.
  explicit CoordinateSystemFields(Services& services, QWidget* parent = nullptr);

  QLabel* source_label;
  QLineEdit* source_edit;
  QLabel* target_label;
  QLineEdit* target_edit;
  QLabel* search_label;
  QLineEdit* search_edit;
  QPushButton* use_source_button;
  QPushButton* use_target_button;
  QCompleter* search_completer;

  // The systems of a run, as the fields hold them.
  CoordinateSystemChoice choice() const;
  // Keeps both fields in the settings store for the next run.
  void remember();
  // The search box's list for a text: "EPSG:26915  NAD83 / UTM zone 15N", at most 50.
  QStringList matches(const QString& text);

 private:
  void search_edited(const QString& text);
  // The code of the system the search box shows into the field.
  void use_search(QLineEdit* field);

  Services& m_services;
  std::vector<CatalogueEntry> m_catalogue;  // read from PROJ's database (the GDAL module) at the first search
  bool m_catalogue_read = false;
  QStringListModel* m_matches;
};

}  // namespace quillon
