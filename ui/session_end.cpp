// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/session_end.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#if defined(Q_OS_UNIX) && !defined(Q_OS_WASM)
#define VALMORA_SESSION_SIGNALS 1
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>
#endif

namespace {

constexpr char kNoDisplay[] =
    "Valmora: Keine grafische Oberfläche erreichbar. Valmora braucht eine Desktop-Sitzung "
    "(unter Linux eine X11- oder Wayland-Anzeige, benannt durch DISPLAY oder "
    "WAYLAND_DISPLAY).\n";

#ifdef VALMORA_SESSION_SIGNALS
struct SessionSignal {
  int number;
  const char* name;
};
constexpr SessionSignal kSessionSignals[] = {
    {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

// [0] is written by the signal handler, [1] read by the event loop.
int signal_sockets[2] = {-1, -1};
// The actions the signals had before, given back at the end where ours was set.
struct sigaction previous_actions[std::size(kSessionSignals)];
bool handled[std::size(kSessionSignals)] = {};

// One line on standard error for a call that failed (errno tells why) and what the user loses:
// the program goes on without that piece of the session's end.
void SayFailed(const char* call, const char* lost) {
  std::fprintf(stderr, "Valmora: %s: %s; %s\n", call, std::strerror(errno), lost);
  std::fflush(stderr);
}

constexpr char kNoSessionEnd[] =
    "SIGTERM, SIGHUP und SIGINT (Abmelden, Terminal geschlossen, Strg+C) schließen das Fenster "
    "nicht";

// Close-on-exec and non-blocking: the handler must never wait on a full socket, nor the event
// loop on an empty one.
bool PrepareSocket(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return fcntl(fd, F_SETFD, FD_CLOEXEC) != -1 && flags != -1 &&
         fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1;
}

void CloseSockets() {
  for (int& fd : signal_sockets) {
    close(fd);
    fd = -1;
  }
}

extern "C" void OnSessionSignal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  // Async-signal-safe; a full socket already holds a byte that will close the window.
  [[maybe_unused]] const ssize_t written = write(signal_sockets[0], &byte, 1);
  errno = saved_errno;
}
#endif

QtMessageHandler previous_handler = nullptr;

void FatalInGerman(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previous_handler != nullptr) {
      previous_handler(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    return;
  }
  // Qt's warnings before it (such as "could not connect to display") have named the cause.
  std::fputs(kNoDisplay, stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

SessionEnd::SessionEnd(std::function<void()> close, QObject* parent)
    : QObject(parent), close_(std::move(close)) {
#ifdef VALMORA_SESSION_SIGNALS
  // Where a step fails, the program says so and runs on without it: a signal left unhandled
  // acts as it did before (by default it ends the process at once, the window unclosed).
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, signal_sockets) != 0) {
    SayFailed("socketpair", kNoSessionEnd);
    return;
  }
  if (!PrepareSocket(signal_sockets[0]) || !PrepareSocket(signal_sockets[1])) {
    SayFailed("fcntl", kNoSessionEnd);
    CloseSockets();
    return;
  }
  notifier_ = new QSocketNotifier(signal_sockets[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::Close);
  struct sigaction action = {};
  action.sa_handler = OnSessionSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSessionSignals); ++i) {
    handled[i] = sigaction(kSessionSignals[i].number, &action, &previous_actions[i]) == 0;
    if (!handled[i]) {
      const std::string call = std::string("sigaction(") + kSessionSignals[i].name + ")";
      const std::string lost = std::string(kSessionSignals[i].name) + " schließt das Fenster nicht";
      SayFailed(call.c_str(), lost.c_str());
    }
  }
#endif
}

SessionEnd::~SessionEnd() {
#ifdef VALMORA_SESSION_SIGNALS
  if (notifier_ == nullptr) return;
  for (std::size_t i = 0; i < std::size(kSessionSignals); ++i) {
    if (handled[i]) sigaction(kSessionSignals[i].number, &previous_actions[i], nullptr);
    handled[i] = false;
  }
  delete notifier_;
  CloseSockets();
#endif
}

void SessionEnd::Close() {
#ifdef VALMORA_SESSION_SIGNALS
  char bytes[16];
  while (read(signal_sockets[1], bytes, sizeof bytes) > 0) {
  }
#endif
  if (close_) close_();
}

bool CheckForADisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM) && !defined(Q_OS_ANDROID)
  const auto set = [](const char* name) { return !qEnvironmentVariableIsEmpty(name); };
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  bool found = false;
  if (platform.isEmpty()) {
    found = set("DISPLAY") || set("WAYLAND_DISPLAY");
  } else {
    // One or more platforms to try in turn, each with its options after a colon.
    for (const QByteArray& choice : platform.split(';')) {
      const QByteArray name = choice.split(':').constFirst().trimmed();
      if (name == "xcb") {
        found = found || set("DISPLAY");
      } else if (name.startsWith("wayland")) {
        found = found || set("WAYLAND_DISPLAY");
      } else if (!name.isEmpty()) {
        found = true;  // offscreen, vnc, eglfs, linuxfb, minimal, ...: Qt's to judge
      }
    }
  }
  if (!found) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
  }
  return found;
#else
  return true;
#endif
}

void SayInGermanWhenNoDisplayCanBeOpened() {
  previous_handler = qInstallMessageHandler(FatalInGerman);
}

void StopSayingWhenNoDisplayCanBeOpened() { qInstallMessageHandler(previous_handler); }
