// Tidewarden's entry point: start-up in order, then the event loop; the main window's unload
// runs the shutdown.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/FileWrite.h"
#include "core/Jobs.h"
#include "app/JobEditorAdapter.h"
#include "app/RunningControl.h"
#include "app/SchedulerBus.h"
#include "core/CommandLine.h"
#include "core/Settings.h"
#include "core/Translate.h"
#include "main/FrmMain.h"
#include "main/Mpris.h"
#include "platform/DisplayPlatform.h"
#include "platform/InstanceChannel.h"
#include "platform/Platform.h"
#include "radio/DirectoryUrls.h"
#include "radio/frmRadioList.h"
#include "ui/JobKindIcons.h"
#include "ui/DialogsAboveClock.h"
#include "ui/Fonts.h"
#include "ui/Language.h"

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

// Tells the user, once, of a problem found at start-up. Not modal: the jobs run whether or not
// the user has read it.
void ShowStartProblem(const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tidewarden"), text,
                              QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

}  // namespace

int main(int argc, char** argv) {
  // One allocator arena for every thread: the player's threads come and go with each player,
  // and what they freed in arenas of their own stayed resident (over 40 MiB more after a day of
  // plays); in the one arena it is given back when the player is ended.
  ::mallopt(M_ARENA_MAX, 1);
  // The command line: --hidden (the autostart entry passes it) starts in the tray; an action
  // goes to the running program, or to the files when none runs.
  std::vector<std::string> args(argv + 1, argv + argc);
  tw::InstallCommandLineLanguage();
  const auto parsed = tw::ParseCommandLine(args);
  if (const auto* usage = std::get_if<tw::UsageError>(&parsed)) {
    return tw::PrintReply({tw::kUsageExitStatus, {}, usage->message + u"\n"});
  }
  tw::Command command = std::get<tw::Command>(parsed);
  tw::MakeMusicPathAbsolute(args, command);
  if (command.action == tw::CommandAction::Help) return tw::PrintReply({0, tw::UsageText(), {}});
  if (command.action == tw::CommandAction::Version) return tw::PrintReply({0, tw::VersionText(), {}});
  const bool start_hidden = command.hidden;

  // 1. The application folder, created when missing, becomes the current folder.
  const std::string folder = tw::AppFolder();
  tw::MakePrivateFolders(folder);
  if (::chdir(folder.c_str()) != 0) {
    // Carry on: every file is opened by its full path.
  }

  // 2. One instance per user and one per program folder; a second start asks the running one
  // to show its main window, then ends at once, silently.
  tw::SingleInstanceLock instance_lock;
  if (!instance_lock.TryAcquire(folder)) {
    if (command.action != tw::CommandAction::Start) {
      const auto answer = tw::AskInstance(tw::InstanceChannelPath(), args, std::chrono::seconds(10));
      if (!answer) return tw::PrintReply({1, {}, TW_TR("tw::main", "執行中的 Tidewarden 沒有回應。") + u"\n"});
      return tw::PrintReply(tw::ReplyOf(*answer));
    }
    tw::AskToShowMainWindow(tw::InstanceChannelPath(), std::chrono::milliseconds(1000));
    return 0;
  }
  if (command.action != tw::CommandAction::Start) {
    // No program runs: the command on the files, under the folder lock just taken.
    tw::JobListPath = folder + "/JobList.dbs";
    return tw::PrintReply(tw::RunOnFiles(command));
  }
  tw::InstanceChannel channel;
  channel.Listen(tw::InstanceChannelPath());

  // 4, 5. Settings; a folder without Setting.ini gets the shipped one first.
  const bool folder_usable = tw::PrepareAppFolder(folder, tw::ShippedSettingsPath());
  tw::LoadSettings(folder);
  tw::JobListPath = folder + "/JobList.dbs";
  // Temporaries of saves that a kill or a crash cut short; no other copy writes here now.
  tw::RemoveStraySaveFiles(tw::IniPath);
  tw::RemoveStraySaveFiles(tw::JobListPath);
  tw::RemoveStraySaveFiles(folder + "/Snooze.dat");

  // On a Wayland session: XWayland where there is one (window places and stay-on-top need it),
  // else natively; the user's own QT_QPA_PLATFORM stands.
  if (const tw::PlatformChoice platform = tw::ChooseDisplayPlatform(tw::CurrentDisplayEnvironment());
      !platform.qpa_platform.empty()) {
    ::setenv("QT_QPA_PLATFORM", platform.qpa_platform.c_str(), 1);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tidewarden"));
  QApplication::setQuitOnLastWindowClosed(false);
  tw::RegisterFontSubstitutes();
  // The program's texts and Qt's own (the standard buttons) in the language asked for.
  tw::InstallLanguage();
  tw::KeepDialogsAboveClock();
  tw::LoadDirectoryUrls();

  // 6. The seven job-kind icons.
  tw::LoadJobKindIcons();
  InstallEndSignals();

  // 7, 8. The main window.
  tw::FrmMain main_window(&instance_lock);
  main_window.StartHidden = start_hidden;
  // The folder's own message says it all: no further one for each save that fails there.
  main_window.TellSaveProblems = folder_usable;
  // The job editor, opened from the main window's new button and its list's menu.
  tw::JobEditorAdapter job_editor(main_window);
  main_window.SetJobEditor(&job_editor);
  // Its station chooser is the radio directory window.
  job_editor.SetStationChooser(&tw::frmRadioList::ChooseStation);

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

  // A second start asks for the main window (restored, raised, on the task bar) or hands over
  // its command; the session bus offers the same commands and the media player controls.
  const std::function<void()> show_main_window = [&] { main_window.ShowFromElsewhere(); };
  tw::RunningControl control(main_window);
  std::unique_ptr<QSocketNotifier> show_notifier;
  if (channel.fd() >= 0) {
    show_notifier = std::make_unique<QSocketNotifier>(channel.fd(), QSocketNotifier::Read);
    QObject::connect(show_notifier.get(), &QSocketNotifier::activated, &main_window,
                     [&] { control.ServeChannel(channel, *show_notifier, show_main_window); });
  }

  main_window.Load();
  // Without a session bus the program runs without these.
  tw::SchedulerBus scheduler_bus(control);
  scheduler_bus.Register(QDBusConnection::sessionBus());
  tw::MprisPlayer media_controls(main_window);
  media_controls.Register(QDBusConnection::sessionBus());
  main_window.ShowAtStart();

  if (!folder_usable) {
    ShowStartProblem(
        QCoreApplication::translate("tw::main", "無法建立或寫入程式資料夾：\n%1\n\n程式會繼續執行，但設定與工作清單的變更將無法儲存。")
            .arg(QString::fromStdString(folder)));
  }
  if (const auto problem = tw::TakeSettingsFileProblem()) {
    ShowStartProblem(QString::fromStdU16String(tw::SettingsFileProblemText(*problem)));
  }
  return QApplication::exec();
}
