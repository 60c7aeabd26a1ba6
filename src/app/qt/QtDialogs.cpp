#include "app/qt/QtDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace twk {

bool HeadlessPlatform() {
  const QString p = QGuiApplication::platformName();
  return p == "offscreen" || p == "minimal";
}

QWidget* BoxParent(QWidget* mainWindow) {
  if (mainWindow == nullptr || mainWindow->isEnabled()) return mainWindow;
  // The main window is disabled while one of its windows is up (the about
  // box): a box over it would be disabled with it, so it goes over that
  // window.
  QWidget* active = QApplication::activeWindow();
  return active != nullptr && active->isEnabled() ? active : nullptr;
}

QString MessageBoxText(const std::string& text) {
  // The word joiner (U+2060) forbids a line break on either side of it:
  // one after every '/' of a word that holds one keeps a path whole.
  constexpr QChar kWordJoiner(0x2060);
  const QString in = QString::fromLatin1(text);
  QString out;
  out.reserve(in.size() + 8);
  qsizetype wordStart = 0;
  for (qsizetype i = 0; i <= in.size(); ++i) {
    if (i < in.size() && !in.at(i).isSpace()) continue;
    const QString word = in.mid(wordStart, i - wordStart);
    if (word.contains('/')) {
      for (qsizetype k = 0; k < word.size(); ++k) {
        out += word.at(k);
        if (word.at(k) == '/' && k + 1 < word.size()) out += kWordJoiner;
      }
    } else {
      out += word;
    }
    if (i < in.size()) out += in.at(i);
    wordStart = i + 1;
  }
  return out;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                            MsgButtons buttons, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  // A message box has a title, a system menu and a close box: nothing to
  // minimise or maximise.
  box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint);
  box->setWindowTitle(QString::fromLatin1(caption));
  box->setTextFormat(Qt::PlainText);
  box->setText(MessageBoxText(text));
  switch (icon) {
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::None: break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box->setDefaultButton(QMessageBox::Ok);
      break;
    case MsgButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  return box;
}

MsgAnswer QtDialogs::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                MsgButtons buttons) {
  if (HeadlessPlatform()) return headless_.MessageBox(text, caption, icon, buttons);
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, caption, icon, buttons, BoxParent(parent_));
  switch (box->exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;  // also the close box / Escape
  }
}

void QtFatalReporter::Report(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", ProgramFileName().c_str(), text.c_str());
  std::fflush(stderr);
  if (qApp && !HeadlessPlatform()) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(ProgramFileName()),
                    QString::fromLatin1(text), QMessageBox::Ok);
    box.exec();
  }
  std::_Exit(kFatalExitStatus);
}

}  // namespace twk
