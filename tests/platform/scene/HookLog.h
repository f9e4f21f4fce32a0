#pragma once
// A component that writes each hook it receives into a shared log, so tests
// can compare the order of events with what it must be.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace Platform::Testing {

struct HookLog {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    void Clear() { lines.clear(); }
};

class LoggingComponent : public Component {
public:
    explicit LoggingComponent(HookLog& log, std::string label = "c")
        : log_(log), label_(std::move(label)) {}

    std::function<void()> onStart;  // extra work done inside Start
    std::function<void()> onUpdate;

    void Awake() override { log_.Add(label_ + ".Awake"); }
    void OnEnable() override { log_.Add(label_ + ".OnEnable"); }
    void Start() override {
        log_.Add(label_ + ".Start");
        if (onStart)
            onStart();
    }
    void Update() override {
        log_.Add(label_ + ".Update");
        if (onUpdate)
            onUpdate();
    }
    void LateUpdate() override { log_.Add(label_ + ".LateUpdate"); }
    void OnDisable() override { log_.Add(label_ + ".OnDisable"); }
    void OnDestroy() override { log_.Add(label_ + ".OnDestroy"); }

private:
    HookLog& log_;
    std::string label_;
};

}  // namespace Platform::Testing
