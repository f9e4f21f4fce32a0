#pragma once
// SceneEvent: a list of calls wired in the data ({target, method, args}) to
// operations that components register by name, plus listeners added by code.
// Invoke runs the wired calls in order, then the listeners; a call whose
// target has been destroyed is skipped.

#include <string>
#include <vector>

#include "platform/data/ArgValue.h"
#include "platform/scene/Callback.h"
#include "platform/scene/Component.h"

namespace Platform {

struct OperationInfo;

class SceneEvent {
public:
    struct Call {
        Ref<Component> target;  // null for a static operation
        const OperationInfo* operation = nullptr;
        std::string typeName;
        std::vector<ArgValue> args;
    };

    void Invoke() const;
    void AddCall(Call call) { calls_.push_back(std::move(call)); }
    void SetCallTarget(std::size_t index, Ref<Component> target) {
        if (index < calls_.size())
            calls_[index].target = target;
    }
    void AddListener(const Callback& c) { listeners_.Add(c); }
    void RemoveListener(const Callback& c) { listeners_.Remove(c); }
    [[nodiscard]] const std::vector<Call>& GetCalls() const { return calls_; }
    [[nodiscard]] bool IsEmpty() const { return calls_.empty() && listeners_.IsEmpty(); }

private:
    std::vector<Call> calls_;
    CallbackList listeners_;
};

}  // namespace Platform
