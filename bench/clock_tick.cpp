// One second of the desktop clock: the six time digits copied from the strip and the dial drawn,
// first on plain images, then through the window (offscreen) with its boxes and dial painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>

#include "clock/ClockFace.h"
#include "clock/FrmTime.h"
#include "ui/FormRuntime.h"

namespace {

void BM_ClockTickDrawing(benchmark::State& state) {
  const QImage strip = tw::DigitStrip();
  QImage hours = tw::GhostDigits(strip, 2), minutes = hours, seconds = hours;
  QImage surface(270, 60, QImage::Format_ARGB32_Premultiplied);
  int tick = 0;
  for (auto _ : state) {
    const int h = (tick / 3600) % 24, m = (tick / 60) % 60, s = tick % 60;
    for (auto [box, value] : {std::pair{&hours, h}, std::pair{&minutes, m}, std::pair{&seconds, s}}) {
      const tw::DigitPair d = tw::SplitDigits(value);
      tw::DrawDigit(strip, *box, d.tens, 1, 1);
      tw::DrawDigit(strip, *box, d.ones, 1, 2);
    }
    tw::DrawDial(surface, 36, h, m, s);
    benchmark::DoNotOptimize(surface.constBits());
    ++tick;
  }
}
BENCHMARK(BM_ClockTickDrawing);

void BM_FrmTimeTick(benchmark::State& state) {
  int tick = 0;
  const QDateTime start(QDate(2026, 12, 18), QTime(9, 5, 7));
  tw::FrmTime::Now = [&] { return start.addSecs(tick); };
  tw::FrmTime* clock = tw::ShowDesktopClock();
  for (auto _ : state) {
    clock->Tick();
    QCoreApplication::processEvents();  // the boxes and the dial painted
    ++tick;
  }
  tw::FrmTime::FadePause = [](int) {};
  tw::UnloadDesktopClock();
}
BENCHMARK(BM_FrmTimeTick);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
