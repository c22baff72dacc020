#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "calc/failure.h"
#include "calc/number_settings.h"
#include "ui/application.h"

namespace {

// An object whose handling of a user event fails, as a slot or event handler of ours might.
class FailingReceiver : public QObject {
 public:
  static constexpr QEvent::Type kFail = QEvent::User;
  int handled = 0;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != kFail) return QObject::event(event);
    ++handled;
    throw calc::ArithmeticError::ZeroDivide();
  }
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void sharedFontAndIcon();
  void failureEscapingAnEventIsShownAndTheLoopGoesOn();
  void localeChangeReadsTheSettingsAgain();
};

void ApplicationTest::initTestCase() {
  QApplication::setApplicationDisplayName(QStringLiteral("Valmora"));
}

void ApplicationTest::sharedFontAndIcon() {
  const QFont font = QApplication::font();
  QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans Condensed"));
  QCOMPARE(font.pointSize(), 8);
  QVERIFY(!font.bold());  // the main window sets bold for itself, the About box stays regular
  QVERIFY(!QApplication::windowIcon().isNull());
  QCOMPARE(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
}

void ApplicationTest::failureEscapingAnEventIsShownAndTheLoopGoesOn() {
  FailingReceiver receiver;
  QStringList shown;
  auto* answer = new QTimer(this);
  answer->setInterval(10);
  connect(answer, &QTimer::timeout, this, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    shown << box->windowTitle() + u'|' + box->text();
    box->accept();
  });
  answer->start();

  // Delivered by the event loop, twice: each failure gives its box, and the loop goes on.
  QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::kFail));
  QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::kFail));
  QTRY_COMPARE(receiver.handled, 2);
  QTRY_COMPARE(shown.size(), 2);
  QCOMPARE(shown[0], QStringLiteral("Valmora|Gleitkommadivision durch Null."));
  QCOMPARE(shown[1], shown[0]);
  delete answer;
}

void ApplicationTest::localeChangeReadsTheSettingsAgain() {
  // A mark no locale uses, so that only a new reading can replace it.
  calc::TheNumberSettings().DecimalMark = ';';
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
  const QString system_mark = QLocale::system().decimalPoint();
  QCOMPARE(QString(QChar(calc::TheNumberSettings().DecimalMark)), system_mark);
}

int main(int argc, char* argv[]) {
  ValmoraApplication app(argc, argv);
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
