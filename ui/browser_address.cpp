// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/browser_address.h"

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "ui/error_display.h"
#include "ui/stage_link.h"

// Replaces the address's fragment, without a new history entry and without "hashchange"; an
// address the browser refuses (Chromium takes up to 2 MB) is left without a fragment.
// clang-format off
EM_JS(void, valmora_replace_fragment, (const char* fragment, int length), {
  const href = location.href;
  const cut = href.indexOf("#");
  const page = cut < 0 ? href : href.substring(0, cut);
  try {
    history.replaceState(history.state, "", page + "#" + UTF8ToString(fragment, length));
  } catch (e) {
    try { history.replaceState(history.state, "", page); } catch (ignored) {}
  }
});
// clang-format on

namespace {

QPointer<QWidget>& Form() {
  static QPointer<QWidget> form;
  return form;
}

void OpenTheAddressesLink() {
  static bool waiting_for_the_box = false;
  if (waiting_for_the_box || Form() == nullptr) return;
  // While the error box is up the window takes no input: a link waits until it is dismissed,
  // and the address's fragment of that moment is opened.
  if (QWidget* box = QApplication::activeModalWidget()) {
    waiting_for_the_box = true;
    QObject::connect(
        box, &QObject::destroyed, qApp,
        [] {
          waiting_for_the_box = false;
          OpenTheAddressesLink();
        },
        Qt::QueuedConnection);
    return;
  }
  const std::string fragment = emscripten::val::global("location")["hash"].as<std::string>();
  OpenStageLink(*Form(), fragment);
}

void WriteTheAddress() {
  if (Form() == nullptr) return;
  const std::string fragment = StageLinkOf(*Form());
  valmora_replace_fragment(fragment.data(), static_cast<int>(fragment.size()));
}

// Called by the page on "hashchange", outside Qt's event handling: the link is opened from
// Qt's event loop.
void AddressChanged() {
  QMetaObject::invokeMethod(
      qApp, [] { ShowFailuresOf(OpenTheAddressesLink); }, Qt::QueuedConnection);
}

EMSCRIPTEN_BINDINGS(valmora_address) {
  emscripten::function("valmoraAddressChanged", &AddressChanged);
}

}  // namespace

void KeepTheStageInTheAddress(QWidget& form) {
  Form() = &form;
  if (auto* calculate = form.findChild<QPushButton*>(QStringLiteral("BitBtn3"))) {
    // Connected after the calculation itself, so this runs once the results or the box are shown.
    QObject::connect(calculate, &QPushButton::clicked, &form,
                     [] { ShowFailuresOf(WriteTheAddress); });
  }
  EM_ASM(window.addEventListener(
      "hashchange", function() { Module["valmoraAddressChanged"](); }););
  AddressChanged();
}
