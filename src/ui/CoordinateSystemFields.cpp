/*
 * Lets the user name a source and a target coordinate system and find either one by searching a
 * catalogue. The constructor builds the widgets, loads both fields from the settings store and
 * connects the signals. Typing in the search box refills the string list behind the completer's
 * popup, and the two buttons copy the code found into a field. The catalogue is read once, at the
 * first search that isn't blank, and kept for later ones. Edits reach the settings store only when
 * remember() is called.
 */
#include "ui/CoordinateSystemFields.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

#include "ui/TextDisplay.h"
#include "util/Error.h"

namespace quillon {

namespace {

constexpr const char* kApp = "Quillon";
constexpr const char* kSection = "Coordinate Systems";
constexpr std::size_t kShown = 50;

// Returns the widget it was given, with its own type, so creating, naming and storing it fit in
// one expression.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

CoordinateSystemFields::CoordinateSystemFields(Services& services, QWidget* parent)
    : QGroupBox("Coordinate system", parent), m_services(services) {
  setObjectName("coordinate_fields");
  source_label = named(new QLabel("&Source:", this), "source_label");
  source_edit = named(new QLineEdit(this), "source_edit");
  source_edit->setPlaceholderText("as the input says");
  source_edit->setToolTip("The system the input is in, such as EPSG:26915; empty: what the input says, if anything");
  target_label = named(new QLabel("&Target:", this), "target_label");
  target_edit = named(new QLineEdit(this), "target_edit");
  target_edit->setPlaceholderText("no reprojection");
  target_edit->setToolTip("The system every vertex is reprojected to; empty: the coordinates stay as they are");
  search_label = named(new QLabel("S&earch:", this), "search_label");
  search_edit = named(new QLineEdit(this), "search_edit");
  search_edit->setPlaceholderText("EPSG code or words of a name");
  use_source_button = named(new QPushButton("As Source", this), "use_source_button");
  use_target_button = named(new QPushButton("As Target", this), "use_target_button");
  for (QPushButton* b : {use_source_button, use_target_button}) {
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // could then press one of these.
    b->setAutoDefault(false);
    b->setEnabled(false);
  }
  // The letter marked with & in a label moves the focus only once the label has a buddy.
  source_label->setBuddy(source_edit);
  target_label->setBuddy(target_edit);
  search_label->setBuddy(search_edit);

  // The popup lists what the search found; the completer never filters it again.
  m_matches = new QStringListModel(this);
  search_completer = new QCompleter(m_matches, this);
  search_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  search_completer->setMaxVisibleItems(12);
  search_edit->setCompleter(search_completer);

  auto* grid = new QGridLayout(this);
  grid->addWidget(source_label, 0, 0);
  grid->addWidget(source_edit, 0, 1, 1, 3);
  grid->addWidget(target_label, 1, 0);
  grid->addWidget(target_edit, 1, 1, 1, 3);
  grid->addWidget(search_label, 2, 0);
  grid->addWidget(search_edit, 2, 1);
  grid->addWidget(use_source_button, 2, 2);
  grid->addWidget(use_target_button, 2, 3);
  grid->setColumnStretch(1, 1);

  source_edit->setText(display_text(m_services.get_setting(kApp, kSection, "Source")));
  target_edit->setText(display_text(m_services.get_setting(kApp, kSection, "Target")));

  // textEdited fires for typing only, so picking an entry from the popup starts no new search;
  // textChanged fires for both, which keeps the buttons in step with the box.
  connect(search_edit, &QLineEdit::textEdited, this, &CoordinateSystemFields::search_edited);
  connect(search_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    const bool any = !text.trimmed().isEmpty();
    use_source_button->setEnabled(any);
    use_target_button->setEnabled(any);
  });
  connect(use_source_button, &QPushButton::clicked, this, [this] { use_search(source_edit); });
  connect(use_target_button, &QPushButton::clicked, this, [this] { use_search(target_edit); });
}

CoordinateSystemChoice CoordinateSystemFields::choice() const {
  CoordinateSystemChoice choice;
  choice.source = source_edit->text().trimmed().toStdString();
  choice.target = target_edit->text().trimmed().toStdString();
  return choice;
}

void CoordinateSystemFields::remember() {
  const CoordinateSystemChoice now = choice();
  // Empty fields are saved too, so clearing a field also clears what the next run starts with.
  m_services.save_setting(kApp, kSection, "Source", now.source);
  m_services.save_setting(kApp, kSection, "Target", now.target);
}

QStringList CoordinateSystemFields::matches(const QString& text) {
  if (!m_catalogue_read) {
    // The first search loads the GDAL module; without it the search finds nothing, said once.
    m_catalogue_read = true;
    try {
      // If this throws, m_catalogue stays empty and the loop below adds nothing.
      m_catalogue = epsg_catalogue();
    } catch (const QuillonError& e) {
      m_services.message_box("Error", e.what(), MsgIcon::Stop, MsgButtons::OK);
    }
  }
  QStringList list;
  // The two spaces put between code and name are the mark use_search() cuts at, so both places
  // must change together.
  for (const CatalogueEntry& entry : search_catalogue(m_catalogue, text.toStdString(), kShown))
    list << QString::fromStdString(entry.code + "  " + entry.name);
  return list;
}

void CoordinateSystemFields::search_edited(const QString& text) {
  // Blank text empties the list without calling matches(), so it never triggers the catalogue
  // read.
  m_matches->setStringList(text.trimmed().isEmpty() ? QStringList() : matches(text));
  if (m_matches->rowCount() > 0) search_completer->complete();
}

void CoordinateSystemFields::use_search(QLineEdit* field) {
  // An entry of the list gives its code; anything else typed there is taken as it is.
  const QString text = search_edit->text().trimmed();
  // For "EPSG:26915  NAD83 / UTM zone 15N" the gap is at 10, and the first 10 characters are
  // "EPSG:26915". Without a double space indexOf gives -1 and the whole text is used.
  const int gap = text.indexOf("  ");
  field->setText(gap > 0 ? text.left(gap) : text);
}

}  // namespace quillon
