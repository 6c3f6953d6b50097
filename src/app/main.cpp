// Tidewarden's entry point: start-up in order, then the event loop; the main window's unload
// runs the shutdown.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>

#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "core/Settings.h"
#include "main/FrmMain.h"
#include "platform/Platform.h"
#include "radio/DirectoryUrls.h"
#include "ui/JobKindIcons.h"
#include "ui/Fonts.h"

namespace {

int g_signal_pipe[2] = {-1, -1};

void OnEndSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
}

void InstallEndSignals() {
  if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // 1. The application folder becomes the current folder.
  const std::string folder = tw::AppFolder();
  if (::chdir(folder.c_str()) != 0) {
    // Carry on: every file is opened by its full path.
  }

  // 2. One instance per user and one per program folder; a second start ends at once, silently.
  tw::SingleInstanceLock instance_lock;
  if (!instance_lock.TryAcquire(folder)) return 0;

  // 4, 5. Settings.
  tw::LoadSettings(folder);
  tw::JobListPath = folder + "/JobList.dbs";
  // Temporaries of saves that a kill or a crash cut short; no other copy writes here now.
  tw::RemoveStraySaveFiles(tw::IniPath);
  tw::RemoveStraySaveFiles(tw::JobListPath);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tidewarden"));
  QApplication::setQuitOnLastWindowClosed(false);
  tw::RegisterFontSubstitutes();
  tw::LoadDirectoryUrls();

  // 6. The seven job-kind icons.
  tw::LoadJobKindIcons();
  InstallEndSignals();

  // 7, 8. The main window.
  tw::FrmMain main_window(&instance_lock);

  QSocketNotifier end_notifier(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(&end_notifier, &QSocketNotifier::activated, &main_window, [&] {
    char buf[16];
    while (::read(g_signal_pipe[0], buf, sizeof buf) > 0) {
    }
    main_window.RequestExit();
  });
  // The desktop's logout ends the event loop; the shutdown still runs, once.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &main_window,
                   [&] { main_window.Shutdown(); });

  main_window.Load();
  main_window.show();
  return QApplication::exec();
}
