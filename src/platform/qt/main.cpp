// stavrix: the program with windows (filled in with the dialog layer).
#include <QApplication>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
