// The text size's steps: moving by steps stays on the scale and stops at
// its ends, and a stored setting is read as the nearest step, whatever a
// damaged or hand-edited settings file holds.
#include <QTest>
#include <limits>

#include "view/textsize.h"

// Both tests are data-driven: each _data slot lists named rows, and the slot of the same name runs
// once per row and compares the result with QCOMPARE.
class TextSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void stepsMoveAlongTheScale_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");
    QTest::newRow("one up from standard") << 100 << 1 << 110;
    QTest::newRow("one down from standard") << 100 << -1 << 90;
    QTest::newRow("none") << 125 << 0 << 125;
    QTest::newRow("several") << 100 << 3 << 150;
    QTest::newRow("stops at the largest") << 250 << 5 << 300;
    QTest::newRow("stops at the smallest") << 67 << -5 << 50;
    // 103 lies nearest to 100, so one step up gives 110, the same as from 100 itself.
    QTest::newRow("off the scale moves from the nearest") << 103 << 1 << 110;
    // A negative percent is read as the smallest step, 50, and one step up from there is 67.
    QTest::newRow("far below the scale") << -40 << 1 << 67;
    // Step counts at the int limits must clamp at the ends of the scale and must not overflow.
    QTest::newRow("the largest step count") << 100 << std::numeric_limits<int>::max() << 300;
    QTest::newRow("the smallest step count") << 100 << std::numeric_limits<int>::min() << 50;
    // The largest int is read as 300, the top step, so one step down gives 250.
    QTest::newRow("the largest percent") << std::numeric_limits<int>::max() << -1 << 250;
  }
  void stepsMoveAlongTheScale() {
    QFETCH(int, percent);
    QFETCH(int, steps);
    QFETCH(int, expected);
    QCOMPARE(StepTextSize(percent, steps), expected);
  }

  void storedSettingIsReadAsTheNearestStep_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("a step") << QVariant(175) << 175;
    QTest::newRow("a step as text") << QVariant(QStringLiteral("80")) << 80;
    // 118 is 8 above 110 and 7 below 125, so the nearer step, 125, wins.
    QTest::newRow("between steps") << QVariant(118) << 125;
    QTest::newRow("too small") << QVariant(1) << 50;
    QTest::newRow("too large") << QVariant(100000) << 300;
    QTest::newRow("negative") << QVariant(-100) << 50;
    // A value that is not a number, an empty one and an absent one all fall back to the standard
    // size.
    QTest::newRow("not a number") << QVariant(QStringLiteral("large")) << kStandardTextSize;
    QTest::newRow("empty") << QVariant(QString()) << kStandardTextSize;
    QTest::newRow("missing") << QVariant() << kStandardTextSize;
  }
  void storedSettingIsReadAsTheNearestStep() {
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    QCOMPARE(TextSizeOfSetting(stored), expected);
  }
};

QTEST_GUILESS_MAIN(TextSizeTest)
#include "textsize_test.moc"
