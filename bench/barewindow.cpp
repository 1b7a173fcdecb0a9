// bench_startup's baseline: an empty main window of the given size (width height), shown as the
// program shows its own.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    const QStringList args = QCoreApplication::arguments();
    window.resize(args.value(1, QStringLiteral("1247")).toInt(),
                  args.value(2, QStringLiteral("628")).toInt());
    window.show();
    return app.exec();
}
