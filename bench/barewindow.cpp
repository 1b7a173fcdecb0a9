// bench_startup's baseline: a main window of the given size (width height), shown as the program
// shows its own, with one line of text in it, so that it loads the fonts as any window with text does.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tallowmere"), &window));
    const QStringList args = QCoreApplication::arguments();
    window.resize(args.value(1, QStringLiteral("1247")).toInt(),
                  args.value(2, QStringLiteral("628")).toInt());
    window.show();
    return app.exec();
}
