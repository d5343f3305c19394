// An exception escaping a handler is reported and the program goes on.
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "ondrix/mainwindow/windows/application.h"

using namespace ondrix::ui;

namespace {

// Each User event is counted before the handler throws, so the final count shows both posted
// events were delivered despite the failures. Any other event type falls through to QObject's own
// handling.
class Throwing : public QObject {
 public:
  int events = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++events;
    throw std::runtime_error("handler failed");
  }
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 public:
  explicit ApplicationTest(OndrixApplication& app) : app_(app) {}

 private slots:
  void exceptionIsShownAndTheLoopGoesOn() {
    QStringList shown;
    // Swaps the reporter for a collector so the reported texts can be compared. The lambda
    // captures `shown` by reference, so it must not fire after this slot returns.
    app_.reportException = [&](const QString& text) { shown << text; };
    Throwing target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    bool later = false;
    // The zero-delay timer runs on a later pass of the event loop. Seeing `later` set therefore
    // shows the loop kept dispatching after the throws.
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, 120000);  // the loop went on past both failures
    QCOMPARE(target.events, 2);
    QCOMPARE(shown, (QStringList{"handler failed", "handler failed"}));
  }

 private:
  OndrixApplication& app_;
};

// The application is built before the test object, which keeps a reference to it for the whole of
// qExec.
int main(int argc, char** argv) {
  OndrixApplication app(argc, argv);
  ApplicationTest test(app);
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
