#pragma once
// PointerInput: the runtime service behind Input. Events arrive from three
// sources: the window's event pump (PointerDown/Move/Up, applied at the start
// of the next frame), a replay (each event applied in the first frame whose
// game time reaches its t) and code in tests. BeginFrame applies them in
// FramePhase::Input; the UI then looks at the frame's events and claims the
// presses that land on it, and from then on the game's view (the Get* queries)
// no longer sees those presses: not their down, not their hold, not their up.
// The Raw* queries see everything.
//
// Only the primary pointer exists: a second Down while it is down and an Up
// while it is up are ignored, so a mouse and a finger together act as one.
//
// A replay file may also hold recorded frames (see InputLines.h). Whoever steps
// the runtime takes them one per frame with TakeRecordedFrame before stepping,
// and runs the frame with the recorded step and changes; the frame's pointer
// events then apply in its BeginFrame. While recording, the same caller hands
// each frame's start to RecordFrameStart, written with the frame's game time
// ahead of its pointer events.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputLines.h"
#include "platform/input/InputStream.h"
#include "platform/input/PointerEvent.h"
#include "platform/input/RecordedFrame.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class PointerInput final : public Service {
public:
    // An event applied in the current frame, in the order applied.
    struct FrameEvent {
        PointerEvent event;
        // Which press the event belongs to (counted from 1; a Move with the pointer
        // up belongs to none: 0).
        std::uint64_t pressId = 0;
    };

    PointerInput();
    ~PointerInput() override;

    // --- feeding from the window (pixels, top-left origin); applied at the next BeginFrame
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);

    // --- replay and record
    // Adds events to apply at their times; they must be in time order.
    void AddReplayEvents(const std::vector<PointerEvent>& events);
    // Adds recorded frames to run after those already queued.
    void AddRecordedFrames(const std::vector<RecordedFrame>& frames);
    // Reads an input file. On any bad line, logs every error ("FILE:LINE: ...")
    // and returns false having queued nothing, so a replay never runs with holes.
    // A pipe or a file larger than kMaxWholeInputBytes is read as the replay goes
    // (InputStream) instead: a bad line met on the way is logged, the replay stops
    // there and HasReplayFailed says so. A directory is refused.
    [[nodiscard]] bool LoadReplay(const std::string& path);
    // Whether a replay read as it goes met a bad line (or could not be read on).
    [[nodiscard]] bool HasReplayFailed() const { return replayFailed_; }
    // Writes every applied event from now on to `path` (truncated), one line per
    // event, flushed as it goes so a crash loses nothing. False if it cannot open.
    [[nodiscard]] bool StartRecording(const std::string& path);
    void StopRecording();
    [[nodiscard]] bool IsRecording() const { return recording_ != nullptr; }
    // Whether a write of the recording failed (the recording stopped then).
    [[nodiscard]] bool HasRecordingFailed() const { return recordingFailed_; }
    // Replay events not applied yet, timed and in recorded frames.
    [[nodiscard]] std::size_t GetPendingReplayCount() const;
    // Recorded frames not taken yet.
    [[nodiscard]] std::size_t GetPendingFrameCount() const { return frames_.size() - framesNext_; }

    // --- recorded frames, around each frame by whoever steps the runtime
    // The next recorded frame, before the frame that replays it: its step and its
    // changes, for the caller to apply before stepping (its events stay here and
    // apply in the coming BeginFrame). Nothing once the recorded frames are used up.
    [[nodiscard]] std::optional<RecordedFrame> TakeRecordedFrame();
    // While recording: the coming frame's step and the changes before it (its time
    // and events are not used). Written in that frame's BeginFrame.
    void RecordFrameStart(const RecordedFrame& frame);

    // --- the frame
    // Applies the queued window events, then the replay events due at `gameTime`.
    // Called by the FramePhase::Input hook that InstallInput adds.
    void BeginFrame(double gameTime);
    [[nodiscard]] const std::vector<FrameEvent>& GetFrameEvents() const { return frame_; }
    // The UI takes a press: the game's view drops it from this frame on.
    void ClaimPress(std::uint64_t pressId);
    [[nodiscard]] bool IsPressClaimed(std::uint64_t pressId) const;

    // --- the game's view: presses taken by the UI are left out
    [[nodiscard]] bool GetButtonDown() const;
    [[nodiscard]] bool GetButtonUp() const;
    [[nodiscard]] bool GetButton() const;
    // Whether the current press (or the last one, once released) was taken by the UI.
    [[nodiscard]] bool IsPressOverUI() const {
        return lastPressId_ != 0 && IsPressClaimed(lastPressId_);
    }

    // --- everything the pointer did
    [[nodiscard]] bool GetRawButtonDown() const;
    [[nodiscard]] bool GetRawButtonUp() const;
    [[nodiscard]] bool GetRawButton() const { return held_; }
    // The pointer's last position in pixels, top-left origin.
    [[nodiscard]] Vector2 GetPosition() const { return position_; }

private:
    void Queue(PointerEventType type, float x, float y);
    void Apply(PointerEventType type, Vector2 position, double gameTime);
    void Record(const InputLine& line);
    [[nodiscard]] bool LoadWholeReplay(const std::string& path);
    // Reads a streamed replay as far as the frame at `gameTime` needs it.
    void ReadStreamAhead(double gameTime);

    std::vector<PointerEvent> queued_;  // from the window, not applied yet
    std::vector<PointerEvent> replay_;
    std::size_t replayNext_ = 0;
    std::vector<RecordedFrame> frames_;
    std::size_t framesNext_ = 0;
    std::vector<PointerEvent> frameEvents_;    // of the recorded frame taken last, not applied yet
    std::optional<RecordedFrame> frameStart_;  // to record at the next BeginFrame
    std::vector<FrameEvent> frame_;
    std::vector<std::uint64_t> claimed_;  // claimed presses still of interest
    std::uint64_t lastPressId_ = 0;
    bool held_ = false;
    Vector2 position_;
    std::unique_ptr<std::ofstream> recording_;
    std::string recordingPath_;
    bool recordingFailed_ = false;
    std::unique_ptr<InputStream> stream_;  // a replay read as it goes; null when read whole
    bool replayFailed_ = false;
};

// Adds the PointerInput service to `runtime` with its FramePhase::Input hook
// (once; a second call returns the installed one).
PointerInput& InstallInput(Runtime& runtime);

// The data layer's input types: the "Input" entry of snapshots' statics.
void RegisterInputTypes();

}  // namespace Platform
