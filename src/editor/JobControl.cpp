/*
 * Answers commands on the shared table Jobs with a status, an output text and an error text. Do
 * routes a parsed command to the matching operation, and those that take a name turn it into a
 * table position through Find. Adding, removing and switching a job first ask Blocked, then copy
 * the table, change Jobs in place and hand the copy to SaveOrUndo, which keeps the change or puts
 * the copy back. Listing reads Jobs directly and works while the editor is open.
 */
#include "editor/JobControl.h"

#include <algorithm>

#include "core/NextRun.h"
#include "core/Number.h"
#include "core/RepeatText.h"
#include "core/Text.h"
#include "core/Translate.h"
#include "editor/FrmSetRules.h"

namespace tw {

namespace {

CommandReply Ok(std::u16string out = {}) { return {0, std::move(out), {}}; }
// Adds the closing line break itself, so callers pass the message without one; Ok adds nothing,
// and its callers bring their own.
CommandReply Refused(std::u16string err) { return {1, {}, std::move(err) + u"\n"}; }

JobListing ListingOf(const ScheduleJob& job) {
  return {job.Name, MediaKindText(job.MediaType), IsoDateTimeText(job.NextRun),
          RepeatText(job.TimeType, job.Interval), job.Enabled};
}

// TAB and line breaks would cut the job's line in the file; they become spaces there, and so
// here, so that the table in memory holds what the file will.
std::u16string AsFieldText(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  // Trimming comes after the replacement, so a name made up of tabs alone ends up empty and
  // NameProblem can refuse it.
  return TrimSpaces(text);
}

}  // namespace

std::u16string JobControl::EditorOpenText() { return TW_TR("tw::JobControl", "排程編輯視窗開啟中"); }

JobControl::JobControl(Hooks hooks) : hooks_(std::move(hooks)) {
  // Only save gets a default, because SaveOrUndo calls it untested; the other hooks may stay empty
  // and are tested before use.
  if (!hooks_.save) hooks_.save = [] { return SaveJobs(); };
}

std::u16string JobControl::ListingLine(const JobListing& job) {
  return job.name + u'\t' + job.kind + u'\t' + Utf8ToUtf16(job.next_run) + u'\t' + job.repeat +
         u'\t' + (job.enabled ? TW_TR("tw::JobControl", "啟用") : TW_TR("tw::JobControl", "停用"));
}

std::vector<JobListing> JobControl::List() const {
  std::vector<JobListing> out;
  for (const ScheduleJob& job : Jobs) {
    if (!job.Deleted) out.push_back(ListingOf(job));
  }
  return out;
}

std::optional<JobListing> JobControl::Next() const {
  const ScheduleJob* next = nullptr;
  for (const ScheduleJob& job : Jobs) {
    if (job.Deleted || !job.Enabled) continue;
    // The strict comparison keeps the earlier table entry when two jobs share the same next run.
    if (next == nullptr || job.NextRun < next->NextRun) next = &job;
  }
  if (next == nullptr) return std::nullopt;
  return ListingOf(*next);
}

JobControl::Found JobControl::Find(const std::u16string& name) const {
  std::vector<size_t> matches;
  for (size_t i = 0; i < Jobs.size(); ++i) {
    // Positions count removed entries too, so they index Jobs directly and are not row numbers of
    // a listing.
    if (!Jobs[i].Deleted && SameJobName(Jobs[i].Name, name)) matches.push_back(i);
  }
  // The name as written picks one among names that differ only in letter case.
  if (matches.size() > 1) {
    std::vector<size_t> exact;
    for (const size_t i : matches) {
      if (Jobs[i].Name == name) exact.push_back(i);
    }
    // With jobs "Tea" and "tea", asking for "tea" leaves one match, while "TEA" has no exact match
    // and both stay, to be listed in the refusal.
    if (exact.size() == 1) matches = exact;
  }
  if (matches.size() == 1) return {matches.front(), {}};
  if (matches.empty()) return {std::nullopt, Refused(Arg(TW_TR("tw::JobControl", "找不到排程「%1」。"), {name}))};
  const int count = static_cast<int>(matches.size());
  const std::u16string several = TW_TR_N("tw::JobControl", "有 %n 個排程符合「%1」，請改用能區分它們的名稱：", nullptr, count);
  std::u16string text = Arg(several, {name});
  for (const size_t i : matches) text += u"\n" + ListingLine(ListingOf(Jobs[i]));
  return {std::nullopt, Refused(text)};
}

std::optional<CommandReply> JobControl::Blocked() const {
  // Without an editor_open hook the table counts as free.
  if (hooks_.editor_open && hooks_.editor_open()) return Refused(EditorOpenText());
  return std::nullopt;
}

// The caller must copy the table before its change and pass that copy here. The changed hook runs
// only after a successful save, so a change that was undone is not announced.
CommandReply JobControl::SaveOrUndo(std::vector<ScheduleJob> before, std::u16string done) {
  const SaveResult saved = hooks_.save();
  if (!saved) {
    Jobs = std::move(before);
    return Refused(Arg(TW_TR("tw::JobControl", "無法寫入排程檔案 JobList.dbs（%1），變更未儲存。"), {SaveErrorText(saved.error)}));
  }
  if (hooks_.changed) hooks_.changed();
  return Ok(std::move(done));
}

CommandReply JobControl::Add(AddRequest request) {
  if (auto blocked = Blocked()) return *blocked;
  // Read once, so that the check of a single run and the computed next run use the same moment.
  const DateTime now = hooks_.clock ? hooks_.clock() : tw::Now();
  const EveryRule& every = request.every;
  // The editor's checks, in its order.
  if (const auto problem = RepeatProblem(every.time_type, every.count, every.days_mask, request.at, now)) {
    return Refused(*problem);
  }
  ScheduleJob job;
  job.Index = -1;
  job.TimeType = every.time_type;
  if (every.time_type == kTimeWeekdays) {
    // Bits outside the seven days are dropped before the mask is stored as the interval.
    job.Interval = every.days_mask & kWeekdaysAll;
  } else if (every.time_type == kTimeOnce) {
    job.Interval = 1;
  } else {
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Reading the count relies
    // on RepeatProblem having refused a missing one.
    job.Interval = static_cast<int32_t>(RoundHalfEven(*every.count));  // within its cap, checked above
  }
  job.NextRun = request.at;
  job.Name = AsFieldText(request.name);
  // The cleaned name is checked, not the one requested, so a clash that appears only after
  // cleaning is caught as well.
  if (const auto problem = NameProblem(job.Name, Jobs, -1)) return Refused(*problem);
  job.Enabled = request.enabled;
  job.Source = AsFieldText(request.source);
  // Without the hook no file counts as existing, so a music file is refused.
  const auto exists = hooks_.file_exists ? hooks_.file_exists : [](const std::u16string&) { return false; };
  if (const auto problem = SourceProblem(request.media_type, job.Source, exists)) return Refused(*problem);
  job.MediaType = request.media_type;
  // Needs the repeat, interval and requested start set above, since it works from the job itself.
  job.NextRun = NextRunNotBeforeNow(job, now);

  std::vector<ScheduleJob> before = Jobs;
  // The position is taken before the append: with 3 entries in the table the new job gets Index 3
  // and Number 4.
  job.Index = static_cast<int32_t>(Jobs.size());
  job.Number = job.Index + 1;
  Jobs.push_back(job);
  return SaveOrUndo(std::move(before), Arg(TW_TR("tw::JobControl", "已新增排程「%1」，下次執行 %2。"),
                                           {job.Name, Utf8ToUtf16(IsoDateTimeText(job.NextRun))}) +
                                           u"\n");
}

CommandReply JobControl::Remove(const std::u16string& name) {
  if (auto blocked = Blocked()) return *blocked;
  const Found found = Find(name);
  if (!found.index) return found.refusal;
  std::vector<ScheduleJob> before = Jobs;
  // Copied because the entry is marked and dropped before the reply that names it is built.
  const std::u16string removed = Jobs[*found.index].Name;
  MarkJobRemoved(Jobs[*found.index]);
  DropRemovedJobs(Jobs);
  return SaveOrUndo(std::move(before), Arg(TW_TR("tw::JobControl", "已刪除排程「%1」。"), {removed}) + u"\n");
}

CommandReply JobControl::SetEnabled(const std::u16string& name, bool enabled) {
  if (auto blocked = Blocked()) return *blocked;
  const Found found = Find(name);
  if (!found.index) return found.refusal;
  std::vector<ScheduleJob> before = Jobs;
  ScheduleJob& job = Jobs[*found.index];
  // There is no test for a job already in that state; it is saved and announced all the same. The
  // next run time is left as it was.
  job.Enabled = enabled;
  return SaveOrUndo(std::move(before),
                    Arg(enabled ? TW_TR("tw::JobControl", "已啟用排程「%1」。") : TW_TR("tw::JobControl", "已停用排程「%1」。"),
                        {job.Name}) +
                        u"\n");
}

CommandReply JobControl::Run(const std::u16string& name) {
  // Tested before the name is looked up, so without a running program even an unknown name gets
  // this answer. Find ignores the enabled flag, so a disabled job can be run too.
  if (!hooks_.run) return Refused(TW_TR("tw::JobControl", "Tidewarden 沒有在執行，無法執行排程。"));
  if (auto blocked = Blocked()) return *blocked;
  const Found found = Find(name);
  if (!found.index) return found.refusal;
  // Copied first, so the reply doesn't depend on what the hook does to the table.
  const std::u16string ran = Jobs[*found.index].Name;
  hooks_.run(*found.index);
  return Ok(Arg(TW_TR("tw::JobControl", "已執行排程「%1」。"), {ran}) + u"\n");
}

// Leaves the table alone, so an open editor doesn't block it; the same holds for Snooze.
CommandReply JobControl::Stop() {
  if (!hooks_.stop) return Refused(TW_TR("tw::JobControl", "Tidewarden 沒有在執行。"));
  hooks_.stop();
  return Ok();
}

CommandReply JobControl::Snooze() {
  if (!hooks_.snooze) return Refused(TW_TR("tw::JobControl", "Tidewarden 沒有在執行。"));
  // A false result means nothing was sounding, which is refused with a different message than a
  // missing hook.
  if (!hooks_.snooze()) return Refused(TW_TR("tw::JobControl", "目前沒有正在響的排程可以貪睡。"));
  return Ok();
}

CommandReply JobControl::Do(const Command& command) {
  switch (command.action) {
    case CommandAction::List: {
      std::u16string out;
      // An empty table gives empty output with status 0, whereas Next without an enabled job is a
      // refusal with status 1.
      for (const JobListing& job : List()) out += ListingLine(job) + u"\n";
      return Ok(out);
    }
    case CommandAction::Next: {
      const auto next = Next();
      if (!next) return Refused(TW_TR("tw::JobControl", "沒有已啟用的排程。"));
      return Ok(ListingLine(*next) + u"\n");
    }
    case CommandAction::Add:
      return Add(command.add);
    case CommandAction::Remove:
      return Remove(command.name);
    case CommandAction::Enable:
    case CommandAction::Disable:
      return SetEnabled(command.name, command.action == CommandAction::Enable);
    case CommandAction::Run:
      return Run(command.name);
    case CommandAction::Stop:
      return Stop();
    case CommandAction::Snooze:
      return Snooze();
    default:
      // Built without Refused because the status differs, so the line break is added here.
      return {kUsageExitStatus, {}, TW_TR("tw::JobControl", "這個動作無法交給排程處理。") + u"\n"};
  }
}

}  // namespace tw
