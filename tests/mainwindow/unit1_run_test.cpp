// Start-up and the run, through the real buttons of the main window.
#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "ondrix/automaton/reversal.h"
#include "ondrix/rules/randomrule.h"
#include "ondrix/mainwindow/windows/Unit1.h"
#include "ondrix/mainwindow/windows/uifont.h"
#include "ondrix/mainwindow/windows/updown.h"
#include "tests/support/testsupport.h"

using namespace ondrix;
using namespace ondrix::ui;

namespace {

// The small rule under which "C B" travels 3 cells every 5 generations.
std::vector<std::uint8_t> smallSolitonRule() {
  // Every entry starts at 0, and only the three entries set below are 1.
  std::vector<std::uint8_t> table(ruleTableSize, 0);
  for (int e : {9, 27, 63}) table[e] = 1;
  return table;
}

}  // namespace

// Each slot builds its own form over a fresh scratch folder, so files written by one slot never
// reach another.
class Unit1RunTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { folder = new testing::ScratchFolder(); }
  // `form` is reset to null because a slot that never calls startForm would otherwise leave
  // cleanup deleting the previous slot's form again. `folder` needs no reset, since init always
  // replaces it.
  void cleanup() {
    delete form;
    form = nullptr;
    delete folder;
  }

  // With no data files in the folder, the form must come up with the defaults asserted here and
  // report both missing files in the status bar.
  void startUpWithoutDataFiles() {
    startForm();
    QCOMPARE(form->Label51->text(), QStringLiteral("768"));
    QCOMPARE(form->Edit3->text(), QStringLiteral("4"));
    QCOMPARE(form->Label4->text(), QStringLiteral("0"));
    QVERIFY(!form->Dontshow1->isChecked());
    QVERIFY(form->Chrandom2->isChecked());
    QVERIFY(!form->Chrandom31->isChecked());
    QVERIFY(!form->Chrandom21->isChecked());
    QCOMPARE(form->GroupBox5->palette().color(QPalette::Window), buttonFace());
    QVERIFY(form->CheckBox1->isChecked());
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(!form->endMarkers[1]->isVisible());
    QVERIFY(form->endMarkers[2]->isVisible());
    QCOMPARE(form->UpDown1->position(), 50);
    QCOMPARE(form->StatusBar1->currentMessage(),
             QStringLiteral("Could not read solCA.dat: no such file; Sol.dat: no such file"));

    // These checks read the state behind the widgets, so a label that merely shows the right text
    // cannot hide a wrong value.
    const OndrixState& st = form->state();
    QCOMPARE(st.ring.ringLength, 768);
    QCOMPARE(st.ring.stepsPerTick, std::int16_t{4});
    QCOMPARE(firstLiveCell(st.ring), 768);
    QCOMPARE(st.ring.insertPos, 80);
    QCOMPARE(st.ring.sampleCount, 0);
    QCOMPARE(st.randomRule.randomThreshold, std::int16_t{16380});
    QVERIFY(std::all_of(st.ring.ruleTable.begin(), st.ring.ruleTable.end(), [](auto e) { return e == 0; }));
    QCOMPARE(st.phases.tagCodeCount[0], 0);
    // The chart holds 1000 points from the start, all at zero while no sample has been taken.
    QCOMPARE(form->Series1->count(), 1000);
    QCOMPARE(form->Series1->at(999).y(), 0.0);
  }

  // Writes a one-entry catalogue whose soliton has code 5, period 5 and shift 3 before the form
  // starts, because the form reads both files while it is built.
  void startUpLoadsTheRuleAndTheCatalogue() {
    testing::putFile("solCA.dat", smallSolitonRule());
    Catalogue c;
    c.solitonCode[0] = 5;
    c.solitonPeriod[0] = 5;
    c.solitonShift[0] = 3;
    QVERIFY(writeSolitonFile("Sol.dat", c));
    startForm();
    QCOMPARE(form->state().ring.ruleTable[27], std::uint8_t{1});
    QCOMPARE(form->state().catalogue.solitonPeriod[0], 5);
    // The tag-code count for type 0 comes from the catalogue loaded at start-up; with no Sol.dat
    // it stays 0, as the previous slot shows.
    QCOMPARE(form->state().phases.tagCodeCount[0], 10);
    QCOMPARE(firstLiveCell(form->state().ring), 768);  // the build ends on a cleared ring
  }

  // Presses the run button, waits for six samples, presses it again, and then checks the counters,
  // the plot and the saved start row.
  void aRunTicksStopsAndPlotsItsSamples() {
    testing::putFile("solCA.dat", smallSolitonRule());
    startForm();
    AutomatonState& ring = form->state().ring;
    ring.cells[100] = stateC;
    ring.cells[101] = stateB;
    // A non-zero time step and a set backward flag are planted so the checks can show that
    // pressing the run button saves the row and clears `runBackward`.
    ring.timeStep = 200;
    ring.runBackward = 1;
    // Keeps the first 768 cells as they were at the press, both to compare with line.dat and to
    // compare with the row read back at the end.
    const std::vector<std::uint8_t> atPress(ring.cells.begin(), ring.cells.begin() + 768);

    QTest::mouseClick(form->Button10, Qt::LeftButton);
    QVERIFY(form->runTimer().isActive());
    QCOMPARE(form->Button10->text(), QStringLiteral("STOP COLLISIONS"));
    QCOMPARE(form->Manage->palette().color(QPalette::Window), QColor(255, 255, 0));
    QCOMPARE(testing::fileBytes("line.dat"), atPress);
    QCOMPARE(ring.runBackward, std::uint8_t{0});

    // The wait only sets a minimum; more ticks may pass before the stop press, so the later checks
    // use whatever sampleCount turned out to be.
    QTRY_VERIFY_WITH_TIMEOUT(ring.sampleCount >= 6, 120000);
    QTest::mouseClick(form->Button10, Qt::LeftButton);
    QVERIFY(!form->runTimer().isActive());
    QCOMPARE(form->Button10->text(), QStringLiteral("DO COLLISIONS"));
    QCOMPARE(form->Manage->palette().color(QPalette::Window), buttonFace());
    const int samples = ring.sampleCount;
    // With four generations per tick (Edit3 starts at 4) and one sample per tick, for example 7
    // samples give timeStep 28.
    QCOMPARE(ring.timeStep, 4 * samples);
    QCOMPARE(form->Label5->text(), QString::number(samples));
    QCOMPARE(form->Series1->count(), 1000);
    for (int k = 0; k < 1000; ++k) {
      QCOMPARE(form->Series1->at(k).x(), double(k));
      QCOMPARE(form->Series1->at(k).y(), double(ring.populationHistory[k]));
      // Every sampled population is positive while later entries are zero, so the history holds
      // exactly `samples` entries.
      QVERIFY((k < samples) == (ring.populationHistory[k] > 0));  // the soliton's cells, then zeros
    }
    // "read data" brings back the row at which the run started.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button45")), Qt::LeftButton);
    QVERIFY(std::equal(atPress.begin(), atPress.end(), ring.cells.begin()));
  }

  // Runs three solitons and a twin forward to generation 40, presses Revers, and runs back to
  // generation 0, comparing the ring with a separately stepped copy after every tick.
  void reversDuringARunReturnsTickByTick() {
    testing::putFile("solCA.dat", smallSolitonRule());
    startForm();
    AutomatonState& ring = form->state().ring;
    for (int i : {200, 230, 260}) {
      ring.cells[i] = stateC;
      ring.cells[i + 1] = stateB;
    }
    ring.cells[520] = stateB;  // and a twin coming the other way
    ring.cells[521] = stateC;
    const auto start = ring.cells;

    // An independent copy stepped by the core, compared after every tick.
    AutomatonState model = ring;
    bool reversed = false, done = false;
    int ticks = 0;
    // This slot is connected after the form's own timeout handling. When it runs, the form has
    // already ticked, so the ring and the model are compared at the same generation.
    connect(&form->runTimer(), &QTimer::timeout, this, [&] {
      if (done) return;
      ++ticks;
      for (int k = 0; k < model.stepsPerTick; ++k) stepGeneration(model);
      QVERIFY2(std::equal(model.cells.begin(), model.cells.begin() + 768, ring.cells.begin()), "tick mismatch");
      // At generation 40, the B and C states in the model are swapped as the form is told to
      // reverse. From then on, stepping the model forward must match the ring running back.
      if (!reversed && ring.timeStep == 40) {
        QTest::mouseClick(form->Button11, Qt::LeftButton);
        for (std::int32_t i = 0; i < 768; ++i) model.cells[i] = swapState(model.cells[i]);
        reversed = true;
      } else if (reversed && ring.timeStep == 0) {
        QTest::mouseClick(form->Button10, Qt::LeftButton);
        done = true;
      }
    });
    QTest::mouseClick(form->Button10, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(done, 120000);
    // Ten ticks of 4 generations reach 40, and ten more bring timeStep back from 40 to 0, giving
    // 20 in all.
    QCOMPARE(ticks, 20);
    QCOMPARE(ring.timeStep, 0);
    // Running back to generation 0 leaves the start row with its B and C states exchanged, not the
    // start row itself.
    for (std::int32_t i = 0; i < 768; ++i) QCOMPARE(ring.cells[i], swapState(start[i]));
  }

  // A negative step count leaves the cells and timeStep alone, yet the press still counts as a
  // sample. A later press with 4 then gives timeStep 4 and a second sample.
  void oneStepWithNegativeStepsComputesNothing() {
    testing::putFile("solCA.dat", smallSolitonRule());
    startForm();
    AutomatonState& ring = form->state().ring;
    ring.cells[100] = stateC;
    form->Edit3->setText(QStringLiteral("-3"));
    const auto before = ring.cells;
    QTest::mouseClick(form->Button40, Qt::LeftButton);
    QCOMPARE(ring.cells, before);
    QCOMPARE(ring.timeStep, 0);
    QCOMPARE(ring.sampleCount, 1);
    form->Edit3->setText(QStringLiteral("4"));
    QTest::mouseClick(form->Button40, Qt::LeftButton);
    QCOMPARE(ring.timeStep, 4);
    QCOMPARE(form->Label5->text(), QStringLiteral("2"));
  }

  // Four triggers of Time22 bring the interval down to 1 ms, and it stays there while the run
  // ticks. Time21 then sets it to 2 and Time161 to 32, as asserted.
  void halvingTheIntervalStopsAtOneMillisecond() {
    startForm();
    for (int k = 0; k < 4; ++k) form->findChild<QAction*>(QStringLiteral("Time22"))->trigger();
    QCOMPARE(form->runTimer().interval(), 1);
    QTest::mouseClick(form->Button10, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form->state().ring.sampleCount >= 3, 120000);
    form->findChild<QAction*>(QStringLiteral("Time21"))->trigger();
    QCOMPARE(form->runTimer().interval(), 2);
    form->findChild<QAction*>(QStringLiteral("Time161"))->trigger();
    QCOMPARE(form->runTimer().interval(), 32);
  }

  // Clear empties the ring and resets the sample count without stopping the timer. Switching to
  // one row of 256 cells then keeps the run going at the new length.
  void clearAndRowsDuringARun() {
    startForm();
    AutomatonState& ring = form->state().ring;
    QTest::mouseClick(form->Button10, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(ring.sampleCount >= 2, 120000);
    ring.cells[5] = stateB;
    QTest::mouseClick(form->Button26, Qt::LeftButton);
    QCOMPARE(ring.sampleCount, 0);
    QCOMPARE(firstLiveCell(ring), 768);
    QVERIFY(form->runTimer().isActive());  // Clear does not stop the run
    // Clicking CheckBox1 toggles it off from its start-up checked state, which selects the one-row
    // mode.
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);  // one row of 256
    QCOMPARE(ring.ringLength, 256);
    QCOMPARE(form->Label51->text(), QStringLiteral("256"));
    QVERIFY(form->endMarkers[1]->isVisible());
    QVERIFY(!form->endMarkers[2]->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(ring.sampleCount >= 2, 120000);
    QVERIFY(form->runTimer().isActive());
  }

  // The rule tables drawn after a fresh start are fixed, because the generator starts from the
  // same state each time.
  void randomRuleTables() {
    startForm();
    OndrixState& st = form->state();
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button49")), Qt::LeftButton);  // "Mk.random"
    const std::uint8_t first[12] = {0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0};
    for (int e = 0; e < 12; ++e) QCOMPARE(st.ring.ruleTable[e], first[e]);
    QCOMPARE(form->GroupBox5->palette().color(QPalette::Window), QColor(0, 255, 255));

    form->findChild<QAction*>(QStringLiteral("READCA51"))->trigger();  // grey again
    // Checking this variant unchecks the other two, and its table must hold 0 at every entry whose
    // index modulo 9 is 4, 5, 7 or 8.
    form->Chrandom21->trigger();  // "Ch. random**"
    QVERIFY(form->Chrandom21->isChecked() && !form->Chrandom2->isChecked() && !form->Chrandom31->isChecked());
    QCOMPARE(form->GroupBox5->palette().color(QPalette::Window), buttonFace());  // ** leaves the colour
    for (int e = 0; e < ruleTableSize; ++e) {
      const int m = e % 9;
      if (m == 4 || m == 5 || m == 7 || m == 8) QCOMPARE(st.ring.ruleTable[e], std::uint8_t{0});
    }
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button49")), Qt::LeftButton);
    QVERIFY(form->Chrandom21->isChecked());  // "Mk.random" repeats the checked variant

    // The up arrow randomises the "*" way with the threshold of 50, then takes 55.
    QCOMPARE(st.randomRule.randomThreshold, std::int16_t{16380});
    // Copies the generator so the expected table uses exactly the draws the click will use,
    // without advancing the form's own generator.
    RandomGenerator expected = st.random;
    std::array<std::uint8_t, ruleTableSize> table{};
    // The table is drawn with the threshold held before the click; the threshold changes only
    // after the table is made.
    randomiseRuleTable(table, expected, 16380, RandomVariant::noDistanceFour);
    QTest::mouseClick(form->UpDown1->upButton(), Qt::LeftButton);
    QCOMPARE(st.ring.ruleTable, table);
    QVERIFY(form->Chrandom31->isChecked());
    QCOMPARE(form->Edit8->text(), QStringLiteral("55"));
    QCOMPARE(st.randomRule.randomThreshold, std::int16_t{19672});
  }

  // Writes the ring to line.dat, changes a cell, and reads the file back. A file holding a byte
  // that is not a cell state must leave the ring untouched and name the file in the status bar.
  void lineFileCommands() {
    startForm();
    AutomatonState& ring = form->state().ring;
    ring.cells[7] = stateC;
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button46")), Qt::LeftButton);  // "Wrtie line"
    QCOMPARE(testing::fileBytes("line.dat").size(), size_t(768));
    ring.cells[7] = stateA;
    form->findChild<QAction*>(QStringLiteral("readdata1"))->trigger();
    QCOMPARE(ring.cells[7], stateC);

    std::vector<std::uint8_t> foreign(768, stateA);
    // Byte 42 is outside the three cell states, so the whole file must be refused even though
    // every other byte is valid.
    foreign[3] = 42;
    testing::putFile("line.dat", foreign);
    form->findChild<QAction*>(QStringLiteral("readdata1"))->trigger();
    QCOMPARE(ring.cells[7], stateC);  // rejected whole
    QVERIFY(form->StatusBar1->currentMessage().contains(QStringLiteral("line.dat")));
  }

 private:
  // Builds the form only after the slot has put its files in the scratch folder, because
  // construction reads them.
  void startForm() {
    form = new TForm1();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
  }

  testing::ScratchFolder* folder = nullptr;
  TForm1* form = nullptr;
};

QTEST_MAIN(Unit1RunTest)
#include "unit1_run_test.moc"
