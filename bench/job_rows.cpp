// Drawing the job rows: one row's picture, one row through the list's handler, a repaint of a
// list of 1,000 jobs (the rows in view), every row of the 1,000, and filling the list.
// Runs on the offscreen platform unless another is set.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTreeView>
#include <memory>

#include "core/DateTime.h"
#include "core/Jobs.h"
#include "ui/DrawJobRow.h"
#include "ui/Fonts.h"
#include "ui/JobKindIcons.h"
#include "ui/ModTheme.h"
#include "ui/PictureBox.h"
#include "ui/clsLictView.h"

namespace {

constexpr int kJobs = 1000;

void FillJobs(int count) {
  tw::Jobs.clear();
  const tw::DateTime base = tw::DateFromFields({2026, 12, 18, 10, 0, 0, 0}).value();
  for (int i = 0; i < count; ++i) {
    tw::ScheduleJob job;
    job.Name = u"排程任務 " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    job.MediaType = i % 4;
    job.Enabled = i % 3 != 0;
    job.TimeType = i % 3;
    job.Interval = 1 + i % 59;
    job.LastRun = i % 5 == 0 ? 0 : base - 1;
    job.NextRun = base + i / 100.0;
    tw::Jobs.push_back(job);
  }
}

// The main window's list, created as the main window creates it, with one row per job.
struct JobList {
  JobList() {
    host.resize(641, 377);
    host.show();
    list.Create(&host, 0x4005, 0, 0, 641, 377, 20, 85, 0x20000, 9);
    list.SetStyleEx(0x20);
    list.SetAutoDraw(true);
    list.ColumnAdd(0, 620, QStringLiteral("專案名稱"));
    QObject::connect(&list, &tw::clsLictView::CustomDraw, [this](tw::LvCustomDraw* cd, int32_t& result) {
      tw::DrawJobRow(cd, result, list, tw::JobRowKey::RowNumber);
      if (cd->stage == tw::kCddsSubItemPrePaint) ++rows_drawn;
    });
    Fill();
  }
  void Fill() {
    list.Clear();
    for (size_t i = 0; i < tw::Jobs.size(); ++i) list.Add(QString());
    if (list.ListCount() > 0) list.SelectOnly(0);
  }
  tw::PictureBox host;
  tw::clsLictView list;
  int64_t rows_drawn = 0;
};

void BM_PaintOneJobRow(benchmark::State& state) {
  FillJobs(1);
  QImage surface = tw::CreateMemDC(620, 85);
  for (auto _ : state) {
    tw::PaintJobRow(surface, &tw::Jobs[0], 0, false);
    benchmark::DoNotOptimize(surface.constBits());
  }
}
BENCHMARK(BM_PaintOneJobRow)->Unit(benchmark::kMicrosecond);

void BM_DrawJobRowThroughTheHandler(benchmark::State& state) {
  FillJobs(kJobs);
  JobList jobs;
  QImage client(641, 377, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&client);
  tw::LvCustomDraw cd;
  cd.stage = tw::kCddsSubItemPrePaint;
  cd.painter = &p;
  cd.item = 1;
  cd.rect = QRect(0, 85, 620, 85);
  for (auto _ : state) {
    int32_t result = 0;
    tw::DrawJobRow(&cd, result, jobs.list, tw::JobRowKey::RowNumber);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_DrawJobRowThroughTheHandler)->Unit(benchmark::kMicrosecond);

// What the user waits for when the list is shown or scrolled: the list paints its client area,
// the rows in view each through the handler.
void BM_RepaintListOf1000Jobs(benchmark::State& state) {
  FillJobs(kJobs);
  JobList jobs;
  QWidget* client = jobs.list.hwnd()->viewport();
  int row = 0;
  for (auto _ : state) {
    jobs.list.EnsureVisible(row);
    benchmark::DoNotOptimize(client->grab());
    row = (row + 97) % kJobs;
  }
  state.counters["rows_per_repaint"] =
      static_cast<double>(jobs.rows_drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RepaintListOf1000Jobs)->Unit(benchmark::kMillisecond);

// Every one of the 1,000 rows drawn once.
void BM_PaintAll1000Rows(benchmark::State& state) {
  FillJobs(kJobs);
  QImage surface = tw::CreateMemDC(620, 85);
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) tw::PaintJobRow(surface, &tw::Jobs[static_cast<size_t>(i)], i, i == 0);
    benchmark::DoNotOptimize(surface.constBits());
  }
}
BENCHMARK(BM_PaintAll1000Rows)->Unit(benchmark::kMillisecond);

// Rebuilding the rows after the table was reloaded.
void BM_FillListWith1000Jobs(benchmark::State& state) {
  FillJobs(kJobs);
  JobList jobs;
  for (auto _ : state) {
    jobs.Fill();
    benchmark::DoNotOptimize(jobs.list.ListCount());
  }
}
BENCHMARK(BM_FillListWith1000Jobs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tw::RegisterFontSubstitutes();
  tw::LoadJobKindIcons();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tw::Jobs.clear();
  return 0;
}
