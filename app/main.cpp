#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel w("Kovrin Accounting System 2.8");
    w.show();
    return app.exec();
}
