// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/web_accessibility.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

// The page's side of the mirror. Its elements are numbered as the program's list of mirrored
// widgets; their events call back into the program through Module.valmoraMirror* (below).
// clang-format off
EM_JS(void, valmora_mirror_start, (), {
  const canvas = (Module.qtCanvasElements || [])[0] || document.querySelector("canvas");
  const root = document.createElement("div");
  root.id = "mirror";
  root.className = "mirror";
  root.lang = "de";
  const windowPart = document.createElement("div");
  windowPart.className = "mirror-window";
  const news = document.createElement("div");
  news.className = "mirror-news";
  news.setAttribute("role", "status");
  news.setAttribute("aria-live", "polite");
  root.append(windowPart, news);
  (canvas.parentElement || document.body).appendChild(root);
  canvas.setAttribute("aria-hidden", "true");
  const m = {
    canvas, root, windowPart, news, items: [], values: [], touch: navigator.maxTouchPoints > 0
  };
  Module.valmoraMirror = m;
  const indexOf = (element) => m.items.indexOf(element);
  // Keys go to Qt as if pressed on its canvas; what Qt takes does nothing more in the page.
  const forward = (e) => {
    const copy = new KeyboardEvent(e.type, {
      key: e.key, code: e.code, location: e.location, repeat: e.repeat,
      ctrlKey: e.ctrlKey, shiftKey: e.shiftKey, altKey: e.altKey, metaKey: e.metaKey,
      keyCode: e.keyCode, which: e.which, charCode: e.charCode,
      bubbles: true, cancelable: true });
    if (!canvas.dispatchEvent(copy)) e.preventDefault();
  };
  root.addEventListener("keydown", forward);
  root.addEventListener("keyup", forward);
  // Qt's clipboard takes copy, cut and paste from the whole document in Chromium, and from its
  // canvas elsewhere (QWasmClipboard::installEventHandlers): there the element hands the event
  // to Qt's own handler. Either way the element itself takes no cut or paste.
  const qtListensOnDocument = window.chrome !== undefined;
  for (const [type, handler] of [["copy", "qtClipboardCopyTo"], ["cut", "qtClipboardCutTo"],
                                 ["paste", "qtClipboardPasteTo"]]) {
    root.addEventListener(type, (e) => {
      if (!qtListensOnDocument && Module[handler]) {
        Module[handler](e);
        e.preventDefault();
      } else if (type !== "copy") {
        e.preventDefault();
      }
    });
  }
  root.addEventListener("focusin", (e) => {
    const index = indexOf(e.target);
    if (index >= 0 && index !== m.focusing) Module.valmoraMirrorFocused(index);
  });
  // A text set or committed at once; a composition (a dead key's accent) is the program's own,
  // from the keys it was sent, and the element shows the program's text again at its end.
  root.addEventListener("input", (e) => {
    const index = indexOf(e.target);
    if (index < 0 || e.isComposing || /Composition/.test(e.inputType || "")) return;
    Module.valmoraMirrorEdited(index, e.target.value);
  });
  root.addEventListener("compositionend", (e) => {
    const index = indexOf(e.target);
    if (index >= 0 && m.values[index] !== undefined) e.target.value = m.values[index];
  });
  root.addEventListener("click", (e) => {
    const index = indexOf(e.target);
    if (index >= 0 && e.target.localName === "button") Module.valmoraMirrorPressed(index);
  });
  // The canvas focused (a click, or the page once the program runs): the element of Qt's focus
  // takes the page's focus, so that a screen reader follows it.
  canvas.addEventListener("focus", () => {
    if (!m.touch && m.current && m.current.isConnected) m.current.focus({ preventScroll: true });
  });
});

EM_JS(void, valmora_mirror_add, (int kind, int index, int parent, const char* name,
                                 const char* description), {
  const m = Module.valmoraMirror;
  const text = UTF8ToString(name);
  const about = UTF8ToString(description);
  const id = "mirror-" + index;
  let element;
  switch (kind) {
    case 0: {
      element = document.createElement("fieldset");
      const legend = document.createElement("legend");
      legend.id = id + "-name";
      legend.textContent = text;
      element.appendChild(legend);
      element.setAttribute("aria-labelledby", legend.id);
      break;
    }
    case 1:
    case 2:
      element = document.createElement("input");
      element.type = "text";
      element.autocomplete = "off";
      element.spellcheck = false;
      element.setAttribute("aria-label", text);
      element.readOnly = kind === 2;
      break;
    case 3:
      element = document.createElement("button");
      element.type = "button";
      element.textContent = text;
      break;
    case 4:
      element = document.createElement("div");
      element.setAttribute("role", "img");
      element.setAttribute("aria-label", text);
      break;
    case 5:
      element = document.createElement("p");
      element.textContent = text;
      break;
    default: {
      element = document.createElement("div");
      element.setAttribute("role", "alertdialog");
      element.setAttribute("aria-modal", "true");
      element.setAttribute("aria-label", text);
      const message = document.createElement("p");
      message.id = id + "-text";
      message.textContent = about;
      element.appendChild(message);
      element.setAttribute("aria-describedby", message.id);
      m.windowPart.inert = true;
      break;
    }
  }
  element.id = id;
  if (about && kind !== 6) {
    const said = document.createElement("span");
    said.id = id + "-about";
    said.hidden = true;
    said.textContent = about;
    m.root.appendChild(said);
    element.setAttribute("aria-describedby", said.id);
  }
  m.items[index] = element;
  const into = parent >= 0 ? m.items[parent] : (kind === 6 ? m.root : m.windowPart);
  into.appendChild(element);
});

EM_JS(void, valmora_mirror_remove, (int index), {
  const m = Module.valmoraMirror;
  const element = m.items[index];
  if (!element) return;
  const had = element.contains(document.activeElement);
  if (element.getAttribute("role") === "alertdialog") m.windowPart.inert = false;
  element.remove();
  const about = document.getElementById(element.id + "-about");
  if (about) about.remove();
  m.items[index] = null;
  if (had && m.current && m.current.isConnected) m.current.focus({ preventScroll: true });
});

EM_JS(void, valmora_mirror_value, (int index, const char* value), {
  const m = Module.valmoraMirror;
  const element = m.items[index];
  const text = UTF8ToString(value);
  m.values[index] = text;
  if (element && element.value !== text) element.value = text;
});

// Qt's focus: the element is the one to focus, and is focused now unless something outside the
// mirror (Qt's field for the soft keyboard, the page's own parts) has the page's focus.
EM_JS(void, valmora_mirror_focus, (int index), {
  const m = Module.valmoraMirror;
  const element = m.items[index];
  if (!element) return;
  m.current = element;
  const active = document.activeElement;
  const ours = !active || active === document.body || active === m.canvas ||
               m.root.contains(active);
  if (m.touch || !ours || active === element) return;
  m.focusing = index;
  element.focus({ preventScroll: true });
  m.focusing = undefined;
});

// A widget's place in Qt's pixels, relative to its parent's element; Qt's pixel is ratio device
// pixels.
EM_JS(void, valmora_mirror_place, (int index, int x, int y, int width, int height, double ratio), {
  const element = Module.valmoraMirror.items[index];
  if (!element) return;
  const scale = ratio / (window.devicePixelRatio || 1);
  element.style.left = x * scale + "px";
  element.style.top = y * scale + "px";
  element.style.width = width * scale + "px";
  element.style.height = height * scale + "px";
});

// Said once: a new paragraph in the live region, also for the same words as the last time.
EM_JS(void, valmora_mirror_say, (const char* sentence), {
  const news = Module.valmoraMirror.news;
  const p = document.createElement("p");
  p.textContent = UTF8ToString(sentence);
  news.replaceChildren(p);
});
// clang-format on

namespace {

// The kinds of element, numbered as valmora_mirror_add takes them.
enum class Kind { kGroup = 0, kField, kResult, kButton, kPicture, kText, kDialog };

// A caption without its mnemonic's "&", as a screen reader says it: "S&chließen" is
// "Schließen".
QString WithoutMnemonic(QString caption) {
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') caption.remove(i, 1);  // "&&" keeps its second "&"
  }
  return caption;
}

// The unit of a field's accessible name "Anodenspannung Ua (V)": "V"; none for "Valmora V".
struct NameAndUnit {
  QString name;
  QString unit;
};

NameAndUnit SplitUnit(const QString& accessible_name) {
  const qsizetype open = accessible_name.lastIndexOf(QStringLiteral(" ("));
  if (open < 0 || !accessible_name.endsWith(u')')) return {accessible_name, QString()};
  return {accessible_name.left(open),
          accessible_name.mid(open + 2, accessible_name.size() - open - 3)};
}

// The overload shows as the field's text in pure red (TForm1::ShowOverload).
bool ShowsOverload(const QLineEdit& field) {
  return field.palette().color(QPalette::Text) == QColor(255, 0, 0);
}

class ScreenReaderMirror : public QObject {
 public:
  ScreenReaderMirror() : QObject(qApp) {
    valmora_mirror_start();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FollowQtsFocus(now); });
  }

  static ScreenReaderMirror*& Instance() {
    static ScreenReaderMirror* instance = nullptr;
    return instance;
  }

  // From the page: the element was focused, by a screen reader or by the browser's Tab.
  void Focused(int index) {
    QWidget* widget = WidgetAt(index);
    if (!Reachable(widget)) return;
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
  }

  // From the page: assistive technology set the field's text.
  void Edited(int index, const QString& text) {
    auto* field = qobject_cast<QLineEdit*>(WidgetAt(index));
    if (!Reachable(field) || field->text() == text) return;
    field->setText(text);
  }

  // From the page: the button was pressed by assistive technology.
  void Pressed(int index) {
    auto* button = qobject_cast<QAbstractButton*>(WidgetAt(index));
    if (Reachable(button)) button->click();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && !index_of_.contains(widget)) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
          MirrorBox(*box);
        } else if (widget->findChild<QGroupBox*>() != nullptr) {
          MirrorMainWindow(*widget);
        }
      }
    } else if (event->type() == QEvent::Hide && watched->isWidgetType()) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) Remove(box);
    } else if (event->type() == QEvent::Resize && watched == main_window_) {
      PlaceSoon();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  struct Item {
    QPointer<QWidget> widget;
    int parent;
    Kind kind;
  };

  // As a mouse or the keyboard reaches it: shown, enabled, and not behind a modal box.
  static bool Reachable(const QWidget* widget) {
    if (widget == nullptr || !widget->isEnabled() || !widget->isVisible()) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || widget->window() == modal;
  }

  QWidget* WidgetAt(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index)].widget;
  }

  int Add(Kind kind, QWidget* widget, int parent, const QString& name,
          const QString& description = QString()) {
    const int index = static_cast<int>(items_.size());
    items_.push_back({widget, parent, kind});
    index_of_.insert(widget, index);
    valmora_mirror_add(static_cast<int>(kind), index, parent, name.toStdString().c_str(),
                       description.toStdString().c_str());
    return index;
  }

  void AddField(QLineEdit* field, int parent, bool result) {
    Add(result ? Kind::kResult : Kind::kField, field, parent, field->accessibleName(),
        field->accessibleDescription());
    ShowValue(field);
    connect(field, &QLineEdit::textChanged, this, [this, field] { ShowValue(field); });
  }

  void ShowValue(QLineEdit* field) {
    const auto found = index_of_.constFind(field);
    if (found != index_of_.constEnd()) {
      valmora_mirror_value(found.value(), field->text().toStdString().c_str());
    }
  }

  // The window's parts in its tab order: each group box with its fields in the order of the
  // focus chain and its wrapped hint, the pictures after the first box (the schematic stands
  // between the boxes), then the buttons, and last the other wrapped texts (the credit).
  void MirrorMainWindow(QWidget& window) {
    main_window_ = &window;
    std::vector<QWidget*> chain;
    for (QWidget* w = window.nextInFocusChain(); w != nullptr && w != &window;
         w = w->nextInFocusChain()) {
      if ((w->focusPolicy() & Qt::TabFocus) != 0 &&
          (qobject_cast<QLineEdit*>(w) != nullptr ||
           qobject_cast<QAbstractButton*>(w) != nullptr)) {
        chain.push_back(w);
      }
    }
    QHash<QGroupBox*, int> groups;
    bool pictures_placed = false;
    const auto add_pictures = [this, &window, &pictures_placed] {
      if (pictures_placed) return;
      pictures_placed = true;
      for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->accessibleName().isEmpty() && label->text().isEmpty()) {
          Add(Kind::kPicture, label, -1, label->accessibleName(), label->accessibleDescription());
        }
      }
    };
    for (QWidget* widget : chain) {
      auto* group = qobject_cast<QGroupBox*>(widget->parentWidget());
      if (group != nullptr && !groups.contains(group)) {
        if (!groups.isEmpty()) add_pictures();
        groups.insert(group, Add(Kind::kGroup, group, -1, group->title()));
      }
      const int parent = group != nullptr ? groups.value(group) : -1;
      if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // The boxes are the inputs and then the results, which the program writes.
        AddField(field, parent, group != nullptr && groups.size() > 1);
      } else {
        add_pictures();
        Add(Kind::kButton, widget, parent,
            WithoutMnemonic(static_cast<QAbstractButton*>(widget)->text()));
      }
      if (group != nullptr && widget == LastOfGroupInChain(chain, group)) {
        for (QLabel* label : group->findChildren<QLabel*>()) {
          if (label->wordWrap()) Add(Kind::kText, label, parent, label->text());
        }
      }
    }
    add_pictures();
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (label->wordWrap() && qobject_cast<QGroupBox*>(label->parentWidget()) == nullptr) {
        Add(Kind::kText, label, -1, label->text());
      }
    }
    if (auto* calculate = window.findChild<QPushButton*>(QStringLiteral("BitBtn3"))) {
      // Connected after the calculation itself, so this runs once the results are shown.
      connect(calculate, &QPushButton::clicked, this, [this] { SayTheResults(); });
    }
    connect(&window, &QObject::destroyed, this, [this] { main_window_ = nullptr; });
    PlaceAll();
    FollowQtsFocus(QApplication::focusWidget());
  }

  static QWidget* LastOfGroupInChain(const std::vector<QWidget*>& chain, QGroupBox* group) {
    QWidget* last = nullptr;
    for (QWidget* widget : chain) {
      if (widget->parentWidget() == group) last = widget;
    }
    return last;
  }

  // The box: named by its caption, described by its whole text, with its buttons.
  void MirrorBox(QMessageBox& box) {
    const int dialog = Add(Kind::kDialog, &box, -1, box.windowTitle(), box.text());
    for (QAbstractButton* button : box.buttons()) {
      Add(Kind::kButton, button, dialog, WithoutMnemonic(button->text()));
    }
    PlaceAll();
    FollowQtsFocus(QApplication::focusWidget());
  }

  void Remove(QWidget* window) {
    const auto found = index_of_.constFind(window);
    if (found == index_of_.constEnd()) return;
    const int index = found.value();
    index_of_.remove(window);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].parent == index) index_of_.remove(items_[i].widget);
    }
    valmora_mirror_remove(index);
  }

  void FollowQtsFocus(QWidget* now) {
    if (now == nullptr) return;
    const auto found = index_of_.constFind(now);
    if (found == index_of_.constEnd()) return;
    Place(found.value());
    valmora_mirror_focus(found.value());
  }

  void PlaceSoon() {
    if (placing_) return;
    placing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          placing_ = false;
          PlaceAll();
        },
        Qt::QueuedConnection);
  }

  void PlaceAll() {
    for (std::size_t i = 0; i < items_.size(); ++i) Place(static_cast<int>(i));
  }

  // Over the widget's place on the canvas, relative to the parent's element.
  void Place(int index) {
    const Item& item = items_[static_cast<std::size_t>(index)];
    QWidget* widget = item.widget;
    if (widget == nullptr || !index_of_.contains(widget)) return;
    QPoint at = OnTheScreen(*widget);
    if (item.parent >= 0) {
      if (QWidget* parent = items_[static_cast<std::size_t>(item.parent)].widget) {
        at -= OnTheScreen(*parent);
      }
    }
    valmora_mirror_place(index, at.x(), at.y(), widget->width(), widget->height(),
                         widget->devicePixelRatioF());
  }

  static QPoint OnTheScreen(const QWidget& widget) {
    const QWidget* window = widget.window();
    QPoint at = widget.mapTo(window, QPoint(0, 0)) + window->geometry().topLeft();
    if (const QScreen* screen = window->screen()) at -= screen->geometry().topLeft();
    return at;
  }

  // "Berechnet: Anodenspannung Ua 125 V, …", the results in the window's tab order, and the
  // overload in words. Nothing after a failure, whose box says it.
  void SayTheResults() {
    if (QApplication::activeModalWidget() != nullptr || main_window_ == nullptr) return;
    QStringList parts;
    bool overload = false;
    for (const Item& item : items_) {
      auto* field = qobject_cast<QLineEdit*>(item.widget);
      if (item.kind != Kind::kResult || field == nullptr || field->text().isEmpty()) continue;
      const NameAndUnit named = SplitUnit(field->accessibleName());
      QString part = named.name + u' ' + field->text();
      if (!named.unit.isEmpty()) part += u' ' + named.unit;
      parts.append(part);
      overload = overload || ShowsOverload(*field);
    }
    if (parts.isEmpty()) return;
    QString sentence = QStringLiteral("Berechnet: ") + parts.join(QStringLiteral(", ")) + u'.';
    if (overload) sentence += QStringLiteral(" Die Röhre ist überlastet.");
    valmora_mirror_say(sentence.toStdString().c_str());
  }

  std::vector<Item> items_;
  QHash<QWidget*, int> index_of_;
  QPointer<QWidget> main_window_;
  bool placing_ = false;
};

void MirrorFocused(int index) {
  if (ScreenReaderMirror* mirror = ScreenReaderMirror::Instance()) {
    QMetaObject::invokeMethod(mirror, [mirror, index] { mirror->Focused(index); });
  }
}

void MirrorEdited(int index, const std::string& text) {
  if (ScreenReaderMirror* mirror = ScreenReaderMirror::Instance()) {
    const QString value = QString::fromStdString(text);
    QMetaObject::invokeMethod(mirror, [mirror, index, value] { mirror->Edited(index, value); });
  }
}

void MirrorPressed(int index) {
  if (ScreenReaderMirror* mirror = ScreenReaderMirror::Instance()) {
    QMetaObject::invokeMethod(
        mirror, [mirror, index] { mirror->Pressed(index); }, Qt::QueuedConnection);
  }
}

EMSCRIPTEN_BINDINGS(valmora_mirror) {
  emscripten::function("valmoraMirrorFocused", &MirrorFocused);
  emscripten::function("valmoraMirrorEdited", &MirrorEdited);
  emscripten::function("valmoraMirrorPressed", &MirrorPressed);
}

}  // namespace

void MirrorTheWindowsForScreenReaders() {
  if (ScreenReaderMirror::Instance() == nullptr) {
    ScreenReaderMirror::Instance() = new ScreenReaderMirror();
  }
}
