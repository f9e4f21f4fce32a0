#include "platform/animation/AnimatorController.h"

#include <unordered_map>

#include "platform/data/Json.h"

namespace Platform {

namespace {

std::unordered_map<int, std::string>& HashNames() {
    static std::unordered_map<int, std::string> names;
    return names;
}

// Collects problems of one file under JSON paths.
class Reader {
public:
    Reader(const std::string& file, LoadErrors& errors) : file_(file), errors_(errors) {}

    void Error(const std::string& path, std::string message) {
        errors_.push_back({file_, path, std::move(message)});
    }
    void UnknownKeys(const Json& object, const std::string& path,
                     std::initializer_list<std::string_view> known) {
        for (const auto& [key, value] : object.items()) {
            bool ok = false;
            for (std::string_view k : known)
                ok = ok || k == key;
            if (!ok)
                Error(path + "/" + key, "unknown key '" + key + "'");
        }
    }
    bool Number(const Json& object, const char* key, const std::string& path, float& out) {
        const auto it = object.find(key);
        if (it == object.end())
            return false;
        if (!it->is_number()) {
            Error(path + "/" + key, "expected a number");
            return false;
        }
        out = it->get<float>();
        return true;
    }

private:
    const std::string& file_;
    LoadErrors& errors_;
};

int IndexOf(const std::vector<AnimatorParameter>& list, int hash) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].hash == hash)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int AnimatorHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    const auto hash = static_cast<int>(h);
    HashNames().try_emplace(hash, name);
    return hash;
}

std::string AnimatorHashName(int hash) {
    const auto it = HashNames().find(hash);
    return it == HashNames().end() ? "#" + std::to_string(hash) : it->second;
}

int AnimatorController::FindTrigger(int hash) const {
    return IndexOf(triggers_, hash);
}
int AnimatorController::FindFloat(int hash) const {
    return IndexOf(floats_, hash);
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool AnimatorController::FirstReport(char kind, int hash) const {
    const std::int64_t key =
        (static_cast<std::int64_t>(kind) << 32) | static_cast<std::uint32_t>(hash);
    return reported_.insert(key).second;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const Json& doc,
                                                                    const std::string& file,
                                                                    LoadErrors& errors) {
    Reader r(file, errors);
    if (!doc.is_object()) {
        r.Error("", "expected an animation controller object");
        return nullptr;
    }
    r.UnknownKeys(doc, "", {"triggers", "floats", "defaultState", "states", "transitions"});
    auto c = std::make_shared<AnimatorController>();
    c->file_ = file;

    if (const auto it = doc.find("triggers"); it != doc.end()) {
        if (!it->is_array()) {
            r.Error("/triggers", "expected an array of trigger names");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& v = (*it)[i];
                const std::string path = "/triggers/" + std::to_string(i);
                if (!v.is_string() || v.get<std::string>().empty()) {
                    r.Error(path, "expected a trigger name");
                } else if (c->FindTrigger(AnimatorHash(v.get<std::string>())) >= 0) {
                    r.Error(path, "trigger '" + v.get<std::string>() + "' is listed twice");
                } else {
                    c->triggers_.push_back(
                        {v.get<std::string>(), AnimatorHash(v.get<std::string>()), 0});
                }
            }
        }
    }
    if (const auto it = doc.find("floats"); it != doc.end()) {
        if (!it->is_object()) {
            r.Error("/floats", "expected an object of float parameters and their initial values");
        } else {
            for (const auto& [name, value] : it->items()) {
                if (!value.is_number()) {
                    r.Error("/floats/" + name, "expected the parameter's initial value");
                } else {
                    c->floats_.push_back({name, AnimatorHash(name), value.get<float>()});
                }
            }
        }
    }

    const auto states = doc.find("states");
    if (states == doc.end() || !states->is_array() || states->empty()) {
        r.Error("/states", "expected an array of at least one state");
        return nullptr;
    }
    for (std::size_t i = 0; i < states->size(); ++i) {
        const Json& s = (*states)[i];
        const std::string path = "/states/" + std::to_string(i);
        if (!s.is_object()) {
            r.Error(path, "expected a state {\"name\", \"length\", ...}");
            continue;
        }
        r.UnknownKeys(s, path, {"name", "length", "loop", "speed", "speedParameter"});
        const auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get<std::string>().empty()) {
            r.Error(path + "/name", "expected the state's name");
            continue;
        }
        AnimatorState state{name->get<std::string>(), AnimatorHash(name->get<std::string>())};
        if (c->FindState(state.name) >= 0) {
            r.Error(path + "/name", "state '" + state.name + "' is listed twice");
            continue;
        }
        if (r.Number(s, "length", path, state.length) && state.length <= 0) {
            r.Error(path + "/length", "expected a clip length above 0 seconds");
            state.length = 1;
        }
        r.Number(s, "speed", path, state.speed);
        if (const auto loop = s.find("loop"); loop != s.end()) {
            if (loop->is_boolean()) {
                state.loop = loop->get<bool>();
            } else {
                r.Error(path + "/loop", "expected true or false");
            }
        }
        if (const auto p = s.find("speedParameter"); p != s.end()) {
            state.speedParameter =
                p->is_string() ? c->FindFloat(AnimatorHash(p->get<std::string>())) : -1;
            if (state.speedParameter < 0)
                r.Error(path + "/speedParameter", "expected the name of a float parameter");
        }
        c->states_.push_back(std::move(state));
    }
    if (c->states_.empty())
        return nullptr;

    if (const auto it = doc.find("defaultState"); it != doc.end()) {
        const int index = it->is_string() ? c->FindState(it->get<std::string>()) : -1;
        if (index < 0) {
            r.Error("/defaultState", "expected the name of a state");
        } else {
            c->defaultState_ = index;
        }
    }

    if (const auto it = doc.find("transitions"); it != doc.end()) {
        if (!it->is_array()) {
            r.Error("/transitions", "expected an array of transitions");
            return c;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& t = (*it)[i];
            const std::string path = "/transitions/" + std::to_string(i);
            if (!t.is_object()) {
                r.Error(path,
                        "expected a transition {\"from\", \"to\", \"trigger\" or \"exitTime\"}");
                continue;
            }
            r.UnknownKeys(t, path, {"from", "to", "trigger", "exitTime", "canTransitionToSelf"});
            AnimatorTransition tr;
            bool ok = true;
            const auto stateAt = [&](const char* key, bool anyAllowed, int& out) {
                const auto v = t.find(key);
                if (v != t.end() && v->is_string() && anyAllowed && v->get<std::string>() == "*") {
                    out = AnimatorTransition::kAnyState;
                    return;
                }
                out = (v != t.end() && v->is_string()) ? c->FindState(v->get<std::string>()) : -1;
                if (out < 0) {
                    r.Error(path + "/" + key, anyAllowed ? "expected the name of a state or \"*\""
                                                         : "expected the name of a state");
                    ok = false;
                }
            };
            stateAt("from", true, tr.from);
            stateAt("to", false, tr.to);
            if (const auto trig = t.find("trigger"); trig != t.end()) {
                tr.trigger =
                    trig->is_string() ? c->FindTrigger(AnimatorHash(trig->get<std::string>())) : -1;
                if (tr.trigger < 0) {
                    r.Error(path + "/trigger", "expected the name of a listed trigger");
                    ok = false;
                }
            }
            if (r.Number(t, "exitTime", path, tr.exitTime) && tr.exitTime < 0) {
                r.Error(path + "/exitTime", "expected a normalised time of 0 or more");
                ok = false;
            }
            if (const auto self = t.find("canTransitionToSelf"); self != t.end()) {
                if (self->is_boolean()) {
                    tr.canTransitionToSelf = self->get<bool>();
                } else {
                    r.Error(path + "/canTransitionToSelf", "expected true or false");
                }
            }
            if (ok && tr.trigger < 0 && tr.exitTime < 0) {
                r.Error(path, "a transition needs a \"trigger\", an \"exitTime\" or both");
                ok = false;
            }
            if (ok && tr.from == AnimatorTransition::kAnyState && tr.trigger < 0) {
                r.Error(path, "a transition from any state needs a \"trigger\"");
                ok = false;
            }
            if (ok)
                c->transitions_.push_back(tr);
        }
    }
    return c;
}

}  // namespace Platform
