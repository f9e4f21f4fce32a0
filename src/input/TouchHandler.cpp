/*
 * Turns pointer state into calls through three callback slots, so that HandleTouch needs no
 * knowledge of the input type. Initialize fills the slots, Update checks IsActive, and HandleTouch
 * uses isDragging to choose between waiting for a press and running a drag. The core and joystick
 * handlers share fp, lp and dif: the press stores the start in fp, and each drag frame takes lp
 * and their difference. The core drag then moves fp on to lp, giving steps, while the joystick
 * leaves fp where the press was, giving the whole offset.
 */
#include "input/TouchHandler.h"

#include "core/GameManager.h"
#include "finale/CameraController.h"
#include "input/PlayerIndicatorHandler.h"
#include "platform/data/Reflect.h"
#include "platform/input/Input.h"
#include "platform/scene/MissingReference.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "toolkit/RayExtentions.h"
#include "ui/UIManager.h"

using Game::Scripts::Core::GameManager;
using Game::Scripts::Core::PlayerController;
using Platform::Vector3;

void TouchHandler::Reflect(Platform::TypeBuilder<TouchHandler>& t) {
    t.Field("img_outerCircle", &TouchHandler::img_outerCircle)
        .Field("img_innerCircle", &TouchHandler::img_innerCircle)
        .Field("outerSize", &TouchHandler::outerSize, Platform::AtLeast(0))
        .Field("useJoystick", &TouchHandler::useJoystick)
        .Field("isDragging", &TouchHandler::isDragging)
        .Field("canPlay", &TouchHandler::canPlay)
        .Field("fp", &TouchHandler::fp)
        .Field("lp", &TouchHandler::lp)
        .Field("dif", &TouchHandler::dif)
        .Operation("Enable", &TouchHandler::Enable)
        .Operation("OnGameStarted", &TouchHandler::OnGameStarted);
}

void TouchHandler::Initialize(TouchTypes tt, bool isButtonDerived, bool isStart) {
    // A drag under way is dropped without its release handler; the new hold handler then has to
    // wait for a press of its own.
    isDragging = false;
    const auto bind = [this](void (TouchHandler::*down)(), void (TouchHandler::*up)(),
                             void (TouchHandler::*drag)()) {
        OnDown.Assign(Platform::Callback::Bind(*this, down));
        OnUp.Assign(Platform::Callback::Bind(*this, up));
        OnDrag.Assign(Platform::Callback::Bind(*this, drag));
    };
    switch (tt) {
        case TouchTypes::NONE:
            // IsActive reads this, so it reports input as off. The other cases leave canPlay
            // alone: binding a type does not by itself enable it.
            canPlay = false;
            OnUp.Clear();
            OnDrag.Clear();
            OnDown.Clear();
            break;
        case TouchTypes::Joystick: {
            const auto* ring = Platform::CheckPresent(img_outerCircle.Get(), "the joystick ring");
            const auto* knob = Platform::CheckPresent(img_innerCircle.Get(), "the joystick knob");
            if (ring && knob) {
                // The knob may travel until its rim meets the ring's: widths 200 and 80 give 100 -
                // 40 = 60. If either image is missing, the value from data stays.
                outerSize = ring->GetRectTransform().GetRect().width * 0.5f -
                            knob->GetRectTransform().GetRect().width * 0.5f;
            }
            bind(&TouchHandler::JoystickDown, &TouchHandler::JoystickUp,
                 &TouchHandler::JoystickDrag);
            break;
        }
        case TouchTypes::SecondaryMechanic:
            bind(&TouchHandler::OnDownSecondary, &TouchHandler::OnUpSecondary,
                 &TouchHandler::OnDragSecondary);
            break;
        case TouchTypes::Core:
        default:
            bind(&TouchHandler::CoreDown, &TouchHandler::CoreUp, &TouchHandler::CoreDrag);
            break;
    }
    if (isStart) {
        if (UIManager* ui = UIManager::Get())
            ui->Initialize(isButtonDerived);
    }
}

void TouchHandler::OnGameStarted() {
    canPlay = true;
}

void TouchHandler::Enable(bool isActive) {
    canPlay = isActive;
}

bool TouchHandler::IsActive() const {
    return GameManager::IsRunning && canPlay;
}

void TouchHandler::Update() {
    if (IsActive())
        HandleTouch();
}

void TouchHandler::HandleTouch() {
    if (isDragging) {
        if (!OnDrag.IsEmpty())
            OnDrag.Invoke();
        // Checked after the hold call, so the final movement is delivered before the release. A
        // new press in this same frame is not seen, as the press test is in the other branch.
        if (Platform::Input::GetMouseButtonUp(0)) {
            if (!OnUp.IsEmpty())
                OnUp.Invoke();
            isDragging = false;
        }
    } else if (Platform::Input::GetMouseButtonDown(0)) {
        if (!OnDown.IsEmpty())
            OnDown.Invoke();
        isDragging = true;
    }
}

bool TouchHandler::SampleGroundPoint(Vector3& out) const {
    PlayerController* player = PlayerController::Get();
    CameraController* camera = CameraController::Get();
    if (!player || !camera)
        return false;
    using Velmo::Extentions::Rays::RayExtentions;
    const Vector3 p = RayExtentions::GetWorldPositionOnPlaneY({}, player->GetTransform());
    const Vector3 c = camera->GetTransform().GetPosition();
    // Taking the camera out cancels its own travel: if it slides 2 along z with the finger still,
    // p.z and c.z both grow by 2 and the result is unchanged.
    out = {p.x - c.x, 0, p.z - c.z};
    return true;
}

void TouchHandler::CoreDown() {
    // Without the boy or the camera there is no point to start from; the
    // press still reaches the indicator and the boy that are there.
    (void)SampleGroundPoint(fp);
    if (PlayerIndicatorHandler* indicator = PlayerIndicatorHandler::Get())
        indicator->OnMouseMovement();
    if (PlayerController* player = PlayerController::Get())
        player->OnTouchBegin();
}

void TouchHandler::CoreDrag() {
    // A failed sample leaves fp as it was, so the next good one yields the whole movement since
    // the last success.
    if (!SampleGroundPoint(lp))
        return;
    dif = lp - fp;
    if (PlayerController* player = PlayerController::Get())
        player->OnMoveTarget(dif);
    // Makes dif a per-frame step: points at x 1, 1.5 and 1.7 send 0.5 and then 0.2, not 0.5 and
    // 0.7.
    fp = lp;
}

void TouchHandler::CoreUp() {
    if (PlayerIndicatorHandler* indicator = PlayerIndicatorHandler::Get())
        indicator->OnFreeMovement();
    if (PlayerController* player = PlayerController::Get())
        player->OnTouchEnd();
}

void TouchHandler::JoystickDown() {
    fp = Platform::Input::PointerScreenPosition();
    if (Platform::Image* ring =
            Platform::CheckPresent(img_outerCircle.Get(), "the joystick ring")) {
        // Shown first: a UI object's first layout, when it comes into the scene,
        // takes its data's place over its Transform, and would undo the move.
        ring->GetGameObject().SetActive(true);
        // The overlay places objects by their pixel position, measured from the top-left.
        ring->GetTransform().SetPosition(Platform::Input::ScreenToTopLeft(fp));
    }
}

void TouchHandler::JoystickDrag() {
    lp = Platform::Input::PointerScreenPosition();
    dif = lp - fp;
    SetImagePositions();
    SetPlayerRotation();
}

void TouchHandler::JoystickUp() {
    if (Platform::Image* ring = Platform::CheckPresent(img_outerCircle.Get(), "the joystick ring"))
        ring->GetGameObject().SetActive(false);
}

Vector3 TouchHandler::KnobOffset(Vector3 d, float size) {
    // A drag of (60, 80) is 100 long; with size 60 it becomes (36, 48), in the same direction.
    // Shorter drags pass unchanged.
    return d.Magnitude() >= size ? d.Normalized() * size : d;
}

int TouchHandler::QuadrantOf(Vector3 d) {
    // Zero counts as positive on both axes, so no movement gives 0, (-5, 0) gives 1 and (0, -5)
    // gives 3.
    if (d.y >= 0)
        return d.x >= 0 ? 0 : 1;
    return d.x < 0 ? 2 : 3;
}

void TouchHandler::SetImagePositions() {
    if (Platform::Image* knob =
            Platform::CheckPresent(img_innerCircle.Get(), "the joystick knob")) {
        // The knob's offset in the overlay's own measure (y down), through the one conversion.
        const Vector3 offset = KnobOffset(dif, outerSize);
        // Subtracting two converted points cancels the origin and leaves just the y flip: an
        // offset of (36, 48) becomes (36, -48).
        knob->GetTransform().SetLocalPosition(Platform::Input::ScreenToTopLeft(fp + offset) -
                                              Platform::Input::ScreenToTopLeft(fp));
    }
    SetHighlights();
}

void TouchHandler::SetHighlights() {
    if (UIManager* ui = UIManager::Get())
        ui->ShowJoystickHighlights(QuadrantOf(dif));
}

// What the joystick should do to the boy is not settled: he is neither steered
// nor turned, and neither winds up nor pushes.
void TouchHandler::SetPlayerSpeed() {}
void TouchHandler::SetPlayerRotation() {}

// A second mechanic is reserved; nothing selects it yet.
void TouchHandler::OnDownSecondary() {}
void TouchHandler::OnDragSecondary() {}
void TouchHandler::OnUpSecondary() {}
