// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "calc/failure.h"
#include "calc/number_settings.h"
#include "ui/application.h"
#include "ui/session_end.h"
#include "ui/unit1.h"
#include "ui/window_placement.h"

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

#ifdef Q_OS_UNIX
// For its lifetime, what the process writes to standard error goes into a file.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    file_.open();
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(file_.handle(), STDERR_FILENO);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QString Text() {
    std::fflush(stderr);
    file_.seek(0);
    return QString::fromUtf8(file_.readAll());
  }

 private:
  QTemporaryFile file_;
  int saved_ = -1;
};

// For its lifetime, the process can open no further file descriptor: the limit is set to the
// lowest free one.
class NoFreeDescriptor {
 public:
  NoFreeDescriptor() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowest_free = open("/dev/null", O_RDONLY);
    close(lowest_free);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(lowest_free);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  ~NoFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_ = {};
};
#endif

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void sharedFontAndIcon();
  void failureEscapingAnEventIsShownAndTheLoopGoesOn();
  void localeChangeReadsTheSettingsAgain();
  void qtOptionsOnTheCommandLineHaveNoEffect();
#ifdef Q_OS_UNIX
  void sessionEndClosesTheWindow_data();
  void sessionEndClosesTheWindow();
  void sessionEndWithoutSocketsSaysSoAndLeavesTheSignals();
#endif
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

// Qt's own options, each of which would change the window or the platform if Qt saw it.
char* const kQtOptions[] = {
    const_cast<char*>("-reverse"),
    const_cast<char*>("-geometry"),
    const_cast<char*>("300x200+0+0"),
    const_cast<char*>("-qwindowgeometry"),
    const_cast<char*>("300x200+0+0"),
    const_cast<char*>("-qwindowtitle"),
    const_cast<char*>("Fremd"),
    const_cast<char*>("-style"),
    const_cast<char*>("fusion"),
    const_cast<char*>("-platform"),
    const_cast<char*>("minimal"),
    const_cast<char*>("-stylesheet"),
    const_cast<char*>("/nonexistent.qss"),
    const_cast<char*>("-widgetcount"),
};
constexpr int kQtOptionCount = static_cast<int>(std::size(kQtOptions));

void ApplicationTest::qtOptionsOnTheCommandLineHaveNoEffect() {
  QCOMPARE(QCoreApplication::arguments().size(), 1);
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  QVERIFY(QApplication::style()->inherits("ValmoraStyle"));
  QVERIFY(qApp->styleSheet().isEmpty());

  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QCOMPARE(form.windowTitle(), QStringLiteral("Valmora"));
  QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
  QCOMPARE(form.frameGeometry(),
           QRect(FirstPlacement(form.screen()->virtualSize()), QSize(811, 436)));
}

#ifdef Q_OS_UNIX
void ApplicationTest::sessionEndClosesTheWindow_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM, a log-off") << SIGTERM;
  QTest::newRow("SIGHUP, the terminal closed") << SIGHUP;
  QTest::newRow("SIGINT, Ctrl+C") << SIGINT;
}

// The signal reaches the event loop, which closes the window; the process lives on. Without
// the handler the signal would end this test's process.
void ApplicationTest::sessionEndClosesTheWindow() {
  QFETCH(int, signal);
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  struct sigaction before = {};
  QCOMPARE(sigaction(signal, nullptr, &before), 0);
  int closes = 0;
  {
    const SessionEnd session_end([&form, &closes] {
      ++closes;
      form.close();
    });
    QCOMPARE(std::raise(signal), 0);
    QTRY_VERIFY(!form.isVisible());
    QTest::qWait(50);
    QCOMPARE(closes, 1);
    // A second signal closes again; nothing else happens.
    QCOMPARE(std::raise(signal), 0);
    QTRY_COMPARE(closes, 2);
  }
  // Afterwards the signal has its action from before again.
  struct sigaction after = {};
  QCOMPARE(sigaction(signal, nullptr, &after), 0);
  QVERIFY(after.sa_handler == before.sa_handler);
}

// Where the socket pair cannot be made (here no descriptor is free), one line on standard error
// says so, and no signal's action changes: the program runs on, and a signal acts as before.
void ApplicationTest::sessionEndWithoutSocketsSaysSoAndLeavesTheSignals() {
  constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
  struct sigaction before[std::size(kSignals)] = {};
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    QCOMPARE(sigaction(kSignals[i], nullptr, &before[i]), 0);
  }
  StandardErrorCapture captured;
  std::optional<SessionEnd> session_end;
  {
    const NoFreeDescriptor no_descriptor;
    session_end.emplace([] {});
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction now = {};
    QCOMPARE(sigaction(kSignals[i], nullptr, &now), 0);
    QVERIFY(now.sa_handler == before[i].sa_handler);
  }
  session_end.reset();
  const QString text = captured.Text();
  QVERIFY2(text.startsWith(QStringLiteral("Valmora: socketpair: ")), qPrintable(text));
  QVERIFY2(text.endsWith(QStringLiteral(
               "; SIGTERM, SIGHUP und SIGINT (Abmelden, Terminal geschlossen, Strg+C) "
               "schließen das Fenster nicht\n")),
           qPrintable(text));
  QCOMPARE(text.count(u'\n'), 1);
}
#endif

// The application object is handed the test's path followed by Qt's own options, as the
// program would be started with them; the test itself takes its usual arguments.
int main(int argc, char* argv[]) {
  std::vector<char*> with_options{argv[0]};
  with_options.insert(with_options.end(), std::begin(kQtOptions), std::end(kQtOptions));
  with_options.push_back(nullptr);
  int with_options_count = 1 + kQtOptionCount;
  ValmoraApplication app(with_options_count, with_options.data());
  // The arguments are left as they were given.
  if (with_options_count != 1 + kQtOptionCount || with_options[1] != kQtOptions[0]) return 1;
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
