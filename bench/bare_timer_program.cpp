// The least a Qt program that wakes 20 times a second costs: an empty window
// shown on the display it is given and a 50 ms timer whose ticks do nothing.
// The baseline of the reading CPU benchmark; it runs until it is ended.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.show();
  int ticks = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();
  return app.exec();
}
