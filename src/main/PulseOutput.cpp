/*
 * Reads and sets the volume and mute state of a sound server's sinks through libpulse functions
 * that are looked up at run time. Both public methods take the function table from Api(), open a
 * Session on the stack and send their requests on its context. The answers arrive in the On...
 * callbacks, which write through userdata into locals of the calling method while Finish() turns
 * the main loop. One deadline, fixed when the Session is built, covers connecting and all requests
 * of that call together.
 */
#include "main/PulseOutput.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "core/DynamicLibrary.h"

namespace tw {

namespace {

constexpr char kLibrary[] = "libpulse.so.0";

// The libpulse functions used here, looked up when the library is first needed.
struct PulseApi {
  // decltype takes just the types from the headers, so these members do not make the program link
  // against libpulse.
  decltype(&pa_mainloop_new) mainloop_new = nullptr;
  decltype(&pa_mainloop_free) mainloop_free = nullptr;
  decltype(&pa_mainloop_get_api) mainloop_get_api = nullptr;
  decltype(&pa_mainloop_prepare) mainloop_prepare = nullptr;
  decltype(&pa_mainloop_poll) mainloop_poll = nullptr;
  decltype(&pa_mainloop_dispatch) mainloop_dispatch = nullptr;
  decltype(&pa_context_new) context_new = nullptr;
  decltype(&pa_context_unref) context_unref = nullptr;
  decltype(&pa_context_connect) context_connect = nullptr;
  decltype(&pa_context_disconnect) context_disconnect = nullptr;
  decltype(&pa_context_get_state) context_get_state = nullptr;
  decltype(&pa_context_get_server_info) get_server_info = nullptr;
  decltype(&pa_context_get_sink_info_by_name) get_sink_info_by_name = nullptr;
  decltype(&pa_context_set_sink_volume_by_name) set_sink_volume_by_name = nullptr;
  decltype(&pa_context_set_sink_mute_by_name) set_sink_mute_by_name = nullptr;
  decltype(&pa_operation_get_state) operation_get_state = nullptr;
  decltype(&pa_operation_cancel) operation_cancel = nullptr;
  decltype(&pa_operation_unref) operation_unref = nullptr;
};

// The library's functions, or null when it is not there; looked for once.
const PulseApi* Api() {
  // A failed look-up uses up the flag as well: api stays null, and a library installed later is
  // not noticed until the program restarts.
  static std::once_flag once;
  static std::unique_ptr<PulseApi> api;
  std::call_once(once, [] {
    void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return;
    auto a = std::make_unique<PulseApi>();
    // One missing function stops the chain and the table is dropped, so callers get either a
    // complete table or null and need not test single pointers.
    const bool found =
        FindFunction(lib, "pa_mainloop_new", a->mainloop_new) &&
        FindFunction(lib, "pa_mainloop_free", a->mainloop_free) &&
        FindFunction(lib, "pa_mainloop_get_api", a->mainloop_get_api) &&
        FindFunction(lib, "pa_mainloop_prepare", a->mainloop_prepare) &&
        FindFunction(lib, "pa_mainloop_poll", a->mainloop_poll) &&
        FindFunction(lib, "pa_mainloop_dispatch", a->mainloop_dispatch) &&
        FindFunction(lib, "pa_context_new", a->context_new) &&
        FindFunction(lib, "pa_context_unref", a->context_unref) &&
        FindFunction(lib, "pa_context_connect", a->context_connect) &&
        FindFunction(lib, "pa_context_disconnect", a->context_disconnect) &&
        FindFunction(lib, "pa_context_get_state", a->context_get_state) &&
        FindFunction(lib, "pa_context_get_server_info", a->get_server_info) &&
        FindFunction(lib, "pa_context_get_sink_info_by_name", a->get_sink_info_by_name) &&
        FindFunction(lib, "pa_context_set_sink_volume_by_name", a->set_sink_volume_by_name) &&
        FindFunction(lib, "pa_context_set_sink_mute_by_name", a->set_sink_mute_by_name) &&
        FindFunction(lib, "pa_operation_get_state", a->operation_get_state) &&
        FindFunction(lib, "pa_operation_cancel", a->operation_cancel) &&
        FindFunction(lib, "pa_operation_unref", a->operation_unref);
    if (found) {
      // The library stays open from here on, because the table points into it.
      api = std::move(a);
    } else {
      ::dlclose(lib);
    }
  });
  return api.get();
}

// One connection to the server, run on a private main loop up to a deadline.
class Session {
 public:
  // Blocks until the context is ready, fails or runs out of time. The early returns leave ready_
  // false, and the destructor then releases whatever had been made by that point.
  Session(const PulseApi& api, int timeout_ms)
      : api_(api),
        deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms)) {
    loop_ = api_.mainloop_new();
    if (loop_ == nullptr) return;
    context_ = api_.context_new(api_.mainloop_get_api(loop_), "Tidewarden");
    if (context_ == nullptr) return;
    // A server that is not running is not started for us.
    if (api_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    for (;;) {
      const pa_context_state_t state = api_.context_get_state(context_);
      if (state == PA_CONTEXT_READY) {
        ready_ = true;
        return;
      }
      if (!PA_CONTEXT_IS_GOOD(state) || !Iterate()) return;
    }
  }
  // The context works through the loop's API table, so it has to go before the loop is freed.
  ~Session() {
    if (context_ != nullptr) {
      api_.context_disconnect(context_);
      api_.context_unref(context_);
    }
    if (loop_ != nullptr) api_.mainloop_free(loop_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ready() const { return ready_; }
  pa_context* context() const { return context_; }

  // Runs the loop until the operation is done; false when it was not done by the deadline
  // (it is then cancelled) or there was none.
  bool Finish(pa_operation* op) {
    // libpulse hands back a null operation when the request could not be issued.
    if (op == nullptr) return false;
    bool done = true;
    // Any state but running ends the wait, including an operation cancelled because the connection
    // dropped. True therefore does not prove that the callback ran, and callers also check what it
    // wrote.
    while (api_.operation_get_state(op) == PA_OPERATION_RUNNING) {
      if (!Iterate()) {
        done = false;
        // Once cancelled, the operation no longer calls back, so nothing is written to the
        // caller's locals after they are gone.
        api_.operation_cancel(op);
        break;
      }
    }
    api_.operation_unref(op);
    return done;
  }

 private:
  // One turn of the loop, sleeping at most for the time left: with 250 ms to go, prepare gets
  // 250000 microseconds. Zero or less has to return first, since a negative timeout means waiting
  // without limit. A poll that merely times out is no error; the next call finds no time left.
  bool Iterate() {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    return api_.mainloop_prepare(loop_, static_cast<int>(left.count())) >= 0 &&
           api_.mainloop_poll(loop_) >= 0 && api_.mainloop_dispatch(loop_) >= 0;
  }

  const PulseApi& api_;
  // On the steady clock, so that setting the system time neither stretches nor cuts the wait.
  std::chrono::steady_clock::time_point deadline_;
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool ready_ = false;
};

struct SinkAnswer {
  bool found = false;
  OutputLevel level;
};

// The name is copied because info is valid only during the callback. Without a default sink the
// string stays empty, which ReadDefault() takes as failure.
void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
  auto* name = static_cast<std::string*>(userdata);
  if (info != nullptr && info->default_sink_name != nullptr) *name = info->default_sink_name;
}

// libpulse calls this for the sink and once more with eol above zero to end the list; a negative
// eol reports an error. Neither of those carries data, so an unknown sink leaves found false.
void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* answer = static_cast<SinkAnswer*>(userdata);
  if (eol != 0 || info == nullptr) return;
  answer->found = true;
  answer->level.muted = info->mute != 0;
  // The values array has a fixed size, of which the first `channels` entries count: two for
  // stereo.
  answer->level.volumes.assign(info->volume.values, info->volume.values + info->volume.channels);
}

void OnSuccess(pa_context*, int success, void* userdata) {
  *static_cast<bool*>(userdata) = success != 0;
}

}  // namespace

// Takes two round trips, as the server information gives just the default sink's name and the
// levels must then be asked for by that name.
std::optional<OutputLevel> PulseOutput::ReadDefault() {
  const PulseApi* api = Api();
  if (api == nullptr) return std::nullopt;
  Session session(*api, kTimeoutMs);
  if (!session.ready()) return std::nullopt;
  std::string sink;
  if (!session.Finish(api->get_server_info(session.context(), &OnServerInfo, &sink)) ||
      sink.empty()) {
    return std::nullopt;
  }
  SinkAnswer answer;
  if (!session.Finish(
          api->get_sink_info_by_name(session.context(), sink.c_str(), &OnSinkInfo, &answer)) ||
      !answer.found || answer.level.volumes.empty()) {
    return std::nullopt;
  }
  // With the name kept in the level, passing it back to Write() reaches this same sink even if the
  // default has changed meanwhile.
  answer.level.sink = sink;
  return answer.level;
}

// The size check keeps the copy below inside volume.values and lets the channel count fit its 8
// bits. It comes before connecting, so an unusable level costs no wait.
bool PulseOutput::Write(const OutputLevel& level) {
  const PulseApi* api = Api();
  if (api == nullptr || level.sink.empty() || level.volumes.empty() ||
      level.volumes.size() > PA_CHANNELS_MAX) {
    return false;
  }
  Session session(*api, kTimeoutMs);
  if (!session.ready()) return false;
  pa_cvolume volume{};
  volume.channels = static_cast<uint8_t>(level.volumes.size());
  for (size_t i = 0; i < level.volumes.size(); ++i) volume.values[i] = level.volumes[i];
  bool volume_set = false;
  bool mute_set = false;
  // Lambdas, so that each request is sent when its turn comes in the && chain below; if the first
  // does not finish, the second is never sent.
  const auto set_volume = [&] {
    return session.Finish(api->set_sink_volume_by_name(session.context(), level.sink.c_str(),
                                                       &volume, &OnSuccess, &volume_set));
  };
  const auto set_mute = [&] {
    return session.Finish(api->set_sink_mute_by_name(session.context(), level.sink.c_str(),
                                                     level.muted ? 1 : 0, &OnSuccess, &mute_set));
  };
  // Muted before the volume changes, and unmuted only at the new volume: no moment at a level
  // that is neither the old nor the new one.
  const bool ok = level.muted ? set_mute() && set_volume() : set_volume() && set_mute();
  // ok says that both operations ended, the flags that the server accepted them. After false, one
  // of the two changes may still be in force.
  return ok && volume_set && mute_set;
}

}  // namespace tw
