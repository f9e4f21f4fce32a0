#include "platform/input/PointerInput.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/data/FileAccess.h"
#include "platform/data/Snapshot.h"
#include "platform/input/InputLines.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {

// A replay event is due in the first frame whose game time reaches its t;
// summed frame times are forgiven their rounding.
constexpr double kTimeEpsilon = 1e-6;
// The most lines a stream is read ahead by at one time (a frame's or a moment's
// worth is a few): memory stays bounded even for lines that all fall due at once.
constexpr std::size_t kStreamAhead = 10000;

}  // namespace

PointerInput::PointerInput() = default;
PointerInput::~PointerInput() = default;

void PointerInput::PointerDown(float x, float y) {
    Queue(PointerEventType::Down, x, y);
}
void PointerInput::PointerMove(float x, float y) {
    Queue(PointerEventType::Move, x, y);
}
void PointerInput::PointerUp(float x, float y) {
    Queue(PointerEventType::Up, x, y);
}

// Moves to 10 and then 20, a Down, and a move to 30 leave three entries: the move to 20, the Down
// and the move to 30. A move never merges across a press or release, so the order around them
// survives.
void PointerInput::Queue(PointerEventType type, float x, float y) {
    // Within one frame only the last of a run of moves can be seen.
    if (type == PointerEventType::Move && !queued_.empty() &&
        queued_.back().type == PointerEventType::Move) {
        queued_.back().position = {x, y};
        return;
    }
    // Time 0 is a placeholder: Apply stamps the event with the game time of the frame that takes
    // it.
    queued_.push_back({type, {x, y}, 0});
}

void PointerInput::AddReplayEvents(const std::vector<PointerEvent>& events) {
    // Sorting starts at replayNext_, so entries already applied stay in front of the index and
    // cannot run twice. A new event at 0.5 still goes ahead of a pending one at 2.0.
    replay_.insert(replay_.end(), events.begin(), events.end());
    // Stable: events of equal time keep their order.
    std::stable_sort(replay_.begin() + static_cast<std::ptrdiff_t>(replayNext_), replay_.end(),
                     [](const PointerEvent& a, const PointerEvent& b) { return a.time < b.time; });
}

void PointerInput::AddRecordedFrames(const std::vector<RecordedFrame>& frames) {
    frames_.insert(frames_.end(), frames.begin(), frames.end());
}

bool PointerInput::LoadReplay(const std::string& path) {
    // A path the user named: a pipe is fair, a directory is not.
    if (std::string problem = DescribeUnusableFile(path, FileOrigin::User); !problem.empty()) {
        Log::Error("{}: the input file {}; the replay was not loaded", path, problem);
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (std::filesystem::is_regular_file(path, ec) && size <= kMaxWholeInputBytes)
        return LoadWholeReplay(path);
    // A pipe, a device or a large file: read as the replay goes, so that neither its
    // size nor its endlessness decides the memory or the wait before the first frame.
    std::string problem;
    const int fd = OpenForReading(path, FileOrigin::User, problem);
    if (fd < 0) {
        Log::Error("{}: the input file {}; the replay was not loaded", path, problem);
        return false;
    }
    stream_ = std::make_unique<InputStream>(fd, path);
    ReadStreamAhead(0);
    if (replayFailed_)
        return false;
    Log::Info("{}: replayed as it is read (a pipe or a large file)", path);
    return true;
}

bool PointerInput::LoadWholeReplay(const std::string& path) {
    const InputFile file = ReadInputFile(path);
    for (const std::string& error : file.errors)
        Log::Error("{}", error);
    if (!file.IsValid()) {
        Log::Error("{}: {} bad line(s); the replay was not loaded", path, file.errors.size());
        return false;
    }
    AddReplayEvents(file.events);
    AddRecordedFrames(file.frames);
    Log::Info("{}: {} pointer events and {} recorded frames to replay", path,
              GetPendingReplayCount(), file.frames.size());
    return true;
}

void PointerInput::ReadStreamAhead(double gameTime) {
    if (!stream_)
        return;
    // Timed events are read until one lies ahead of the game's time; recorded frames
    // until the next one is whole (its successor has begun), so the frames taken
    // are those a whole read would give. Neither reads more than kStreamAhead lines.
    for (std::size_t lines = 0; lines < kStreamAhead && !stream_->IsOver(); ++lines) {
        const bool framesBegun = !frames_.empty() || framesNext_ > 0;
        if (framesBegun && frames_.size() - framesNext_ >= 2)
            break;
        if (!framesBegun && replay_.size() > replayNext_ &&
            replay_.back().time > gameTime + kTimeEpsilon) {
            break;
        }
        const std::optional<InputLine> line = stream_->Next();
        if (!line)
            break;
        std::vector<PointerEvent> timed;
        AppendInputLine(*line, timed, frames_);
        replay_.insert(replay_.end(), timed.begin(), timed.end());
    }
    if (stream_->IsOver()) {
        if (!stream_->GetError().empty()) {
            Log::Error("{}", stream_->GetError());
            Log::Error("the replay stops at that line; the run fails");
            replayFailed_ = true;
        }
        stream_.reset();
    }
}

std::size_t PointerInput::GetPendingReplayCount() const {
    // Three places hold waiting events: the unapplied tail of the timed list, the events of frames
    // taken but not yet run, and the frames not taken.
    std::size_t count = replay_.size() - replayNext_ + frameEvents_.size();
    for (std::size_t i = framesNext_; i < frames_.size(); ++i)
        count += frames_[i].events.size();
    return count;
}

std::optional<RecordedFrame> PointerInput::TakeRecordedFrame() {
    ReadStreamAhead(0);
    if (framesNext_ == frames_.size())
        return std::nullopt;
    RecordedFrame frame = std::move(frames_[framesNext_++]);
    // A frame taken and never run (the caller stopped) leaves its events to the next one.
    frameEvents_.insert(frameEvents_.end(), frame.events.begin(), frame.events.end());
    frame.events.clear();
    if (framesNext_ == frames_.size()) {
        frames_.clear();
        framesNext_ = 0;
    } else if (framesNext_ >= kStreamAhead) {
        // A streamed replay never runs dry before its end: drop what was taken.
        frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(framesNext_));
        framesNext_ = 0;
    }
    return frame;
}

void PointerInput::RecordFrameStart(const RecordedFrame& frame) {
    if (recording_)
        frameStart_ = frame;
}

bool PointerInput::StartRecording(const std::string& path) {
    // Opening into a local first means a failed open leaves a recording already under way
    // untouched. Binary mode keeps line ends as a plain newline on every platform.
    auto out = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*out) {
        Log::Error("{}: cannot open the file to record input into", path);
        return false;
    }
    recording_ = std::move(out);
    recordingPath_ = path;
    return true;
}

void PointerInput::StopRecording() {
    recording_.reset();
    recordingPath_.clear();
    frameStart_.reset();
}

void PointerInput::BeginFrame(double gameTime) {
    frame_.clear();
    // Claims matter only for the press still under way (or the last one, for IsPressOverUI).
    std::erase_if(claimed_, [this](std::uint64_t id) { return id != lastPressId_; });
    const std::vector<PointerEvent> queued = std::move(queued_);
    queued_.clear();
    if (frameStart_) {
        // The frame's own lines come first: a replay applies what follows them in this frame.
        Record(FrameLine{gameTime, frameStart_->step});
        if (frameStart_->screen)
            Record(ResizeLine{gameTime, *frameStart_->screen});
        if (frameStart_->shown)
            Record(VisibilityLine{gameTime, *frameStart_->shown});
        frameStart_.reset();
    }
    for (const PointerEvent& e : queued)
        Apply(e.type, e.position, gameTime);
    const std::vector<PointerEvent> recorded = std::move(frameEvents_);
    frameEvents_.clear();
    for (const PointerEvent& e : recorded)
        Apply(e.type, e.position, gameTime);
    ReadStreamAhead(gameTime);
    while (replayNext_ < replay_.size() && replay_[replayNext_].time <= gameTime + kTimeEpsilon) {
        const PointerEvent& e = replay_[replayNext_++];
        Apply(e.type, e.position, gameTime);
    }
    if (replayNext_ == replay_.size() && replayNext_ > 0) {
        replay_.clear();
        replayNext_ = 0;
    } else if (replayNext_ >= kStreamAhead) {
        replay_.erase(replay_.begin(), replay_.begin() + static_cast<std::ptrdiff_t>(replayNext_));
        replayNext_ = 0;
    }
}

// From a fresh start, Down opens press 1, and a Move and the Up that follow carry 1; a later Move
// carries 0. Ignored events return before the position changes and are not recorded either.
void PointerInput::Apply(PointerEventType type, Vector2 position, double gameTime) {
    if (type == PointerEventType::Down) {
        if (held_)
            return;  // one primary pointer: a second finger or button is not a new press
        held_ = true;
        ++lastPressId_;
    } else if (type == PointerEventType::Up) {
        if (!held_)
            return;
        held_ = false;
    }
    position_ = position;
    // Up has just cleared held_, so its type is tested as well to keep it with the press it ends.
    const std::uint64_t press = (held_ || type == PointerEventType::Up) ? lastPressId_ : 0;
    const PointerEvent applied{type, position, gameTime};
    frame_.push_back({applied, press});
    Record(applied);
}

void PointerInput::Record(const InputLine& line) {
    if (!recording_)
        return;
    *recording_ << FormatInputLine(line) << '\n';
    recording_->flush();
    if (!*recording_) {
        Log::Error("{}: writing the input recording failed; recording stopped", recordingPath_);
        recordingFailed_ = true;
        StopRecording();
    }
}

// Id 0 marks a Move outside a press, so it can't be claimed.
void PointerInput::ClaimPress(std::uint64_t pressId) {
    if (pressId != 0 && !IsPressClaimed(pressId))
        claimed_.push_back(pressId);
}

bool PointerInput::IsPressClaimed(std::uint64_t pressId) const {
    return std::find(claimed_.begin(), claimed_.end(), pressId) != claimed_.end();
}

// Claims are looked up at query time, so the answer can turn false within a frame once the UI
// claims the press.
bool PointerInput::GetButtonDown() const {
    return std::any_of(frame_.begin(), frame_.end(), [this](const FrameEvent& f) {
        return f.event.type == PointerEventType::Down && !IsPressClaimed(f.pressId);
    });
}

bool PointerInput::GetButtonUp() const {
    return std::any_of(frame_.begin(), frame_.end(), [this](const FrameEvent& f) {
        return f.event.type == PointerEventType::Up && !IsPressClaimed(f.pressId);
    });
}

// A press that starts and ends within one frame never shows here, though GetButtonDown and
// GetButtonUp both report it.
bool PointerInput::GetButton() const {
    return held_ && !IsPressClaimed(lastPressId_);
}

bool PointerInput::GetRawButtonDown() const {
    return std::any_of(frame_.begin(), frame_.end(),
                       [](const FrameEvent& f) { return f.event.type == PointerEventType::Down; });
}

bool PointerInput::GetRawButtonUp() const {
    return std::any_of(frame_.begin(), frame_.end(),
                       [](const FrameEvent& f) { return f.event.type == PointerEventType::Up; });
}

PointerInput& InstallInput(Runtime& runtime) {
    // A second hook would run BeginFrame twice per frame, and the second run would clear the
    // events of the first.
    if (PointerInput* installed = runtime.GetService<PointerInput>())
        return *installed;
    PointerInput& input = runtime.SetService(std::make_unique<PointerInput>());
    runtime.AddPhaseHook(FramePhase::Input,
                         [&runtime, &input] { input.BeginFrame(runtime.GetClock().time); });
    return input;
}

void RegisterInputTypes() {
    // The runtime is looked up when the callback runs, not at registration; without one, or
    // without the service, the entry is an empty object. The button state is the raw one, so a
    // press claimed by the UI still shows as held.
    Snapshot::AddStatics("Input", [] {
        Json state = Json::object();
        const PointerInput* input =
            Runtime::HasCurrent() ? Runtime::Current().GetService<PointerInput>() : nullptr;
        if (!input)
            return state;
        const Vector2 p = input->GetPosition();
        state["mousePosition"] = Json::array({p.x, p.y});
        state["mouseButton"] = input->GetRawButton();
        state["overUI"] = input->IsPressOverUI();
        return state;
    });
}

}  // namespace Platform
