// The floor of the start-up benchmark: a bare Qt program, linked with Qt
// Widgets alone, that shows one empty window and ends as soon as it is shown.
#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    std::fflush(nullptr);
    std::_Exit(0);
}
