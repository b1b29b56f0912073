// The floor of the start-up benchmark: the least a Qt Widgets program does to show a window of
// the application's size with some text. Prints the same marker as the application once drawn.

#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
class FirstFrameProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done) {
            done = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("AVELKO_FIRST_FRAME\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done = false;
};
}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(450, 800);
    window.setWindowTitle(QStringLiteral("Avelko"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Calcul des Performances"));
    layout->addWidget(label);
    label->installEventFilter(new FirstFrameProbe(&window));
    window.show();
    return application.exec();
}
