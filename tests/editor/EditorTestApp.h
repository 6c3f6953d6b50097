#pragma once
// The one QApplication of the editor tests, made by the first test that needs it.
#include <QApplication>

namespace tw {

inline void EnsureApp() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "editor_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace tw
