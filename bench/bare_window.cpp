#include <QApplication>
#include <QTimer>
#include <QWidget>

// The baseline of start-up: a bare Qt Widgets program that opens one window and ends when it
// is first painted.
namespace {

class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    FirstPaint painted;
    window.installEventFilter(&painted);
    window.showMaximized();
    return QApplication::exec();
}
