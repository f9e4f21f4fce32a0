/*
 * Turns the JSON of an animation graph into lists in which links between entries are indices
 * instead of names. The codecs first fill plain entry structs; Read then builds parameters, states
 * and transitions in that order, because each later list looks names up in the earlier ones. A
 * broken link is reported and costs only the entry or the link itself, so the rest of the graph
 * still loads. Hashing goes through one shared name table, which lets log lines turn a hash back
 * into text.
 */
#include "platform/animation/AnimatorController.h"

#include <map>
#include <optional>
#include <unordered_map>

#include "platform/data/DataFile.h"

namespace Platform {

namespace {

// Built on the first call, so names can be hashed even from static initialisers in other source
// files.
std::unordered_map<int, std::string>& HashNames() {
    static std::unordered_map<int, std::string> names;
    return names;
}

// The file as written; names are resolved into indices once it is read.
struct StateEntry {
    std::string name;
    float length = 1;
    bool loop = true;
    float speed = 1;
    std::optional<std::string> speedParameter;

    static void Reflect(StructBuilder<StateEntry>& s) {
        s.Name("AnimatorState");
        s.Field("name", &StateEntry::name, Required() | NotEmpty());
        s.Field("length", &StateEntry::length, Above(0));
        s.Field("loop", &StateEntry::loop);
        s.Field("speed", &StateEntry::speed, AtLeast(0));
        s.Field("speedParameter", &StateEntry::speedParameter, NotEmpty());
    }
};

struct TransitionEntry {
    std::string from;
    std::string to;
    std::optional<std::string> trigger;
    float exitTime = -1;  // none
    bool canTransitionToSelf = true;

    static void Reflect(StructBuilder<TransitionEntry>& s) {
        s.Name("AnimatorTransition");
        s.Field("from", &TransitionEntry::from, Required() | NotEmpty());
        s.Field("to", &TransitionEntry::to, Required() | NotEmpty());
        s.Field("trigger", &TransitionEntry::trigger, NotEmpty());
        // The rule refuses a negative value written in the file, so -1 in an accepted entry means
        // the field was absent.
        s.Field("exitTime", &TransitionEntry::exitTime, AtLeast(0));
        s.Field("canTransitionToSelf", &TransitionEntry::canTransitionToSelf);
    }
};

struct ControllerFile {
    std::vector<std::string> triggers;
    std::map<std::string, float> floats;  // initial values
    std::optional<std::string> defaultState;
    std::vector<StateEntry> states;
    // A transition with a problem is left out rather than kept half-read: without
    // its trigger it would fire on exit time alone.
    std::vector<Checked<TransitionEntry>> transitions;

    static void Reflect(StructBuilder<ControllerFile>& s) {
        s.Name("AnimatorController");
        s.Field("triggers", &ControllerFile::triggers, NotEmpty());
        s.Field("floats", &ControllerFile::floats);
        s.Field("defaultState", &ControllerFile::defaultState, NotEmpty());
        s.Field("states", &ControllerFile::states, Required() | MinEntries(1));
        s.Field("transitions", &ControllerFile::transitions);
    }
};

// The plural comes from adding an "s" to `what`: for "state", "Run" and "states" the text is:
// unknown state 'Run' (states are listed in "states").
std::string Unknown(const char* what, const std::string& name, const char* list) {
    return std::string("unknown ") + what + " '" + name + "' (" + what + "s are listed in \"" +
           list + "\")";
}

// Compares hashes alone, so two names with the same hash count as one parameter. The -1 for no
// match is also the value that means "none" in a state's speedParameter and a transition's
// trigger, so results can be stored as they are.
int IndexOf(const std::vector<AnimatorParameter>& list, int hash) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].hash == hash)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int AnimatorHashOf(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        // Going through unsigned char keeps a byte above 127 from being sign-extended where char
        // is signed, which would give the same name different hashes on different platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Large values turn negative here, so a hash, unlike an index, must not be tested with < 0.
    return static_cast<int>(h);
}

int AnimatorHash(std::string_view name) {
    const int hash = AnimatorHashOf(name);
    // The table stores its own copy, so the view need not outlive the call. If two names share a
    // hash, the first one seen stays and is the one shown in logs.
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

// Compares the names themselves, so states are told apart even if their hashes were equal. Read
// admits a name once, which makes the first match the only one.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool AnimatorController::FirstReport(char kind, int hash) const {
    // The kind fills the upper 32 bits and the hash the lower 32. Without the cast to unsigned, a
    // hash of -1 would widen to all ones and wipe out the kind, so two kinds with that hash would
    // share a key.
    const std::int64_t key =
        (static_cast<std::int64_t>(kind) << 32) | static_cast<std::uint32_t>(hash);
    return reported_.insert(key).second;
}

std::shared_ptr<const AnimatorController> AnimatorController::Read(const Json& doc,
                                                                   const std::string& file,
                                                                   LoadErrors& errors) {
    DataFileContext ctx(file, errors);
    ControllerFile f;
    FieldCodec<ControllerFile>::Read(f, doc, ctx);
    auto c = std::make_shared<AnimatorController>();
    c->file_ = file;
    // Names left "" were reported as they were read.
    {
        ReadContext::PathScope list(ctx, "triggers");
        for (std::size_t i = 0; i < f.triggers.size(); ++i) {
            const std::string& name = f.triggers[i];
            if (name.empty())
                continue;
            // The first listing wins; a repeat is reported and skipped, so a trigger hash leads to
            // one index.
            if (c->FindTrigger(AnimatorHash(name)) >= 0) {
                ReadContext::PathScope item(ctx, i);
                ctx.Error("trigger '" + name + "' is listed twice");
                continue;
            }
            c->triggers_.push_back({name, AnimatorHash(name), 0});
        }
    }
    // The map yields names sorted and without repeats, so float indices follow name order, not
    // file order, and no duplicate check is needed.
    for (const auto& [name, value] : f.floats)
        c->floats_.push_back({name, AnimatorHash(name), value});
    {
        ReadContext::PathScope list(ctx, "states");
        // Skipped entries make indices differ from file positions: if entry 0 has no name, entry 1
        // becomes state 0. Links must therefore go through FindState, never through `i`.
        for (std::size_t i = 0; i < f.states.size(); ++i) {
            const StateEntry& s = f.states[i];
            if (s.name.empty())
                continue;
            ReadContext::PathScope item(ctx, i);
            if (c->FindState(s.name) >= 0) {
                ReadContext::PathScope key(ctx, "name");
                ctx.Error("state '" + s.name + "' is listed twice");
                continue;
            }
            AnimatorState state{s.name, AnimatorHash(s.name), s.length, s.loop, s.speed};
            if (s.speedParameter) {
                // Needs floats_ to be filled already. An unknown name leaves -1, so the state is
                // kept and simply has no speed parameter.
                state.speedParameter = c->FindFloat(AnimatorHash(*s.speedParameter));
                if (state.speedParameter < 0) {
                    ReadContext::PathScope key(ctx, "speedParameter");
                    ctx.Error(Unknown("float parameter", *s.speedParameter, "floats"));
                }
            }
            c->states_.push_back(std::move(state));
        }
    }
    // With no state there is nothing for the default index or a transition to point at.
    if (c->states_.empty())
        return nullptr;
    if (f.defaultState) {
        ReadContext::PathScope key(ctx, "defaultState");
        // An unknown name leaves defaultState_ at 0, the first state that was kept.
        const int index = c->FindState(*f.defaultState);
        if (index < 0) {
            ctx.Error(Unknown("state", *f.defaultState, "states"));
        } else {
            c->defaultState_ = index;
        }
    }
    ReadContext::PathScope list(ctx, "transitions");
    for (std::size_t i = 0; i < f.transitions.size(); ++i) {
        if (!f.transitions[i].clean)
            continue;
        const TransitionEntry& t = f.transitions[i].value;
        ReadContext::PathScope item(ctx, i);
        AnimatorTransition tr;
        tr.exitTime = t.exitTime;
        tr.canTransitionToSelf = t.canTransitionToSelf;
        bool ok = true;
        // Resolves one end of a transition. "*" is handled before the lookup because kAnyState and
        // FindState's "not found" are both -1; only `ok` tells them apart, and without it a
        // misspelt "from" would become a transition from any state.
        const auto state = [&](const char* key, const std::string& name, int& out) {
            if (name == "*" && std::string_view(key) == "from") {
                out = AnimatorTransition::kAnyState;
                return;
            }
            out = c->FindState(name);
            if (out < 0) {
                ReadContext::PathScope at(ctx, key);
                ctx.Error(name == "*" ? "\"*\" (any state) may only be a transition's \"from\""
                                      : Unknown("state", name, "states"));
                ok = false;
            }
        };
        // Both ends and the trigger are looked up before giving up, so a single read reports every
        // unknown name in the transition.
        state("from", t.from, tr.from);
        state("to", t.to, tr.to);
        if (t.trigger) {
            tr.trigger = c->FindTrigger(AnimatorHash(*t.trigger));
            if (tr.trigger < 0) {
                ReadContext::PathScope at(ctx, "trigger");
                ctx.Error(Unknown("trigger", *t.trigger, "triggers"));
                ok = false;
            }
        }
        if (!ok)
            continue;
        // These checks concern the entry as a whole, so their errors carry the transition's path
        // without a key. With no trigger and exitTime still -1, nothing could ever fire it.
        if (!t.trigger && tr.exitTime < 0) {
            ctx.Error("a transition needs a \"trigger\", an \"exitTime\" or both");
        } else if (tr.from == AnimatorTransition::kAnyState && !t.trigger) {
            ctx.Error("a transition from any state needs a \"trigger\"");
        } else {
            c->transitions_.push_back(tr);
        }
    }
    return c;
}

}  // namespace Platform
