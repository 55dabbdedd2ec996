// LayerMatchingDialog over the layer matching: rows, choices, Smart Assign, Assign Types and the stored
// matches, driven through the window.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "TestServices.h"
#include "UiTest.h"
#include "core/LayerMatching.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"
#include "ui/LayerMatchingDialog.h"

namespace quillon::test {

namespace {

// Drives LayerMatchingDialog through its own widgets and checks what it leaves behind. Each test
// hands the dialog a collection of layer names and a table built from these eight entries, picks
// codes in the row combos, ends the dialog by a button or key, then reads the codes collection and
// the settings under "Quillon" and "XRef". Modal runs need their handler queued in m_services
// before exec_dialog is called. The order of the entries matters: a combo index is a position in
// this table, and Assign Types goes by it too.
const std::vector<CodeTableEntry> kTable = {
    {"1000001", "Lease Boundary", 1, 1}, {"1000002", "Faults", 2, 2},          {"1000003", "Trace Line", 3, 3},
    {"1000004", "Oil Wells Area", 4, 4}, {"1000005", "Contour 300 Ft.", 5, 5}, {"1000006", "Pipelines", 6, 6},
    {"1000007", "Spot Heights", 7, 7},   {"1000008", "Road Centreline", 8, 8},
};

Collection collection(const std::vector<std::string>& items) {
  Collection c;
  for (const auto& i : items) c.add(i);
  return c;
}

}  // namespace

class LayerDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs this before each test function and each data row, so stored matches and messages of
  // one case cannot reach the next. The table comes last because its file is written into m_dir.
  void init() {
    m_config = std::make_unique<ConfigHome>();
    m_dir = std::make_unique<TempDir>();
    m_services = std::make_unique<TestServices>();
    m_table = std::make_unique<CodeTable>();
    m_table->create(m_dir->write("$CDF.MAP", cdf_map_bytes(kTable)));
  }

  // Releases in the reverse order of init, so the table goes before the folder holding its file.
  // QTest calls this after a failed test as well.
  void cleanup() {
    m_table.reset();
    m_services.reset();
    m_dir.reset();
    m_config.reset();
  }

  void rowsAndHeadings() {
    // The hex escape ends at the l, which is no hex digit; a following letter from a to f would be
    // read as part of it.
    Collection layers = collection({"Roads", "Faults", "W\xe9lls"}), codes;
    LayerMatchingDialog dialog(*m_services, nullptr);
    QVERIFY(dialog.create(layers, codes, "AutoCAD DXF File Layer", "Quillon", *m_table));
    QCOMPARE(dialog.windowTitle(), QString("Layer Name Matching"));
    QCOMPARE(dialog.intro_label->text(), QString("Layer Name Matching"));
    QCOMPARE(dialog.layer_heading_label->text(), QString("AutoCAD DXF File Layer"));
    QCOMPARE(dialog.code_heading_label->text(), QString("CDF Entity Type"));
    QCOMPARE(dialog.smart_assign_button->text(), QString("Smart &Assign"));
    QCOMPARE(dialog.assign_types_button->text(), QString("Assign &Types"));
    QCOMPARE(dialog.done_button->text(), QString("&Continue"));
    QCOMPARE(dialog.cancel_button->text(), QString("Ca&ncel"));
    QCOMPARE(dialog.code_combos.size(), std::size_t{3});
    QCOMPARE(dialog.layer_name_labels[0]->text(), QString("Roads"));
    // A name that is not UTF-8 is shown byte for byte.
    QCOMPARE(dialog.layer_name_labels[2]->text(), QString::fromLatin1("W\xe9lls"));
    for (QComboBox* combo : dialog.code_combos) {
      QCOMPARE(combo->count(), static_cast<int>(kTable.size()));
      QCOMPARE(combo->itemText(7), QString("Road Centreline"));
      // With no match stored for these names, a row must open with no choice at all, not with the
      // first entry.
      QCOMPARE(combo->currentIndex(), -1);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Three rows fit without scrolling.
    QVERIFY(!dialog.rows_area->verticalScrollBar()->isVisible());
  }

  void noLayersNoDialog() {
    Collection layers, codes;
    LayerMatchingDialog dialog(*m_services, nullptr);
    // With no layers there are no rows to match, so create reports false and the caller has
    // nothing to run.
    QVERIFY(!dialog.create(layers, codes, "Landmark ASCII File Layer", "Quillon", *m_table));
  }

  void choicesBecomeCodesAndAreStored() {
    Collection layers = collection({"Roads", "Faults", "Spare"}), codes;
    LayerMatchingDialog dialog(*m_services, nullptr);
    QVERIFY(dialog.create(layers, codes, "", "Quillon", *m_table));
    // An empty heading argument falls back to this text; rowsAndHeadings covers a heading that is
    // given.
    QCOMPARE(dialog.layer_heading_label->text(), QString("DXF Layer Name"));
    m_services->modal_handlers.push_back([](QDialog& shown) {
      auto& d = static_cast<LayerMatchingDialog&>(shown);
      // "Road Centreline" is index 7 and carries code 1000008; "Faults" below is index 1 with
      // 1000002. The third row is left alone on purpose, to see what an unmatched layer yields.
      d.code_combos[0]->setCurrentIndex(d.code_combos[0]->findText("Road Centreline"));
      d.code_combos[1]->setCurrentIndex(d.code_combos[1]->findText("Faults"));
      d.activateWindow();
      // The mnemonic needs the active window, and activation arrives through the event loop, so it
      // is waited for. On failure the macro returns from this lambda only, not from the test.
      QTRY_VERIFY(d.isActiveWindow());
      QTest::keyClick(d.windowHandle(), Qt::Key_C, Qt::AltModifier);  // &Continue
      QTRY_VERIFY(!d.isVisible());  // a mnemonic clicks a moment later
    });
    QCOMPARE(m_services->exec_dialog(dialog), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Codes run parallel to the layers, one per row, and a row without a choice gives an empty
    // string so that the positions still agree.
    QCOMPARE(codes.items(), (std::vector<std::string>{"1000008", "1000002", ""}));
    QCOMPARE(m_services->get_setting("Quillon", "XRef", "Roads"), std::string("1000008"));
    QCOMPARE(m_services->get_setting("Quillon", "XRef", "Faults"), std::string("1000002"));
    // The last argument is what comes back when no entry exists. Getting an empty string instead
    // of "unset" proves that the unmatched layer was stored too.
    QCOMPARE(m_services->get_setting("Quillon", "XRef", "Spare", "unset"), std::string(""));

    // The next dialog opens with the remembered choices.
    Collection again_codes;
    LayerMatchingDialog again(*m_services, nullptr);
    // The stored codes are turned back into descriptions here: 1000008 selects "Road Centreline",
    // while the empty entry for "Spare" leaves its row at -1.
    QVERIFY(again.create(layers, again_codes, "", "Quillon", *m_table));
    QCOMPARE(again.code_combos[0]->currentText(), QString("Road Centreline"));
    QCOMPARE(again.code_combos[1]->currentText(), QString("Faults"));
    QCOMPARE(again.code_combos[2]->currentIndex(), -1);
  }

  void smartAssignAndAssignTypes() {
    Collection layers = collection({"Fault_Trace", "Oil Field", "Wells", "100 METRES ABOVE MEAN SEA LEVEL"}), codes;
    LayerMatchingDialog dialog(*m_services, nullptr);
    // The empty application name turns off both remembering and recalling, so the rows depend on
    // the buttons alone.
    QVERIFY(dialog.create(layers, codes, "", {}, *m_table));
    QTest::mouseClick(dialog.smart_assign_button, Qt::LeftButton);
    // "Trace Line" shares a word with "Fault_Trace" as well, so this pins which of two candidates
    // wins.
    QCOMPARE(dialog.code_combos[0]->currentText(), QString("Faults"));
    QCOMPARE(dialog.code_combos[1]->currentText(), QString("Oil Wells Area"));
    QCOMPARE(dialog.code_combos[2]->currentText(), QString("Oil Wells Area"));
    // The layer name and this description have no word in common, so a plain word comparison would
    // not find the pair.
    QCOMPARE(dialog.code_combos[3]->currentText(), QString("Contour 300 Ft."));

    // Assign Types fills only the rows without a choice, each with the description of its row.
    Collection more = collection({"a", "b", "c"}), more_codes;
    LayerMatchingDialog types(*m_services, nullptr);
    QVERIFY(types.create(more, more_codes, "", {}, *m_table));
    // The middle row is filled first, so the test can see that Assign Types leaves an existing
    // choice alone.
    types.code_combos[1]->setCurrentIndex(types.code_combos[1]->findText("Pipelines"));
    QTest::mouseClick(types.assign_types_button, Qt::LeftButton);
    QCOMPARE(types.code_combos[0]->currentText(), QString("Lease Boundary"));
    QCOMPARE(types.code_combos[1]->currentText(), QString("Pipelines"));
    // Row 2 takes table entry 2, not the next unused entry 1, "Faults": the filled row in between
    // still counts.
    QCOMPARE(types.code_combos[2]->currentText(), QString("Trace Line"));
    QTest::mouseClick(types.done_button, Qt::LeftButton);
    QCOMPARE(more_codes.items(), (std::vector<std::string>{"1000001", "1000006", "1000003"}));
    // Without an application name nothing is remembered.
    QVERIFY(m_services->get_all_settings("Quillon", "XRef").empty());
  }

  void moreThanFiftyLayers() {
    std::vector<std::string> names;
    for (int i = 1; i <= 60; ++i) names.push_back("L" + std::to_string(i));
    Collection layers = collection(names), codes;
    LayerMatchingDialog dialog(*m_services, nullptr);
    QVERIFY(dialog.create(layers, codes, "", "Quillon", *m_table));
    // Rows stop at 50: of the names L1 to L60, the last ten get no combo.
    QCOMPARE(dialog.code_combos.size(), std::size_t{50});
    // The one message comes from create, which still succeeds, so too many layers is a notice and
    // not a refusal.
    QCOMPARE(m_services->messages.size(), std::size_t{1});
    QVERIFY(m_services->messages.front().icon == MsgIcon::Information);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The rows do not fit: they scroll, and the last one can be brought into view.
    QScrollBar* bar = dialog.rows_area->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    dialog.rows_area->ensureWidgetVisible(dialog.code_combos.back());
    QVERIFY(bar->value() > 0);
    QTest::mouseClick(dialog.done_button, Qt::LeftButton);
    // The codes end with the rows, so there are 50 for 60 layers. A caller that indexes them by
    // layer must stop at the shorter count.
    QCOMPARE(codes.count(), 50);
    QCOMPARE(m_services->get_all_settings("Quillon", "XRef").size(), std::size_t{50});
  }

  void cancelStoresNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
  }

  void cancelStoresNothing() {
    QFETCH(QString, how);
    // Stored before create, so the first row opens on "Lease Boundary" and the handler's change to
    // "Faults" is a real edit that must be dropped.
    m_services->save_setting("Quillon", "XRef", "Roads", "1000001");
    // The codes start with a marker entry, so a cancelled dialog that cleared or appended to them
    // would be noticed.
    Collection layers = collection({"Roads", "Faults"}), codes = collection({"before"});
    LayerMatchingDialog dialog(*m_services, nullptr);
    QVERIFY(dialog.create(layers, codes, "", "Quillon", *m_table));
    m_services->modal_handlers.push_back([how](QDialog& shown) {
      auto& d = static_cast<LayerMatchingDialog&>(shown);
      d.code_combos[0]->setCurrentIndex(d.code_combos[0]->findText("Faults"));
      d.code_combos[1]->setCurrentIndex(d.code_combos[1]->findText("Faults"));
      if (how == "button") QTest::mouseClick(d.cancel_button, Qt::LeftButton);
      else if (how == "escape") QTest::keyClick(&d, Qt::Key_Escape);
      else d.close();
    });
    // The button, Esc and the close box must all end as Rejected, since callers tell them from
    // Continue by this result only.
    QCOMPARE(m_services->exec_dialog(dialog), int(QDialog::Rejected));
    QCOMPARE(codes.items(), (std::vector<std::string>{"before"}));
    QCOMPARE(m_services->get_setting("Quillon", "XRef", "Roads"), std::string("1000001"));
    QCOMPARE(m_services->get_setting("Quillon", "XRef", "Faults", "unset"), std::string("unset"));
  }

  void tabRunsThroughTheRowsThenTheButtons() {
    Collection layers = collection({"Roads", "Faults", "Spare"}), codes;
    LayerMatchingDialog dialog(*m_services, nullptr);
    QVERIFY(dialog.create(layers, codes, "", "Quillon", *m_table));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // Focus follows activation with a delay, hence the retry. The first combo must hold it before
    // the tab order is walked.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.code_combos[0]));
    // Starts at the second combo because the first already has the focus, and ends with the first
    // to show that Tab wraps round after Cancel.
    const std::vector<QWidget*> expected{dialog.code_combos[1], dialog.code_combos[2], dialog.smart_assign_button,
                                         dialog.assign_types_button, dialog.done_button, dialog.cancel_button,
                                         dialog.code_combos[0]};
    for (QWidget* next : expected) {
      // The key goes to whichever widget has the focus now, so each step depends on the one before
      // it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

 private:
  // Declared in the order init creates them, so destruction without cleanup would also release the
  // table before its folder.
  std::unique_ptr<ConfigHome> m_config;
  std::unique_ptr<TempDir> m_dir;
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<CodeTable> m_table;
};

QUILLON_UI_TEST(LayerDialogTest)

}  // namespace quillon::test

#include "test_layer_dialog.moc"
