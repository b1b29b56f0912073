// Fields and drop-downs drawn in the colours of their state, however often they are drawn.

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/outlined_combo_box.h"
#include "widgets/outlined_field.h"
#include "widgets/theme.h"

using namespace avelko;

namespace {

// Sums the absolute differences of the red, green and blue channels and ignores alpha, so the
// result runs from 0 to 765. The tests take 6 or less as the same colour: (10, 20, 30) against
// (12, 18, 31) gives 2 + 2 + 1 = 5 and passes.
int distance(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

/// The colour of a widget's pixel, in its own coordinates.
QColor pixel(QWidget* widget, QPoint at)
{
    // The grab is made at the screen's device pixel ratio, so logical coordinates are scaled
    // before the read. At a ratio of 2, the point (150, 39) reads the image pixel (300, 78).
    // Fractional results are truncated.
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
}

}  // namespace

// Each test gets a fresh window holding two outlined fields with the same label. The second field
// is there so focus has somewhere to go when it leaves the first.
class FieldLookTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fieldOutlineFollowsEveryChangeOfState();
    void twoFieldsOfOneSizeKeepTheirOwnLook();

private:
    // The window owns the layout, both fields and their line edits through Qt parenting. The raw
    // pointers below are valid only between init() and cleanup().
    std::unique_ptr<QWidget> window;
    QLineEdit* edit = nullptr;
    OutlinedField* field = nullptr;
    QLineEdit* other = nullptr;
    OutlinedField* otherField = nullptr;
};

void FieldLookTest::init()
{
    // Every test starts in the light theme, whatever theme the previous test left behind.
    applyTheme(ThemeMode::light);
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("lookField"));
    field = new OutlinedField(QStringLiteral("Altitude (ft)"), edit);
    layout->addWidget(field);
    other = new QLineEdit;
    other->setObjectName(QStringLiteral("otherField"));
    otherField = new OutlinedField(QStringLiteral("Altitude (ft)"), other);
    layout->addWidget(otherField);
    window->resize(300, 200);
    window->show();
    // Focus is given only inside the active window. Without activation, setFocus() leaves
    // hasFocus() false and the QTRY waits below time out.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void FieldLookTest::cleanup()
{
    window.reset();
    // Light is restored after the window is gone, so a test that switched to dark does not change
    // the colours the next test expects.
    applyTheme(ThemeMode::light);
}

// The bottom border in the middle of the field: the outline's colour, whatever drew it before.
void FieldLookTest::fieldOutlineFollowsEveryChangeOfState()
{
    // The last row of the field, halfway across, is where the outline's bottom edge is drawn.
    const auto bottom = [this] { return pixel(field, QPoint(field->width() / 2, field->height() - 1)); };
    // Returns an empty string on a match, so the QCOMPARE against QString() prints the seen and
    // wanted colour names when it fails.
    const auto near = [](const QColor& seen, const QColor& wanted) {
        return distance(seen, wanted) <= 6 ? QString() : seen.name() + QStringLiteral(" instead of ") + wanted.name();
    };
    // Focus goes to the other field first, so this one starts unfocused and should show the plain
    // outline colour.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(near(bottom(), currentColors().outline), QString());

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(near(bottom(), currentColors().primary), QString());

    // A hint switches the outline to the error colour even while the field has focus. Clearing the
    // hint returns it to primary, because the edit still has focus.
    field->setHint(QStringLiteral("max. 12 000"));
    QCOMPARE(near(bottom(), currentColors().error), QString());
    field->setHint(QString());
    QCOMPARE(near(bottom(), currentColors().primary), QString());

    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QCOMPARE(near(bottom(), currentColors().outline), QString());

    // The theme changes under a field that is already drawn, so its outline and fill must be
    // repainted in dark colours.
    applyTheme(ThemeMode::dark);
    QCOMPARE(near(bottom(), themeColors(ThemeMode::dark).outline), QString());
    // Six pixels above the bottom edge lies inside the fill. It is compared exactly, with no
    // tolerance.
    const QPoint inside(field->width() / 2, field->height() - 6);
    QCOMPARE(pixel(field, inside), themeColors(ThemeMode::dark).surface);

    // The dark theme's disabled fill is a veil over what lies behind.
    edit->setEnabled(false);
    // With the edit disabled, the fill must differ from the surface by more than the tolerance.
    QVERIFY(distance(pixel(field, inside), themeColors(ThemeMode::dark).surface) > 6);
    edit->setEnabled(true);
    QCOMPARE(pixel(field, inside), themeColors(ThemeMode::dark).surface);
}

// Two fields of one size and label, one focused and one not: each is drawn in its own state.
void FieldLookTest::twoFieldsOfOneSizeKeepTheirOwnLook()
{
    // With equal sizes and labels, focus is the only difference between the two drawings, so each
    // field must follow its own state.
    QCOMPARE(field->size(), otherField->size());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    const QPoint middle(field->width() / 2, field->height() - 1);
    QVERIFY(distance(pixel(field, middle), currentColors().primary) <= 6);
    QVERIFY(distance(pixel(otherField, middle), currentColors().outline) <= 6);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(distance(pixel(field, middle), currentColors().outline) <= 6);
    QVERIFY(distance(pixel(otherField, middle), currentColors().primary) <= 6);
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(FieldLookTest)
#include "test_field_look.moc"
