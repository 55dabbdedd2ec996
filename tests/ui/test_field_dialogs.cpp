// FieldSelectionDialog's two stages, and the small question dialogs, answered through the services as the
// readers and writers ask them.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "TestServices.h"
#include "UiTest.h"
#include "core/FieldSelection.h"
#include "core/LineEndCheck.h"
#include "core/TableLocation.h"
#include "ui/LayerScanDialog.h"
#include "ui/LocationPromptDialog.h"
#include "ui/FieldSelectionDialog.h"
#include "ui/GridFieldsDialog.h"
#include "ui/TableScanDialog.h"
#include "ui/ShapeTypeDialog.h"
#include "ui/PointOutputDialog.h"

namespace quillon::test {

namespace {

// Answers the program's question dialogs as a user would and checks what the caller gets back. A
// test usually queues a handler, then calls the service that asks the question; the handler runs
// while the dialog is up, inspects it and clicks, and the returned value or the RunCancelled
// exception is checked afterwards. Two tests differ: the message box is answered by a timer, and
// the scan windows need no answer because they don't block. Handlers and the record of shown
// dialogs live in the services object, which is renewed for each test row.
QStringList list_texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QStringList combo_texts(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// Four fields, each with its own values.
FieldSelection four_fields() {
  // Values are named after their field and row, so a list shows at once which field it came from:
  // f = 2 and r = 1 add "CODE1" to field 2. The fields are added first, since entries refer to
  // them by index.
  FieldSelection s;
  const std::vector<std::string> names{"NAME", "TYPE", "CODE", "LABEL"};
  for (const auto& n : names) s.add_field(n);
  // Makes NAME the field the dialog starts on.
  s.set_layer_index(0);
  for (int f = 0; f < 4; ++f)
    for (int r = 0; r < 3; ++r) s.add_entry(names[static_cast<std::size_t>(f)] + std::to_string(r), f);
  return s;
}

}  // namespace

class FieldDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and again for each data row, so queued handlers,
  // queued answers and the lists of shown dialogs start empty. Checks such as "one dialog was
  // shown" rely on that.
  void init() {
    m_config = std::make_unique<ConfigHome>();
    m_services = std::make_unique<TestServices>();
  }
  void cleanup() {
    // Released in the reverse order of creation, so the configuration home outlasts the services.
    m_services.reset();
    m_config.reset();
  }

  void fieldSelectionTwoStages() {
    FieldSelection selection = four_fields();
    // One handler walks through both stages, because the first Continue changes the open dialog
    // instead of closing it. That is why a single name is expected in modal_shown.
    m_services->modal_handlers.push_back([](QDialog& shown) {
      auto& d = static_cast<FieldSelectionDialog&>(shown);
      QCOMPARE(d.windowTitle(), QString("DBF Fields"));
      QCOMPARE(d.status_labels[0]->text(), QString("DBF Fields"));
      QCOMPARE(d.status_labels[1]->text(), QString("Which attribute from the DBF file would you like to use to distinguish "
                                          "the entities in the output file?"));
      QCOMPARE(d.status_labels[2]->text(), QString("Layer Name Field: "));
      QCOMPARE(combo_texts(d.layer_field_combo), QStringList({"NAME", "TYPE", "CODE", "LABEL"}));
      QVERIFY(d.layer_field_combo->isVisible() && !d.text_field_combo->isVisible());
      // The hidden box holds this text during the first stage; moving on to the second leaves its
      // current text empty.
      QCOMPARE(d.text_field_combo->currentText(), QString("cbotxtField"));
      QCOMPARE(list_texts(d.entries_list), QStringList({"NAME0", "NAME1", "NAME2"}));
      // Choosing the third field shows only its values.
      d.layer_field_combo->setCurrentIndex(2);
      QCOMPARE(list_texts(d.entries_list), QStringList({"CODE0", "CODE1", "CODE2"}));

      QTest::mouseClick(d.continue_button, Qt::LeftButton);
      QVERIFY(d.isVisible());
      QVERIFY(d.text_field_combo->isVisible() && !d.layer_field_combo->isVisible());
      // "(None)" comes after the four fields, so indexes 0 to 3 still match the field numbers and
      // 4 means no text field.
      QCOMPARE(combo_texts(d.text_field_combo), QStringList({"NAME", "TYPE", "CODE", "LABEL", "(None)"}));
      QCOMPARE(d.text_field_combo->currentText(), QString());
      QCOMPARE(d.status_labels[1]->text(),
               QString("If there is a text field in the DBF file, select it now, otherwise select continue."));
      QCOMPARE(d.status_labels[2]->text(), QString("Text Field Name:"));
      // No text field is chosen yet: the layer field's values are not shown under it.
      QVERIFY(!d.entries_list->isVisible());
      d.text_field_combo->setCurrentIndex(4);  // (None) hides every list
      QVERIFY(!d.entries_list->isVisible());
      d.text_field_combo->setCurrentIndex(3);
      QVERIFY(d.entries_list->isVisible());
      QCOMPARE(list_texts(d.entries_list), QStringList({"LABEL0", "LABEL1", "LABEL2"}));
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
      QVERIFY(!d.isVisible());
    });
    // Returns after the handler has finished the dialog; the answers are written into the
    // selection passed in.
    m_services->choose_attribute_fields(selection);
    QCOMPARE(m_services->modal_shown, std::vector<QString>{"FieldSelectionDialog"});
    // CODE was index 2 in the first stage and must survive the choices made in the second.
    QCOMPARE(QString::fromStdString(selection.layer_field()), QString("CODE"));
    QCOMPARE(QString::fromStdString(selection.TextField()), QString("LABEL"));
  }

  void fieldSelectionChoices_data() {
    QTest::addColumn<int>("text_choice");
    QTest::addColumn<QString>("text_field");
    // Index 4 is "(None)", which is reported as an empty field name.
    QTest::newRow("(None)") << 4 << "";
    QTest::newRow("first field as text") << 0 << "NAME";
  }

  void fieldSelectionChoices() {
    QFETCH(int, text_choice);
    QFETCH(QString, text_field);
    FieldSelection selection = four_fields();
    m_services->modal_handlers.push_back([text_choice](QDialog& shown) {
      auto& d = static_cast<FieldSelectionDialog&>(shown);
      // The layer field has to be chosen before the first Continue, which hides its box.
      d.layer_field_combo->setCurrentIndex(1);
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
      d.text_field_combo->setCurrentIndex(text_choice);
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
    });
    m_services->choose_attribute_fields(selection);
    QCOMPARE(QString::fromStdString(selection.layer_field()), QString("TYPE"));
    QCOMPARE(QString::fromStdString(selection.TextField()), text_field);
  }

  void pointEntities_data() {
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("to_pts");
    QTest::newRow("default") << false << true;
    QTest::newRow("ignore") << true << false;
  }

  void pointEntities() {
    QFETCH(bool, ignore);
    QFETCH(bool, to_pts);
    // Filled inside the handler, since the dialog can't be relied on once the question has
    // returned. It must be true in both rows, so created() tells that Continue was taken and not
    // which option was chosen.
    bool created = false;
    m_services->modal_handlers.push_back([&](QDialog& shown) {
      auto& d = static_cast<PointOutputDialog&>(shown);
      QCOMPARE(d.windowTitle(), QString("Point Entities Found in the Input File"));
      QVERIFY(d.text_label->text().startsWith("Point entities were found in the input file."));
      QVERIFY(d.pts_file_option->isChecked());
      QCOMPARE(d.pts_file_option->text(), QString("Create a 2nd Output file for point entities"));
      QCOMPARE(d.ignore_option->text(), QString("Ignore Point elements"));
      QVERIFY(!d.created());
      if (ignore) d.ignore_option->click();
      // The key is sent to the dialog itself, which passes Return on to its default button.
      QTest::keyClick(&d, Qt::Key_Return);  // Continue is the default
      created = d.created();
    });
    QCOMPARE(m_services->ask_point_entities() == PointEntities::WriteToPts, to_pts);
    QVERIFY(created);
  }

  void shapeType_data() {
    QTest::addColumn<QString>("option");  // the option clicked, empty for none
    QTest::addColumn<bool>("press_continue");
    QTest::addColumn<int>("type");
    // An empty option clicks nothing, so this row tests the preselected button.
    QTest::newRow("Polyline by default") << QString() << true << shape_choice::Polyline;
    QTest::newRow("Points or Text") << "optPoint" << true << shape_choice::Points;
    QTest::newRow("Both") << "optBoth" << true << shape_choice::Both;
    // The close box keeps no choice: the run ends.
    QTest::newRow("close box discards the choice") << "optPoint" << false << 0;
    // The type in the close box rows is never compared: those rows expect RunCancelled instead of
    // a value.
    QTest::newRow("close box discards Both") << "optBoth" << false << 0;
  }

  void shapeType() {
    QFETCH(QString, option);
    QFETCH(bool, press_continue);
    QFETCH(int, type);
    m_services->modal_handlers.push_back([&](QDialog& shown) {
      auto& d = static_cast<ShapeTypeDialog&>(shown);
      QCOMPARE(d.windowTitle(), QString("ESRI Shape File Type"));
      QCOMPARE(d.point_option->text(), QString("Points or Text"));
      QCOMPARE(d.both_option->text(), QString("Both"));
      QVERIFY(d.polyline_option->isChecked());
      // The option column holds the button's object name, not its caption.
      if (!option.isEmpty()) d.findChild<QRadioButton*>(option)->click();
      if (press_continue) QTest::mouseClick(d.continue_button, Qt::LeftButton);
      else d.close();
    });
    if (press_continue) QCOMPARE(m_services->ask_shape_type(), type);
    else QVERIFY_THROWS_EXCEPTION(RunCancelled, m_services->ask_shape_type());
  }

  // Cancel, Esc and the close box of every question before the run end the run: nothing is taken
  // as a default answer.
  void everyQuestionCanBeCancelled_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("how");
    // Four questions by three ways out give twelve rows. The two field selection rows open the
    // same dialog and differ in the stage at which it is left.
    for (const char* question : {"shape type", "point entities", "field selection", "field selection, text stage"})
      for (const char* how : {"Cancel", "Esc", "close box"})
        QTest::newRow((std::string(question) + ", " + how).c_str()) << question << how;
  }

  void everyQuestionCanBeCancelled() {
    QFETCH(QString, question);
    QFETCH(QString, how);
    FieldSelection selection = four_fields();
    m_services->modal_handlers.push_back([&](QDialog& shown) {
      // Moves on to the second stage first, so the cancel that follows must also drop a layer
      // field already accepted.
      if (question.endsWith("text stage"))
        QTest::mouseClick(static_cast<FieldSelectionDialog&>(shown).continue_button, Qt::LeftButton);
      // Looked up by object name, which lets one handler serve three dialog classes.
      auto* cancel = shown.findChild<QPushButton*>("cancel_button");
      QVERIFY(cancel && cancel->isVisible());
      if (how == "Cancel") QTest::mouseClick(cancel, Qt::LeftButton);
      else if (how == "Esc") QTest::keyClick(&shown, Qt::Key_Escape);
      else shown.close();
    });
    if (question == "shape type") QVERIFY_THROWS_EXCEPTION(RunCancelled, m_services->ask_shape_type());
    else if (question == "point entities") QVERIFY_THROWS_EXCEPTION(RunCancelled, m_services->ask_point_entities());
    else QVERIFY_THROWS_EXCEPTION(RunCancelled, m_services->choose_attribute_fields(selection));
    // A cancelled question must not be asked again or followed by another.
    QCOMPARE(m_services->modal_shown.size(), std::size_t{1});
  }

  void theTablePromptTakesATypedOrBrowsedPath_data() {
    QTest::addColumn<bool>("browse");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("typed") << false << false;
    QTest::newRow("chosen with Browse") << true << false;
    QTest::newRow("cancelled") << false << true;
  }

  void theTablePromptTakesATypedOrBrowsedPath() {
    QFETCH(bool, browse);
    QFETCH(bool, cancel);
    FileDialogResult file;
    file.accepted = true;
    file.paths = {"/maps/$CDF.MAP"};
    // Queued in all rows but used in the Browse row alone; the count of file dialogs below
    // confirms that the others never open one.
    m_services->dialog_answers.push_back(file);
    m_services->modal_handlers.push_back([&](QDialog& shown) {
      auto& d = static_cast<LocationPromptDialog&>(shown);
      QCOMPARE(d.windowTitle(), QString("Error Finding $CDF.MAP"));
      QVERIFY2(d.text_label->text().contains("the location of the file $CDF.MAP"), qPrintable(d.text_label->text()));
      // A label needs plain line feeds, so the prompt's text must arrive without carriage returns.
      QVERIFY(!d.text_label->text().contains('\r'));
      if (browse) QTest::mouseClick(d.browse_button, Qt::LeftButton);
      else QTest::keyClicks(d.path_edit, "/typed/$CDF.MAP");
      // Browse fills in the path but doesn't accept it; OK is still needed. In the cancelled row a
      // path has been typed by now, and it must not be returned.
      QTest::mouseClick(cancel ? d.cancel_button : d.ok_button, Qt::LeftButton);
    });
    const auto answer =
        m_services->QtServices::prompt(table_prompt_title("$CDF.MAP"), table_prompt_text("$CDF.MAP"), "");
    QCOMPARE(m_services->modal_shown, std::vector<QString>{"LocationPromptDialog"});
    QCOMPARE(m_services->dialogs.size(), std::size_t{browse ? 1u : 0u});
    if (cancel) QVERIFY(!answer);
    else QCOMPARE(QString::fromStdString(answer.value_or("")), browse ? QString("/maps/$CDF.MAP") : QString("/typed/$CDF.MAP"));
  }

  // The real message box: Enter gives the question's default; the line-end question's default never
  // changes the input file.
  void enterAnswersTheDefaultOfAQuestion_data() {
    // The answers travel as int, which Qt Test can store and print without registering the enum.
    QTest::addColumn<int>("default_answer");
    QTest::newRow("No") << int(MsgResult::No);
    QTest::newRow("Yes") << int(MsgResult::Yes);
  }

  void enterAnswersTheDefaultOfAQuestion() {
    QFETCH(int, default_answer);
    int tries = 0;
    QTimer press;
    press.setInterval(10);
    // The message box blocks in its own event loop, so the key press has to come from a timer
    // running inside that loop.
    connect(&press, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
          // Stopped before the key is sent, so a later tick can't press Return a second time.
          press.stop();
          QTest::keyClick(box, Qt::Key_Return);
          return;
        }
      // A way out if no box appears: after 500 ticks of 10 ms, about five seconds, all windows are
      // closed so that the test can't hang.
      if (++tries > 500) QApplication::closeAllWindows();
    });
    // Must start before the question, which doesn't return until it has been answered.
    press.start();
    const MsgResult answer = m_services->QtServices::question("Problem with Input", unix_line_ends_message(), MsgIcon::None,
                                                              MsgButtons::YesNoCancel, static_cast<MsgResult>(default_answer));
    QCOMPARE(int(answer), default_answer);
  }

  void townshipRangeFields() {
    m_services->modal_handlers.push_back([](QDialog& shown) {
      auto& d = static_cast<GridFieldsDialog&>(shown);
      QCOMPARE(d.windowTitle(), QString("Locate Township and Range Fields"));
      QCOMPARE(d.heading_label->text(), QString("Township and Range Fields"));
      for (QComboBox* box : {d.township_combo, d.range_combo, d.section_combo}) {
        QCOMPARE(combo_texts(box), QStringList({"TWP", "RGE", "SEC"}));
        // Nothing is preselected, so a field left alone can be told from one chosen at index 0.
        QCOMPARE(box->currentIndex(), -1);
      }
      d.township_combo->setCurrentIndex(0);
      d.range_combo->setCurrentIndex(0);  // the same field may be chosen twice
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
    });
    // The chosen indexes come back as names: index 0 in both the township and the range box gives
    // "TWP" twice.
    const TownshipRangeFields f = m_services->choose_township_range_fields({"TWP", "RGE", "SEC"});
    QCOMPARE(QString::fromStdString(f.township), QString("TWP"));
    QCOMPARE(QString::fromStdString(f.range), QString("TWP"));
    QCOMPARE(QString::fromStdString(f.section), QString());  // no choice: no field
  }

  void scanWindows_data() {
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("bar");
    QTest::newRow("LayerScanDialog") << false << "Scanning..." << "progress_bar";
    QTest::newRow("TableScanDialog") << true << "Loading..." << "progress_bar";
  }

  void scanWindows() {
    QFETCH(bool, database);
    QFETCH(QString, caption);
    QFETCH(QString, bar);
    // The caller owns the returned window. The call doesn't wait for the user, so no handler is
    // queued.
    std::unique_ptr<ScanWindow> window = m_services->show_scan_window(database ? ScanKind::Database : ScanKind::Layers);
    // The services return the ScanWindow interface; the cast reaches the dialog behind it and
    // gives null if there is none.
    auto* dialog = dynamic_cast<QDialog*>(window.get());
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), caption);
    auto* progress = dialog->findChild<QProgressBar*>(bar);
    QVERIFY(progress);
    // A file length beyond the bar's integer range still moves it in proportion.
    window->set_maximum(6.0e9);
    // Even this halfway value is above 2147483647, the largest 32-bit int, so it can't be handed
    // to the bar unscaled.
    window->set_value(3.0e9);
    window->set_value(6.0e9);
    QCOMPARE(progress->value(), progress->maximum());
    // A QPointer turns null when its object is destroyed. Releasing the window must therefore
    // delete the dialog at once, not just hide it or leave the deletion to the event loop.
    QPointer<QDialog> alive(dialog);
    window.reset();
    QVERIFY(alive.isNull());
  }

 private:
  std::unique_ptr<ConfigHome> m_config;
  std::unique_ptr<TestServices> m_services;
};

QUILLON_UI_TEST(FieldDialogsTest)

}  // namespace quillon::test

#include "test_field_dialogs.moc"
