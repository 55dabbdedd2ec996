// fDBFSel's two stages, and the small question dialogs, answered through the services as the
// readers and writers ask them.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "TestServices.h"
#include "UiTest.h"
#include "core/FieldSelection.h"
#include "ui/FrmScan.h"
#include "ui/fDBFSel.h"
#include "ui/fTRDig.h"
#include "ui/frmDBFScan.h"
#include "ui/frmESRIType.h"
#include "ui/frmPoint.h"

namespace quillon::test {

namespace {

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
  FieldSelection s;
  const std::vector<std::string> names{"NAME", "TYPE", "CODE", "LABEL"};
  for (const auto& n : names) s.AddField(n);
  s.SetLayerIndex(0);
  for (int f = 0; f < 4; ++f)
    for (int r = 0; r < 3; ++r) s.AddEntry(names[static_cast<std::size_t>(f)] + std::to_string(r), f);
  return s;
}

}  // namespace

class FieldDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_config = std::make_unique<ConfigHome>();
    m_services = std::make_unique<TestServices>();
  }
  void cleanup() {
    m_services.reset();
    m_config.reset();
  }

  void fieldSelectionTwoStages() {
    FieldSelection selection = four_fields();
    m_services->modal_handlers.push_back([](QDialog& shown) {
      auto& d = static_cast<fDBFSel&>(shown);
      QCOMPARE(d.windowTitle(), QString("DBF Fields"));
      QCOMPARE(d.Stat[0]->text(), QString("DBF Fields"));
      QCOMPARE(d.Stat[1]->text(), QString("Which attribute from the DBF file would you like to use to distinguish "
                                          "the entities in the output file?"));
      QCOMPARE(d.Stat[2]->text(), QString("Layer Name Field: "));
      QCOMPARE(combo_texts(d.cboLayer), QStringList({"NAME", "TYPE", "CODE", "LABEL"}));
      QVERIFY(d.cboLayer->isVisible() && !d.cbotxtfield->isVisible());
      QCOMPARE(d.cbotxtfield->currentText(), QString("cbotxtField"));
      QCOMPARE(list_texts(d.lstEntries), QStringList({"NAME0", "NAME1", "NAME2"}));
      // Choosing the third field shows only its values.
      d.cboLayer->setCurrentIndex(2);
      QCOMPARE(list_texts(d.lstEntries), QStringList({"CODE0", "CODE1", "CODE2"}));

      QTest::mouseClick(d.cmdCont, Qt::LeftButton);
      QVERIFY(d.isVisible());
      QVERIFY(d.cbotxtfield->isVisible() && !d.cboLayer->isVisible());
      QCOMPARE(combo_texts(d.cbotxtfield), QStringList({"NAME", "TYPE", "CODE", "LABEL", "(None)"}));
      QCOMPARE(d.cbotxtfield->currentText(), QString());
      QCOMPARE(d.Stat[1]->text(),
               QString("If there is a text field in the DBF file, select it now, otherwise select continue."));
      QCOMPARE(d.Stat[2]->text(), QString("Text Field Name:"));
      d.cbotxtfield->setCurrentIndex(4);  // (None) hides every list
      QVERIFY(!d.lstEntries->isVisible());
      d.cbotxtfield->setCurrentIndex(3);
      QVERIFY(d.lstEntries->isVisible());
      QCOMPARE(list_texts(d.lstEntries), QStringList({"LABEL0", "LABEL1", "LABEL2"}));
      QTest::mouseClick(d.cmdCont, Qt::LeftButton);
      QVERIFY(!d.isVisible());
    });
    m_services->ChooseAttributeFields(selection);
    QCOMPARE(m_services->modal_shown, std::vector<QString>{"fDBFSel"});
    QCOMPARE(QString::fromStdString(selection.LayerField()), QString("CODE"));
    QCOMPARE(QString::fromStdString(selection.TextField()), QString("LABEL"));
  }

  void fieldSelectionChoices_data() {
    QTest::addColumn<int>("text_choice");  // -1: the close box at the first stage
    QTest::addColumn<QString>("text_field");
    QTest::newRow("close box at the first stage") << -1 << "";
    QTest::newRow("(None)") << 4 << "";
    QTest::newRow("first field as text") << 0 << "NAME";
  }

  void fieldSelectionChoices() {
    QFETCH(int, text_choice);
    QFETCH(QString, text_field);
    FieldSelection selection = four_fields();
    m_services->modal_handlers.push_back([text_choice](QDialog& shown) {
      auto& d = static_cast<fDBFSel&>(shown);
      d.cboLayer->setCurrentIndex(1);
      if (text_choice < 0) {
        d.close();
        return;
      }
      QTest::mouseClick(d.cmdCont, Qt::LeftButton);
      d.cbotxtfield->setCurrentIndex(text_choice);
      QTest::mouseClick(d.cmdCont, Qt::LeftButton);
    });
    m_services->ChooseAttributeFields(selection);
    QCOMPARE(QString::fromStdString(selection.LayerField()), QString("TYPE"));
    QCOMPARE(QString::fromStdString(selection.TextField()), text_field);
  }

  void pointEntities_data() {
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("press_continue");
    QTest::addColumn<bool>("to_pts");
    QTest::newRow("default") << false << true << true;
    QTest::newRow("ignore") << true << true << false;
    QTest::newRow("close box keeps the default") << false << false << true;
  }

  void pointEntities() {
    QFETCH(bool, ignore);
    QFETCH(bool, press_continue);
    QFETCH(bool, to_pts);
    bool created = false;
    m_services->modal_handlers.push_back([&](QDialog& shown) {
      auto& d = static_cast<frmPoint&>(shown);
      QCOMPARE(d.windowTitle(), QString("Point Entities Found in the Input File"));
      QVERIFY(d.lblText->text().startsWith("Point entities were found in the input file."));
      QVERIFY(d.Opt2ndOut->isChecked());
      QCOMPARE(d.Opt2ndOut->text(), QString("Create a 2nd Output file for point entities"));
      QCOMPARE(d.OptIgnore->text(), QString("Ignore Point elements"));
      QVERIFY(!d.Created());
      if (ignore) d.OptIgnore->click();
      if (press_continue) QTest::mouseClick(d.cmdContinue, Qt::LeftButton);
      created = d.Created();
    });
    QCOMPARE(m_services->AskPointEntities() == PointEntities::WriteToPts, to_pts);
    QCOMPARE(created, press_continue);
  }

  void shapeType_data() {
    QTest::addColumn<bool>("points");
    QTest::addColumn<bool>("press_continue");
    QTest::addColumn<int>("type");
    QTest::newRow("Polyline by default") << false << true << 3;
    QTest::newRow("Points or Text") << true << true << 1;
    QTest::newRow("close box discards the choice") << true << false << 3;
  }

  void shapeType() {
    QFETCH(bool, points);
    QFETCH(bool, press_continue);
    QFETCH(int, type);
    m_services->modal_handlers.push_back([&](QDialog& shown) {
      auto& d = static_cast<frmESRIType&>(shown);
      QCOMPARE(d.windowTitle(), QString("ESRI Shape File Type"));
      QCOMPARE(d.optPoint->text(), QString("Points or Text"));
      QVERIFY(d.optPolyline->isChecked());
      if (points) d.optPoint->click();
      if (press_continue) QTest::mouseClick(d.cmdContinue, Qt::LeftButton);
    });
    QCOMPARE(m_services->AskShapeType(), type);
  }

  void townshipRangeFields() {
    m_services->modal_handlers.push_back([](QDialog& shown) {
      auto& d = static_cast<fTRDig&>(shown);
      QCOMPARE(d.windowTitle(), QString("Locate Township and Range Fields"));
      QCOMPARE(d.lblHeading->text(), QString("Township and Range Fields"));
      for (QComboBox* box : {d.Twp, d.Rge, d.Sec}) {
        QCOMPARE(combo_texts(box), QStringList({"TWP", "RGE", "SEC"}));
        QCOMPARE(box->currentIndex(), -1);
      }
      d.Twp->setCurrentIndex(0);
      d.Rge->setCurrentIndex(0);  // the same field may be chosen twice
      QTest::mouseClick(d.cmdCont, Qt::LeftButton);
    });
    const TownshipRangeFields f = m_services->ChooseTownshipRangeFields({"TWP", "RGE", "SEC"});
    QCOMPARE(QString::fromStdString(f.township), QString("TWP"));
    QCOMPARE(QString::fromStdString(f.range), QString("TWP"));
    QCOMPARE(QString::fromStdString(f.section), QString());  // no choice: no field
  }

  void scanWindows_data() {
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("bar");
    QTest::newRow("FrmScan") << false << "Scanning..." << "ProgressBar1";
    QTest::newRow("frmDBFScan") << true << "Loading..." << "Progress";
  }

  void scanWindows() {
    QFETCH(bool, database);
    QFETCH(QString, caption);
    QFETCH(QString, bar);
    std::unique_ptr<ScanWindow> window = m_services->ShowScanWindow(database ? ScanKind::Database : ScanKind::Layers);
    auto* dialog = dynamic_cast<QDialog*>(window.get());
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), caption);
    auto* progress = dialog->findChild<QProgressBar*>(bar);
    QVERIFY(progress);
    // A file length beyond the bar's integer range still moves it in proportion.
    window->SetMaximum(6.0e9);
    window->SetValue(3.0e9);
    window->SetValue(6.0e9);
    QCOMPARE(progress->value(), progress->maximum());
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
